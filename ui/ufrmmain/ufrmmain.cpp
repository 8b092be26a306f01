// SPDX-License-Identifier: MIT
// Start-up, the current colour, the tip bar and the close.
#include "ufrmmain/ufrmmain.h"

#include "bridge/qtbridge.h"
#include "controls/accessiblerole.h"
#include "controls/scalefordpi.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "controls/tspinedit.h"
#include "platform/errorreport.h"
#include "platform/framecorner.h"
#include "platform/services.h"
#include "storage/settingskeys.h"
#include "ufrmmain/windowplacement.h"
#include "ufrmmain/windowpositions.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

TFrmMain* FrmMain = nullptr;

TFrmMain::TFrmMain(QWidget* parent) : QWidget(parent)
{
    setAccessibleRole("TFrmMain", QAccessible::Window);
    buildLayout();
    // Until the settings are read, the designed position stands for them,
    // in the screen's own pixels as a stored one is.
    m_restoredPosition = pos();
    move(FromScreenPixels(m_restoredPosition));
    m_placedPosition = pos();
    connectHandlers();
    PopupMenu = [](QMenu* menu, QPoint at) { menu->popup(at); };
    Timer1->start();
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::FormCreate(QObject*)
{
    TipIndex = 0;
    LastTipIndex = Memo1->document()->blockCount() - 1;

    // One settings file per user, in their configuration folder, whatever
    // folder the program was started in or a file dialog moves to later.
    StoredSettings stored;
    try {
        stored = ReadSettings(XMLPropStorage1, m_settingsLocation);
    } catch (const EOthersFileLeftAlone& error) {
        // The window starts as on a first start, and the close leaves that
        // file as it is.
        ReportError(QString::fromUtf8(error.what()));
    }
    m_restoredPosition = QPoint(stored.left, stored.top);
    move(FromScreenPixels(
        PlaceablePosition(m_restoredPosition, services().desktop.farthestWindowPosition)));
    m_placedPosition = pos();
    ShowPalette(stored.palette, [](std::size_t box, const std::string& text) {
        try {
            return ConvCol(text);
        } catch (const EConvertError& error) {
            // One bad stored colour must not cost the rest of the palette:
            // report it, give that box its default and go on.
            ReportError(QString::fromUtf8(error.what()));
            return ConvCol(kBoxKeys[box].defaultColor);
        }
    });

    if (ScreenDpiX() != 96)
        ScaleForDpi(this, 96);
}

void TFrmMain::ShowPalette(const PaletteValues& palette,
                           const std::function<TColor(std::size_t, const std::string&)>& colourOf)
{
    TxtWeb->setText(FromText(palette.webText));
    const std::array<TShape*, 10> boxes = Boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->SetBrushColor(colourOf(i, palette.boxes[i].colorWeb));
        boxes[i]->SetHint(FromText(palette.boxes[i].hint));
    }
    const std::string web = ToText(TxtWeb->text());
    if (IsHex(web))
        ApplyCurrentColor(ConvCol(web), ColorSource::WebField);
}

void TFrmMain::ApplyCurrentColor(TColor colour, ColorSource source)
{
    PanelColor->SetColor(colour);
    PanelColor->SetFontColor(InvertColor(PanelColor->Color()));
    MyColorToRGB(PanelColor->Color(), red, green, blue);
    // Each spin box and slider that changes runs its channel handler here,
    // nested; they end on the same colour as the steps below.
    SpinRed->setValue(red);
    SpinGreen->setValue(green);
    SpinBlue->setValue(blue);
    TrackRed->setValue(SpinRed->value());
    TrackGreen->setValue(SpinGreen->value());
    TrackBlue->setValue(SpinBlue->value());
    if (source != ColorSource::DecField)
        TxtDec->setText(FromText(TColorToDec(PanelColor->Color())));
    if (source != ColorSource::WebField)
        TxtWeb->setText(FromText(TColorToWeb(PanelColor->Color())));
}

void TFrmMain::Timer1Timer(QObject*)
{
    if (TipIndex < LastTipIndex)
        ++TipIndex;
    else
        TipIndex = 0;
    Label4->setText(Memo1->document()->findBlockByNumber(TipIndex).text());
}

void TFrmMain::MnuQuitClick(QObject*)
{
    close();
}

PaletteValues TFrmMain::CurrentPalette() const
{
    PaletteValues palette;
    palette.webText = ToText(TxtWeb->text());
    const std::array<TShape*, 10> boxes = Boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        palette.boxes[i] = {TColorToWeb(boxes[i]->BrushColor()), ToText(boxes[i]->Hint())};
    return palette;
}

QPoint TFrmMain::positionToStore() const
{
    // Where the window's position is not known, the one the user had stays.
    if (!services().desktop.windowPositionReported)
        return m_restoredPosition;
    // Where the window system tells the frame's pixel, that is the one
    // stored: the same test in device pixels.
    const QWindow* window = windowHandle();
    if (const std::optional<QPoint> corner = window ? deviceFrameCorner(*window) : std::nullopt)
        return *corner == ToScreenPixels(m_placedPosition) ? m_restoredPosition : *corner;
    // A window still where start-up put it keeps the value read, which a
    // scale such as 2 could otherwise round to the next reachable pixel.
    if (pos() == m_placedPosition)
        return m_restoredPosition;
    return ToScreenPixels(pos());
}

void TFrmMain::FormClose(QObject*)
{
    const QPoint position = positionToStore();
    WriteSettings(XMLPropStorage1, m_settingsLocation, position.x(), position.y(),
                  CurrentPalette());
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // A failed write keeps the window open; the next close tries again.
    bool written = false;
    Guarded([&] {
        FormClose(this);
        written = true;
    });
    if (written)
        event->accept();
    else
        event->ignore();
}
