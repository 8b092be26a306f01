// SPDX-License-Identifier: MIT
// Waiting for the X server to have read a widget's last paint now rather
// than when the widget is painted next. Qt's X11 backing store shares its
// memory with the server, so before it paints over an area it last put
// to the server it asks the server a question and waits for the answer.
// The Sniff button is painted on the hover, the press and the release,
// and its release is where the sniff's time starts: the wait is taken
// after each of the earlier paints, while the pointer rests or the button
// is held.
#pragma once

class QWidget;

// Waits for the server to have read what `widget`'s area of its window
// last put there, so that the next paint of that area need not; on X11
// only, and only where it has something to wait for.
void settleSharedPaint(QWidget& widget);
