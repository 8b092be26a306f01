// SPDX-License-Identifier: MIT
#include "controls/fontfit.h"

#include "controls/scalefordpi.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>

// Size hints and font metrics come in screen pixels and are turned into 96-dpi lengths before they
// meet a control's geometry. The fitting functions then keep the larger of the present and the
// needed size. They have to run before ScaleForDpi, because afterwards the geometry is no longer
// in 96-dpi units.
int LayoutWidth(int screenPixels)
{
    return DesignPixels(screenPixels, ScreenDpiX());
}

int LayoutHeight(int screenPixels)
{
    return DesignPixels(screenPixels, ScreenDpiY());
}

int NeededWidth(const QWidget* control)
{
    return LayoutWidth(std::max(control->sizeHint().width(), control->minimumSizeHint().width()));
}

int NeededHeight(const QWidget* control)
{
    return LayoutHeight(
        std::max(control->sizeHint().height(), control->minimumSizeHint().height()));
}

int WrappedHeight(QLabel* label, const QString& text)
{
    // The label wraps at the width the rescale will give it on the screen.
    const QString shown = label->text();
    // heightForWidth measures the label's own text, so the candidate is put in for the call and
    // the shown text restored after it.
    label->setText(text);
    const int onScreen = label->heightForWidth(ScaleValue(label->width(), ScreenDpiX(), 96));
    label->setText(shown);
    return LayoutHeight(onScreen);
}

int WrappedHeight(const QWidget* control, const QString& text, int width, int flags)
{
    // The width is scaled to match the font's screen pixels; the height is only generous room for
    // wrapped lines.
    const QRect box(0, 0, ScaleValue(width, ScreenDpiX(), 96), 1 << 16);
    return LayoutHeight(control->fontMetrics().boundingRect(box, flags, text).height());
}

int RightOf(const QWidget* control)
{
    return control->x() + control->width();
}

int BottomOf(const QWidget* control)
{
    return control->y() + control->height();
}

int RightmostOf(const QList<const QWidget*>& controls)
{
    int rightmost = 0;
    for (const QWidget* control : controls)
        rightmost = std::max(rightmost, RightOf(control));
    return rightmost;
}

void PlaceX(QWidget* control, int left, int width)
{
    control->setGeometry(left, control->y(), width, control->height());
}

void PlaceY(QWidget* control, int top, int height)
{
    control->setGeometry(control->x(), top, control->width(), height);
}

void FitWidth(QWidget* control)
{
    PlaceX(control, control->x(), std::max(control->width(), NeededWidth(control)));
}

void FitHeight(QWidget* control, int height)
{
    if (height <= control->height())
        return;
    // Half the growth goes above: a control 20 high at y 10 that needs 25 moves to y 8.
    PlaceY(control, control->y() - (height - control->height()) / 2, height);
}

void FitHeight(QWidget* control)
{
    FitHeight(control, NeededHeight(control));
}

void SpreadRow(const QList<QWidget*>& row, int extra)
{
    const qsizetype gaps = row.size() - 1;
    if (gaps <= 0 || extra <= 0)
        return;
    for (qsizetype i = 1; i < row.size(); ++i) {
        // Rounded shares, so no gap differs from another by more than one pixel.
        const int share = static_cast<int>((i * extra + gaps / 2) / gaps);
        // With four controls and 10 extra, the shares are 3, 7 and 10, so the gaps grow by 3, 4
        // and 3.
        row[i]->move(row[i]->x() + share, row[i]->y());
    }
}
