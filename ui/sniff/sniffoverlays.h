// SPDX-License-Identifier: MIT
// The screens a sniff covers and the covering window made for each, shared
// by the sniff itself and by what gets a sniff ready before its click.
#pragma once

#include <QList>

class QCursor;
class QScreen;
class QWidget;
class TFrmPick;

// Every screen, the primary one first: its overlay is the modal one.
QList<QScreen*> sniffedScreens();

// Whether the window system shows the still images of a sniff over
// `screens` as its overlays' backgrounds: where the capture offers it, on
// every screen.
bool stillsShownByServer(const QList<QScreen*>& screens);

// A covering window for `screen`, owned by `owner`, hidden; one that
// `paintsItself` (the window system does not show its still image) gets
// its screen-sized backing store now (TFrmPick::PrepareHidden). Where the
// program places its windows, it is laid on the screen's device pixels now
// (OverlaySurface::place).
TFrmPick* makeSniffOverlay(QScreen& screen, QWidget* owner, bool paintsItself);

// The eyedropper cursor for a screen of that device pixel ratio, as the
// platform reads cursors.
QCursor sniffCursor(qreal devicePixelRatio);
