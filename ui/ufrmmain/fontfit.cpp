// SPDX-License-Identifier: MIT
#include "ufrmmain/fontfit.h"

#include "controls/scalefordpi.h"
#include "controls/tpanel.h"
#include "controls/tspinedit.h"
#include "ufrmmain/ufrmmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBlock>
#include <algorithm>

namespace {
constexpr int kDesignMenuBarHeight = 20;
// Gaps kept once the font moves things: caption to field, before the
// button column, spin box to slider. None is wider than at the design
// font, where nothing moves.
constexpr int kCaptionGap = 4;
constexpr int kColumnGap = 3;
constexpr int kSliderGap = 2;

// The layout is in 96-dpi pixels and start-up rescales it to the screen,
// while the font is measured on the screen.
int neededWidth(int pixels)
{
    return DesignPixels(pixels, ScreenDpiX());
}

int neededHeight(int pixels)
{
    return DesignPixels(pixels, ScreenDpiY());
}

// And back: what the rescale makes of a 96-dpi width.
int onScreenWidth(int designed)
{
    return ScaleValue(designed, ScreenDpiX(), 96);
}

int right(const QWidget* w)
{
    return w->x() + w->width();
}

// Taller when the text needs it, about the designed middle.
void fitHeight(QWidget* w, int screenHeight)
{
    const int needed = neededHeight(screenHeight);
    if (needed <= w->height())
        return;
    const int top = w->y() - (needed - w->height()) / 2;
    w->setGeometry(w->x(), top, w->width(), needed);
}

void fitHeight(QWidget* w)
{
    fitHeight(w, std::max(w->sizeHint().height(), w->minimumSizeHint().height()));
}

// The width a one-line field needs to show `text` unscrolled: its own size
// hint holds the frame and margins around seventeen 'x'.
int fieldWidthFor(const QLineEdit* field, const QString& text)
{
    const QFontMetrics metrics = field->fontMetrics();
    const int chrome = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    // One pixel more for the text cursor behind the last character.
    return neededWidth(chrome + metrics.horizontalAdvance(text) + 1);
}

// The widest web code in the field's font.
QString widestWebCode(const QFontMetrics& metrics)
{
    QChar widest = QLatin1Char('0');
    for (QChar c : QStringLiteral("0123456789ABCDEF")) {
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest))
            widest = c;
    }
    return QLatin1Char('#') + QString(6, widest);
}

// The preview panel, as high as its caption wrapped to the panel's inside.
void fitCaption(TPanel* panel)
{
    const int frame = panel->height() - panel->contentsRect().height();
    const QRect caption = panel->fontMetrics().boundingRect(
        QRect(0, 0, onScreenWidth(panel->contentsRect().width()), 1 << 16), TPanel::kCaptionFlags,
        panel->Caption());
    fitHeight(panel, caption.height() + frame);
}

void placeX(QWidget* w, int left, int width)
{
    w->setGeometry(left, w->y(), width, w->height());
}
} // namespace

void FitToFont(TFrmMain& f)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.Label1, f.Label2, f.Label3, f.Label5, f.Label6, f.SpinRed, f.SpinGreen, f.SpinBlue,
             f.TxtDec, f.TxtWeb, f.BtnPick, f.BtnChooseColor})
        fitHeight(w);
    fitCaption(f.PanelColor);

    // The caption column, then the spin boxes and the decimal field.
    int captions = 0;
    for (const QLabel* l : {f.Label1, f.Label2, f.Label3, f.Label5})
        captions = std::max(captions, right(l));
    const int fieldLeft = std::max(f.SpinRed->x(), captions + kCaptionGap);
    int spinWidth = f.SpinRed->width();
    for (const TSpinEdit* s : {f.SpinRed, f.SpinGreen, f.SpinBlue})
        spinWidth = std::max(spinWidth, neededWidth(s->minimumSizeHint().width()));
    for (TSpinEdit* s : {f.SpinRed, f.SpinGreen, f.SpinBlue})
        placeX(s, fieldLeft, spinWidth);

    placeX(f.TxtDec, fieldLeft,
           std::max(f.TxtDec->width(), fieldWidthFor(f.TxtDec, QStringLiteral("16777215"))));
    placeX(f.Label6, std::max(f.Label6->x(), right(f.TxtDec) + kCaptionGap), f.Label6->width());
    placeX(f.TxtWeb, std::max(f.TxtWeb->x(), right(f.Label6) + kCaptionGap),
           std::max(f.TxtWeb->width(),
                    fieldWidthFor(f.TxtWeb, widestWebCode(f.TxtWeb->fontMetrics()))));

    // The button column and everything right of it follow a wider row.
    const int widen = std::max(0, right(f.TxtWeb) + kColumnGap - f.BtnPick->x());
    for (QWidget* w : std::initializer_list<QWidget*>{f.BtnPick, f.BtnChooseColor, f.PanelColor})
        w->move(w->x() + widen, w->y());
    for (QSlider* s : {f.TrackRed, f.TrackGreen, f.TrackBlue}) {
        const int sliderRight = right(s) + widen;
        const int left = std::max(s->x(), right(f.SpinRed) + kSliderGap);
        placeX(s, left, sliderRight - left);
    }
    const int clientWidth = f.ClientArea->width() + widen;

    // The tip bar, as high as its longest tip wrapped to its width.
    f.Label4->setWordWrap(true);
    f.Label4->resize(f.Label4->width() + widen, f.Label4->height());
    const QString shown = f.Label4->text();
    int tipHeight = f.Label4->height();
    for (QTextBlock tip = f.Memo1->document()->begin(); tip.isValid(); tip = tip.next()) {
        f.Label4->setText(tip.text());
        tipHeight = std::max(
            tipHeight, neededHeight(f.Label4->heightForWidth(onScreenWidth(f.Label4->width()))));
    }
    f.Label4->setText(shown);
    const int grow = tipHeight - f.Label4->height();
    f.Label4->resize(f.Label4->width(), tipHeight);
    const int clientHeight = f.ClientArea->height() + grow;

    const int menuHeight =
        std::max(kDesignMenuBarHeight, neededHeight(f.MnuMain->sizeHint().height()));
    f.MnuMain->setGeometry(0, 0, clientWidth, menuHeight);
    f.ClientArea->setGeometry(0, menuHeight, clientWidth, clientHeight);
    f.setFixedSize(clientWidth, menuHeight + clientHeight);
}
