// SPDX-License-Identifier: MIT
// The screens a sniff covers and the covering window made for each, shared
// by the sniff itself and by what gets a sniff ready before its click.
#pragma once

#include <QList>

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
// its screen-sized backing store now (TFrmPick::PrepareHidden). On X11, where
// the program places its windows, its native window is made now, cut to
// the screen's device rectangle so that it covers no pixel of a
// neighbour.
TFrmPick* makeSniffOverlay(QScreen& screen, QWidget* owner, bool paintsItself);
