// SPDX-License-Identifier: MIT
// The main window's controls, menus and components, laid out in pixels
// for 96 dpi.
#include "bridge/qtbridge.h"
#include "color/colorcodes.h"
#include "controls/deferredpressbutton.h"
#include "controls/formplacement.h"
#include "controls/lazyicon.h"
#include "controls/scalefordpi.h"
#include "controls/screenscalesize.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "controls/tspinedit.h"
#include "controls/typinglimit.h"
#include "frmmainfit.h"
#include "storage/settingskeys.h"
#include "ufrmmain/ufrmmain.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextDocument>
#include <QTimer>

namespace {
// The client area excludes the menu bar, so the window starts at 354 by 20 + 213 = 233 pixels.
constexpr int kClientWidth = 354;
constexpr int kClientHeight = 213;
// FitToFont sets the final height from its own kDesignMenuBarHeight, also 20. Change the two
// together.
constexpr int kMenuBarHeight = 20;
constexpr int kBoxTop = 160;
// Each box is 25 wide, so a step of 35 leaves a gap of 10; only the first step is 36. The last box
// ends at 324 + 25 = 349, inside the width of 354.
constexpr std::array<int, 10> kBoxLefts{8, 44, 79, 114, 149, 184, 219, 254, 289, 324};

// The colours the boxes are designed with; start-up replaces them.
constexpr std::array<TColor, 10> kDesignedBoxColors{
    0x00FF00, 0x00FFFF, 19711, 0x0000FF, 0x800080, 0xFF0000, 0xFFFF00, 0x000080, 0xFFFFFF, 0x000000,
};

// Each entry becomes one line of Memo1, and FitToFont measures the tips line by line. A line break
// inside an entry would split it into two tips.
const QStringList kTips{
    QStringLiteral("Drag 'n' drop from/to color boxes"),
    QStringLiteral("Hover the color boxes to get a hint"),
    QStringLiteral("Right click on a color box to set a name"),
    QStringLiteral("The right click allow to copy the color code"),
    QStringLiteral("You can import and export colors to files"),
    QStringLiteral("Help->Visit website to get support and news"),
    QStringLiteral("Can you believe this is open-source? :D"),
};

// The twenty preset custom colours, blue byte first as TColor values.
const std::array<const char*, 20> kCustomColors{
    "ColorA=000000", "ColorB=000080", "ColorC=008000", "ColorD=008080", "ColorE=800000",
    "ColorF=800080", "ColorG=808000", "ColorH=808080", "ColorI=C0C0C0", "ColorJ=0000FF",
    "ColorK=00FF00", "ColorL=00FFFF", "ColorM=FF0000", "ColorN=FF00FF", "ColorO=FFFF00",
    "ColorP=FFFFFF", "ColorQ=C0DCC0", "ColorR=F0CAA6", "ColorS=F0FBFF", "ColorT=A4A0A0",
};

// The caption is read as Latin-1, so a character outside that set would come out as several wrong
// ones.
QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height,
              const char* caption)
{
    auto* control = place<QLabel>(parent, name, left, top, width, height);
    control->setText(QString::fromLatin1(caption));
    return control;
}

// A new QSlider is vertical and runs from 0 to 99, so both orientation and range have to be set. 0
// to 255 is also the range of the spin boxes.
QSlider* slider(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = place<QSlider>(parent, name, left, top, width, height);
    control->setOrientation(Qt::Horizontal);
    control->setRange(0, 255);
    control->setTickPosition(QSlider::NoTicks);
    return control;
}

TSpinEdit* spinEdit(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = place<TSpinEdit>(parent, name, left, top, width, height);
    // Set before any value: a spin box starts with a maximum of 99 and clamps larger values to it.
    control->setRange(0, 255);
    control->setValue(0);
    return control;
}

// The menu owns the action. An ampersand in the caption marks the access key, and a null picture
// leaves the item without an icon.
QAction* menuItem(QMenu* menu, const char* name, const char* caption, const char* picture)
{
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    if (picture)
        item->setIcon(LazyIcon(QString::fromLatin1(picture)));
    return item;
}
} // namespace

