// SPDX-License-Identifier: MIT
// The current-colour editor: sliders and spin boxes kept in step, the web
// and decimal fields applied on Enter, and the colour dialog.
#include "bridge/qtbridge.h"
#include "color/colorcodes.h"
#include "color/intreading.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "controls/tspinedit.h"
#include "platform/services.h"
#include "ufrmmain/ufrmmain.h"

#include <QLineEdit>
#include <QSlider>

namespace {
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// Steps 2 to 5 of every channel handler: the colour is always composed
// from the three spin boxes, never from the sliders.
void TFrmMain::composeFromSpinBoxes()
{
    PanelColor->SetColor(MyRGBToColor(SpinRed->value(), SpinGreen->value(), SpinBlue->value()));
    PanelColor->SetFontColor(InvertColor(PanelColor->Color()));
    TxtDec->setText(FromText(TColorToDec(PanelColor->Color())));
    TxtWeb->setText(FromText(TColorToWeb(PanelColor->Color())));
}

// Copying to the partner runs the partner's handler at once; it copies the
// same value back, which raises nothing because the value is unchanged, and
// that is what ends the echo.
void TFrmMain::SpinRedChange(QObject*)
{
    TrackRed->setValue(SpinRed->value());
    composeFromSpinBoxes();
}

void TFrmMain::SpinGreenChange(QObject*)
{
    TrackGreen->setValue(SpinGreen->value());
    composeFromSpinBoxes();
}

void TFrmMain::SpinBlueChange(QObject*)
{
    TrackBlue->setValue(SpinBlue->value());
    composeFromSpinBoxes();
}

void TFrmMain::TrackRedChange(QObject*)
{
    SpinRed->setValue(TrackRed->value());
    composeFromSpinBoxes();
}

void TFrmMain::TrackGreenChange(QObject*)
{
    SpinGreen->setValue(TrackGreen->value());
    composeFromSpinBoxes();
}

void TFrmMain::TrackBlueChange(QObject*)
{
    SpinBlue->setValue(TrackBlue->value());
    composeFromSpinBoxes();
}

void TFrmMain::TxtDecKeyUp(QObject*, int Key, Qt::KeyboardModifiers)
{
    if (!isEnter(Key))
        return;
    const QString text = TxtDec->text();
    const std::string digits = ToText(text);
    if (!IsInteger(digits))
        return;
    if (ReadInteger(digits) > 16777215)
        return;
    if (text == LastDecText)
        return;
    LastDecText = text;
    ApplyCurrentColor(DecToTColor(digits), ColorSource::DecField);
}

void TFrmMain::TxtWebKeyUp(QObject*, int Key, Qt::KeyboardModifiers)
{
    if (!isEnter(Key))
        return;
    const std::string web = ToText(TxtWeb->text());
    if (!IsHex(web))
        return;
    ApplyCurrentColor(ConvCol(web), ColorSource::WebField);
}

void TFrmMain::BtnChooseColorClick(QObject*)
{
    ColorDialog1.Color = ToQColor(PanelColor->Color());
    const std::optional<QColor> chosen = services().dialogs->chooseColor(this, ColorDialog1);
    if (!chosen)
        return;
    ColorDialog1.Color = *chosen;
    ApplyCurrentColor(FromQColor(*chosen), ColorSource::None);
}
