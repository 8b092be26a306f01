// SPDX-License-Identifier: MIT
// What both windows use to fit their 96-dpi layout to the desktop's font.
// Text is measured on the screen, but every length these functions take
// and give is in the layout's own 96-dpi pixels, which start-up rescales to
// the screen afterwards: a fit works in that one unit from start to end.
// Nothing shrinks below its designed size, so at the design font nothing
// moves.
#pragma once

#include <QList>

class QLabel;
class QWidget;

// The layout length that the rescale makes at least `screenPixels` long.
int LayoutWidth(int screenPixels);
int LayoutHeight(int screenPixels);

// What the control's text needs, the larger of its two size hints.
int NeededWidth(const QWidget* control);
int NeededHeight(const QWidget* control);

// The height the label needs to show `text` wrapped to its width.
int WrappedHeight(QLabel* label, const QString& text);
// The height `text` takes in the control's font laid out with `flags`
// (Qt::AlignmentFlag, Qt::TextFlag) in a box `width` wide.
int WrappedHeight(const QWidget* control, const QString& text, int width, int flags);

int RightOf(const QWidget* control);
int BottomOf(const QWidget* control);
// The rightmost right edge of the controls.
int RightmostOf(const QList<const QWidget*>& controls);

void PlaceX(QWidget* control, int left, int width);
void PlaceY(QWidget* control, int top, int height);

// Wider when the text needs it, from the designed left.
void FitWidth(QWidget* control);
// Taller when the text needs it, about the designed middle, so that a row
// of controls stays lined up.
void FitHeight(QWidget* control, int height);
void FitHeight(QWidget* control);

// Moves a row of controls right to share `extra` pixels evenly among the
// gaps between them: the first stays, the last moves by all of it.
void SpreadRow(const QList<QWidget*>& row, int extra);
