// SPDX-License-Identifier: MIT
// Fitting the main window's 96-dpi layout to the desktop's font. At the
// design font nothing moves. With a larger font:
// - the menu bar takes the height its font needs and the window grows by
//   the difference, so the menus never fold into a chevron;
// - captions take the width their text needs;
// - labels, fields, spin boxes and buttons take the height their text
//   needs, growing evenly up and down so each row stays lined up;
// - the spin boxes and the decimal field move right of the widest caption,
//   spin boxes and fields widen to their widest content, and the sliders
//   give up the room;
// - when the decimal and web row is then wider than the space left of the
//   buttons, the window widens, the button column moves with its edge and
//   the palette row spreads evenly over the new width;
// - the tip bar wraps a tip that does not fit onto more lines and the
//   window grows at the bottom by what the longest tip needs.
#pragma once

class TFrmMain;

void FitToFont(TFrmMain& frm);
