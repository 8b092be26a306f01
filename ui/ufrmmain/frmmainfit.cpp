// SPDX-License-Identifier: MIT
#include "frmmainfit.h"

#include "controls/fontfit.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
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

// The width a one-line field needs to show `text` unscrolled: its own size
// hint holds the frame and margins around seventeen 'x'.
int fieldWidthFor(const QLineEdit* field, const QString& text)
{
    const QFontMetrics metrics = field->fontMetrics();
    const int chrome = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    // One pixel more for the text cursor behind the last character.
    return LayoutWidth(chrome + metrics.horizontalAdvance(text) + 1);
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
    FitHeight(panel, WrappedHeight(panel, panel->Caption(), panel->contentsRect().width(),
                                   TPanel::kCaptionFlags) +
                         frame);
}
} // namespace

void FitToFont(TFrmMain& f)
{
    for (QLabel* l : {f.Label1, f.Label2, f.Label3, f.Label5, f.Label6})
        FitWidth(l);
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.Label1, f.Label2, f.Label3, f.Label5, f.Label6, f.SpinRed, f.SpinGreen, f.SpinBlue,
             f.TxtDec, f.TxtWeb, f.BtnPick, f.BtnChooseColor})
        FitHeight(w);
    fitCaption(f.PanelColor);

    // The caption column, then the spin boxes and the decimal field.
    const int captions = RightmostOf({f.Label1, f.Label2, f.Label3, f.Label5});
    const int fieldLeft = std::max(f.SpinRed->x(), captions + kCaptionGap);
    int spinWidth = f.SpinRed->width();
    for (const TSpinEdit* s : {f.SpinRed, f.SpinGreen, f.SpinBlue})
        spinWidth = std::max(spinWidth, NeededWidth(s));
    for (TSpinEdit* s : {f.SpinRed, f.SpinGreen, f.SpinBlue})
        PlaceX(s, fieldLeft, spinWidth);

    PlaceX(f.TxtDec, fieldLeft,
           std::max(f.TxtDec->width(), fieldWidthFor(f.TxtDec, QStringLiteral("16777215"))));
    PlaceX(f.Label6, std::max(f.Label6->x(), RightOf(f.TxtDec) + kCaptionGap), f.Label6->width());
    PlaceX(f.TxtWeb, std::max(f.TxtWeb->x(), RightOf(f.Label6) + kCaptionGap),
           std::max(f.TxtWeb->width(),
                    fieldWidthFor(f.TxtWeb, widestWebCode(f.TxtWeb->fontMetrics()))));

    // The button column and everything right of it follow a wider row,
    // and the palette row spreads over the new width.
    const int widen = std::max(0, RightOf(f.TxtWeb) + kColumnGap - f.BtnPick->x());
    for (QWidget* w : std::initializer_list<QWidget*>{f.BtnPick, f.BtnChooseColor, f.PanelColor})
        w->move(w->x() + widen, w->y());
    for (QSlider* s : {f.TrackRed, f.TrackGreen, f.TrackBlue}) {
        const int sliderRight = RightOf(s) + widen;
        const int left = std::max(s->x(), RightOf(f.SpinRed) + kSliderGap);
        PlaceX(s, left, sliderRight - left);
    }
    const std::array<TShape*, 10> boxes = f.Boxes();
    SpreadRow(QList<QWidget*>(boxes.begin(), boxes.end()), widen);
    const int clientWidth = f.ClientArea->width() + widen;

    // The tip bar, as high as its longest tip wrapped to its width.
    f.Label4->setWordWrap(true);
    f.Label4->resize(f.Label4->width() + widen, f.Label4->height());
    int tipHeight = f.Label4->height();
    for (QTextBlock tip = f.Memo1->document()->begin(); tip.isValid(); tip = tip.next())
        tipHeight = std::max(tipHeight, WrappedHeight(f.Label4, tip.text()));
    const int grow = tipHeight - f.Label4->height();
    f.Label4->resize(f.Label4->width(), tipHeight);
    const int clientHeight = f.ClientArea->height() + grow;

    const int menuHeight = std::max(kDesignMenuBarHeight, NeededHeight(f.MnuMain));
    f.MnuMain->setGeometry(0, 0, clientWidth, menuHeight);
    f.ClientArea->setGeometry(0, menuHeight, clientWidth, clientHeight);
    f.setFixedSize(clientWidth, menuHeight + clientHeight);
}