void TFrmMain::buildLayout()
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Huelark 2.1"));
    // Fixed size, system menu and close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Provisional, as FitToFont at the end of this method fixes the size again, larger if the font
    // needs it.
    setFixedSize(kClientWidth, kClientHeight + kMenuBarHeight);
    KeepFixedSizeAcrossScreens(this);
    move(484, 366);

    MnuMain = place<QMenuBar>(this, "MnuMain", 0, 0, kClientWidth, kMenuBarHeight);
    // A global menu bar would take the menu out of the fixed layout.
    MnuMain->setNativeMenuBar(false);
    // Everything below is placed relative to this widget, so y = 0 is just under the menu bar.
    // When the menu bar grows, moving this one widget moves all the controls.
    ClientArea = place<QWidget>(this, "ClientArea", 0, kMenuBarHeight, kClientWidth, kClientHeight);
    MarkAsContainer(ClientArea);
    // All drags are meant to arrive here, where eventFilter sorts them out by position.
    ClientArea->setAcceptDrops(true);
    QWidget* c = ClientArea;

    Label1 = captionLabel(c, "Label1", 9, 21, 21, 16, QStringLiteral("Red"));
    Label2 = captionLabel(c, "Label2", 8, 57, 32, 16, QStringLiteral("Green"));
    Label3 = captionLabel(c, "Label3", 9, 98, 24, 16, QStringLiteral("Blue"));
    Label6 = captionLabel(c, "Label6", 136, 139, 25, 16, QStringLiteral("Web"));
    Label5 = captionLabel(c, "Label5", 9, 139, 21, 16, QStringLiteral("Dec"));

    // Holds the addresses of the members so that the loop can fill them in. Boxes() would not do,
    // since it returns copies of pointers that are not set yet.
    std::array<TShape**, 10> boxes{&Color1, &Color2, &Color3, &Color4, &Color5,
                                   &Color6, &Color7, &Color8, &Color9, &Color10};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Index 0 gives "Color1" at left 8, index 9 gives "Color10" at left 324.
        const QByteArray name = "Color" + QByteArray::number(static_cast<int>(i) + 1);
        TShape* box = place<TShape>(c, name.constData(), kBoxLefts[i], kBoxTop, 25, 24);
        box->SetBrushColor(kDesignedBoxColors[i]);
        box->SetPenStyle(TPenStyle::psClear);
        box->SetPenWidth(2);
        *boxes[i] = box;
    }

    // The spin boxes end at 49 + 56 = 105, two pixels before the sliders, and the sliders end at
    // 107 + 138 = 245, three before the button column at 248. These are the gaps FitToFont keeps,
    // so moving a control here can make it shift things even at the design font.
    TrackRed = slider(c, "TrackRed", 107, 11, 138, 37);
    SpinRed = spinEdit(c, "SpinRed", 49, 15, 56, 23);
    TrackGreen = slider(c, "TrackGreen", 107, 48, 138, 32);
    SpinGreen = spinEdit(c, "SpinGreen", 49, 53, 56, 23);
    TrackBlue = slider(c, "TrackBlue", 107, 87, 138, 37);
    SpinBlue = spinEdit(c, "SpinBlue", 49, 94, 56, 23);

    PanelColor = place<TPanel>(c, "PanelColor", 248, 87, 104, 67);
    PanelColor->SetCaption(QStringLiteral("Drag from/to here"));
    // Black, in agreement with the spin boxes at 0, "#000000" and "0", so all the controls show
    // the same colour from the start.
    PanelColor->SetColor(0x000000);
    PanelColor->SetFontColor(0xFFFFFF);
    PanelColor->setFocusPolicy(Qt::NoFocus);

    BtnChooseColor = place<QPushButton>(c, "BtnChooseColor", 248, 51, 104, 27);
    BtnChooseColor->setText(QStringLiteral("Pick Color"));

    // Ends at 172 + 73 = 245. With the column gap of 3 that reaches exactly 248, the left edge of
    // BtnPick, so FitToFont widens the window by 0 as long as the field keeps its width.
    TxtWeb = place<QLineEdit>(c, "TxtWeb", 172, 133, 73, 23);
    TxtWeb->setText(QStringLiteral("#000000"));
    // Seven characters hold '#' and six hex digits; the eight for TxtDec hold 16777215, the
    // largest 24-bit value. Each field owns its limit.
    TxtWeb->setValidator(new TypingLimit(7, TxtWeb));
    // Line edits take drops by default. Refusing them lets Qt pass the drag up to ClientArea.
    TxtWeb->setAcceptDrops(false);

    TxtDec = place<QLineEdit>(c, "TxtDec", 49, 133, 80, 23);
    TxtDec->setText(QStringLiteral("0"));
    TxtDec->setValidator(new TypingLimit(8, TxtDec));
    TxtDec->setAcceptDrops(false);

    BtnPick = place<DeferredPressButton>(c, "BtnPick", 248, 8, 104, 35);
    BtnPick->setText(QStringLiteral("Sniff"));
    BtnPick->setIcon(LazyIcon(QStringLiteral(":/icons/sniff.png")));
    BtnPick->setIconSize(QSize(16, 16));

    // Starts at -1 and ends at 357, so the bar sticks out past both sides of the 354 pixel client
    // area.
    Label4 = label(c, "Label4", -1, 192, 358, 19, "Drag 'n' drop from/to color boxes");
    Label4->setAlignment(Qt::AlignCenter);
    // A label does not paint its background by itself; without this the Window colour set below
    // would not show.
    Label4->setAutoFillBackground(true);
    QPalette tipPalette = Label4->palette();
    // 8454143 is 0x80FFFF. With the blue byte first that is blue 128, green 255 and red 255, a
    // light yellow.
    tipPalette.setColor(QPalette::Window, ToQColor(8454143));
    tipPalette.setColor(QPalette::WindowText, Qt::black);
    Label4->setPalette(tipPalette);
    QFont tipFont = Label4->font();
    // Has to be set before FitToFont, which measures the tips in this label's font, and bold text
    // wraps sooner.
    tipFont.setBold(true);
    Label4->setFont(tipFont);

    Memo1 = place<QPlainTextEdit>(c, "Memo1", 328, 200, 358, 90);
    // Hidden explicitly, or it would appear together with its parent. It only stores the tips,
    // which is why its place may run past the bottom of the client area.
    Memo1->setVisible(false);
    // Into the document itself: the edit box would lay the lines out in
    // its font at once, for a box nobody sees.
    Memo1->document()->setPlainText(kTips.join(QLatin1Char('\n')));
    Memo1->setAccessibleName(QStringLiteral("Tips"));

    // Tab order: SpinRed, TrackRed, BtnPick, SpinGreen, TrackGreen,
    // BtnChooseColor, SpinBlue, TrackBlue, TxtDec, TxtWeb.
    const std::array<QWidget*, 10> tabOrder{SpinRed,    TrackRed,       BtnPick,  SpinGreen,
                                            TrackGreen, BtnChooseColor, SpinBlue, TrackBlue,
                                            TxtDec,     TxtWeb};
    // Links each control to the next, nine links for ten controls, stopping one short so that i +
    // 1 stays in range.
    for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6})
        l->setFocusPolicy(Qt::NoFocus);
    for (TShape* box : Boxes())
        box->setFocusPolicy(Qt::NoFocus);

    nameControlsAfterCaptions();
    buildMenus();
    setUpComponents();
    // Must stay last: it measures the captions, the filled menu bar and the tips in Memo1, and
    // moves controls from the places given above.
    FitToFont(*this);
}

