// SPDX-License-Identifier: MIT
// Fitting the About window's 96-dpi layout to the desktop's font. At the
// design font nothing moves. With a larger font:
// - each caption and its value take the size their text needs, and a row
//   as high as the taller of the two pushes the rows below it down;
// - the values move right of the widest caption;
// - the window widens until the homepage link ends inside it and the
//   values beside the badge end before it; the badge keeps to the right
//   edge;
// - the text box spans the window and is tall enough for as many lines as
//   at the design font, and the window grows below it.
#pragma once

class TFrmAbout;

void FitToFont(TFrmAbout& frm);
