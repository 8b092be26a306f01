// SPDX-License-Identifier: MIT
// Where the sniff overlay is shown on X11: inside a window of the program
// that is mapped ahead of the sniff, at start, and kept off the screen
// until it comes; each sniff's stage is replaced by a new one as it ends.
//
// A compositing manager treats a newly mapped window as an opening: picom
// with fading fades it in over a third of a second, and no window type or
// property turns that off (every type fades by default, and it bypasses
// compositing only with unredir-if-possible, after the fade); KWin holds a
// new full-screen window back for a few frames. Meanwhile the screen shows
// a blend of the live and the still picture, or the live one alone. A
// window that is already mapped and only moves onto the screen is no
// opening: a compositor shows it as it is in its next frame. So the
// overlay is mapped inside the stage, and the stage is moved onto the
// screen once the overlay is shown in it, and off again when the sniff
// ends. While it is on the screen it asks compositors to bypass
// compositing (_NET_WM_BYPASS_COMPOSITOR), which those that unredirect a
// full-screen window honour; save picom, which would unredirect the whole
// screen and show it uncomposited for a frame as the sniff ends: picom is
// kept compositing instead.
#pragma once

class QWindow;

namespace OverlayStage {

// Maps the stage, one pixel large and off the screen, so that whatever a
// compositor does with a new window is over before the first sniff.
// Nothing where the program is no X11 client.
void prepare();

// Makes `overlay`, a native window not yet shown, a child of the stage at
// the same place. False where there is no stage; the overlay then stays a
// window of its own.
bool host(QWindow* overlay);
// Maps an overlay that the stage hosts at once, ahead of Qt's own showing
// of it, which waits on the server twice before it maps the window.
void mapHosted(QWindow* overlay);
// Asks now, before the click, where `overlay` lies and how large the root
// window is, which host and show would otherwise wait for on the click's
// path; forgetExpected drops the answers that no sniff took. The root
// window's size is the one of the moment of asking: an overlay made for
// screens that have changed since is not shown.
void expect(QWindow* overlay);
void forgetExpected();

// Brings the stage, at the root window's size, onto the screen above every
// other window; and takes it off again, replaced by a new stage, mapped
// off the screen a sniff ahead, once it has hosted an overlay.
void show();
void hide();

} // namespace OverlayStage