void TFrmMain::nameControlsAfterCaptions()
{
    // A screen reader names a control after the label that is its buddy; a
    // slider shares its row's caption with the spin box, so every control
    // also gets the caption as its accessible name. Nothing visible changes.
    const auto name = [](QLabel* caption, QWidget* control) {
        // Copies the text as it is now. Code that changes a caption later has to set the
        // accessible names again.
        control->setAccessibleName(caption->text());
    };
    Label1->setBuddy(SpinRed);
    Label2->setBuddy(SpinGreen);
    Label3->setBuddy(SpinBlue);
    Label5->setBuddy(TxtDec);
    Label6->setBuddy(TxtWeb);
    name(Label1, SpinRed);
    name(Label1, TrackRed);
    name(Label2, SpinGreen);
    name(Label2, TrackGreen);
    name(Label3, SpinBlue);
    name(Label3, TrackBlue);
    name(Label5, TxtDec);
    name(Label6, TxtWeb);
}

void TFrmMain::buildMenus()
{
    MnuFile = MnuMain->addMenu(QStringLiteral("&File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    MnuImport = menuItem(MnuFile, "MnuImport", "&Import colors", ":/menu/import.png");
    MnuExport = menuItem(MnuFile, "MnuExport", "&Export colors", ":/menu/export.png");
    MnuSep2 = MnuFile->addSeparator();
    MnuSep2->setObjectName(QStringLiteral("MnuSep2"));
    MnuQuit = menuItem(MnuFile, "MnuQuit", "&Quit", ":/menu/quit.png");

    MnuHelp = MnuMain->addMenu(QStringLiteral("&Help"));
    MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
    MnuAbout = menuItem(MnuHelp, "MnuAbout", "&About", ":/menu/about.png");
    MnuVisitWebsite = menuItem(MnuHelp, "MnuVisitWebsite", "&Visit Website", ":/menu/website.png");

    // Not added to the menu bar, so it has to be popped up by code. The window owns it.
    MnuColors = new QMenu(this);
    MnuColors->setObjectName(QStringLiteral("MnuColors"));
    MnuSetColorName =
        menuItem(MnuColors, "MnuSetColorName", "Set color name", ":/menu/setname.png");
    MnuCopyColorCode = MnuColors->addMenu(LazyIcon(QStringLiteral(":/menu/copy.png")),
                                          QStringLiteral("Copy color"));
    MnuCopyColorCode->setObjectName(QStringLiteral("MnuCopyColorCode"));
    MnuCopyAsWebColor = menuItem(MnuCopyColorCode, "MnuCopyAsWebColor", "as Web color", nullptr);
    MnuCopyAsRGB = menuItem(MnuCopyColorCode, "MnuCopyAsRGB", "as RGB", nullptr);
    MnuCopyAsTColor = menuItem(MnuCopyColorCode, "MnuCopyAsTColor", "as TColor", nullptr);
    // The default item of the submenu, shown in bold.
    MnuCopyColorCode->setDefaultAction(MnuCopyAsWebColor);
    QFont bold = MnuCopyAsWebColor->font();
    bold.setBold(true);
    MnuCopyAsWebColor->setFont(bold);
}

// Reads m_settingsLocation, which must therefore be filled in before buildLayout runs.
void TFrmMain::setUpComponents()
{
    ColorDialog1.Title = QStringLiteral("Choose a color");
    ColorDialog1.Color = Qt::black;
    for (const char* entry : kCustomColors) {
        const std::string text(entry);
        // In "ColorB=000080" the '=' is at index 6, so the digits start at 7 and give 0x000080,
        // which is red 128 because blue comes first. The name before the '=' is dropped; only the
        // order of the entries counts. Without an '=', npos + 1 wraps to 0 and the whole text
        // would be taken as digits.
        const std::string digits = text.substr(text.find('=') + 1);
        ColorDialog1.CustomColors.append(ToQColor(static_cast<TColor>(HexToInt(digits))));
    }

    const QString filter = QStringLiteral("Huelark Colors file (*.hlk)");
    // Filled by member order, so the title, the filter and the extension must stay in this
    // sequence. The last member starts out empty.
    OpenDialog1 = {QStringLiteral("Open Huelark Color file"), filter, QStringLiteral("hlk"), {}};
    SaveDialog1 = {QStringLiteral("Save Huelark Color file"), filter, QStringLiteral("hlk"), {}};

    XMLPropStorage1.FileName = m_settingsLocation.file;
    XMLPropStorage1.RootNodePath = "root";

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // In milliseconds, so 15 seconds. The timer is only prepared here, not started.
    Timer1->setInterval(15000);
    // A coarse timer may move a tick by half a second either way, so the
    // first tip would come at 14.5 s as often as at 15.
    Timer1->setTimerType(Qt::PreciseTimer);
}

// Left to right as on the form. connectHandlers pairs the index with its handler table and
// FitToFont spreads the row in this order. The pointers can be used only after buildLayout has
// created the boxes.
std::array<TShape*, 10> TFrmMain::Boxes() const
{
    return {Color1, Color2, Color3, Color4, Color5, Color6, Color7, Color8, Color9, Color10};
}
