// SPDX-License-Identifier: MIT
// The main window: one current colour, its editor, the palette and the
// menus. The window holds its controls and handlers; the work is done by
// the colour codes, the store and the small classes beside it.
#pragma once

#include "color/colorcodes.h"
#include "controls/boxkeys.h"
#include "platform/dialogs.h"
#include "sniff/sniffviews.h"
#include "storage/settingslocation.h"
#include "storage/xmlpropstorage.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;
class BoxRow;
class TPanel;
class TShape;
class TSpinEdit;
class TFrmAbout;
class SniffReadiness;
class SniffSession;
struct PaletteValues;

// The text field that ApplyCurrentColor leaves alone.
enum class ColorSource { None, WebField, DecField };

enum class TDragState { dsDragEnter, dsDragMove };

// The sniff's views (FrmPick, BmpScreen, ScreenPixels, PickX, PickY) are
// the main window's, kept by the running sniff on the screen under the
// pointer.
class TFrmMain : public QWidget, public SniffViews {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Controls in creation order; later ones lie on top of earlier ones.
    QMenuBar* MnuMain = nullptr;
    QWidget* ClientArea = nullptr; // the 354 x 213 client area below the menu bar
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    TShape* Color1 = nullptr;
    TShape* Color2 = nullptr;
    TShape* Color3 = nullptr;
    TShape* Color4 = nullptr;
    TShape* Color5 = nullptr;
    TShape* Color6 = nullptr;
    TShape* Color7 = nullptr;
    TShape* Color8 = nullptr;
    TShape* Color9 = nullptr;
    TShape* Color10 = nullptr;
    QSlider* TrackRed = nullptr;
    TSpinEdit* SpinRed = nullptr;
    QSlider* TrackGreen = nullptr;
    TSpinEdit* SpinGreen = nullptr;
    QSlider* TrackBlue = nullptr;
    TSpinEdit* SpinBlue = nullptr;
    TPanel* PanelColor = nullptr;
    QPushButton* BtnChooseColor = nullptr;
    QLineEdit* TxtWeb = nullptr;
    QLineEdit* TxtDec = nullptr;
    QPushButton* BtnPick = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // The main menu.
    QMenu* MnuFile = nullptr;
    QAction* MnuImport = nullptr;
    QAction* MnuExport = nullptr;
    QAction* MnuSep2 = nullptr;
    QAction* MnuQuit = nullptr;
    QMenu* MnuHelp = nullptr;
    QAction* MnuAbout = nullptr;
    QAction* MnuVisitWebsite = nullptr;
    // The colour box menu, attached to no control.
    QMenu* MnuColors = nullptr;
    QAction* MnuSetColorName = nullptr;
    QMenu* MnuCopyColorCode = nullptr;
    QAction* MnuCopyAsWebColor = nullptr;
    QAction* MnuCopyAsRGB = nullptr;
    QAction* MnuCopyAsTColor = nullptr;

    // Non-visual components.
    ColorDialogSettings ColorDialog1;
    FileDialogSettings OpenDialog1;
    FileDialogSettings SaveDialog1;
    TXMLPropStorage XMLPropStorage1;
    QTimer* Timer1 = nullptr;

    // Tip bar state.
    std::int32_t TipIndex = 0;
    std::int32_t LastTipIndex = 0;
    // The split of ApplyCurrentColor's step 3; nothing else reads them.
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    // The last text applied from the decimal field.
    QString LastDecText;

    // The shape the colour box menu acts on: a box, or a detached holder.
    TShape* SelectedBox = nullptr;
    // The sniff under way, which owns every object of it; null between
    // sniffs.
    SniffSession* Sniff = nullptr;
    // Gives the About window, made by its owner the first time it is asked
    // for; Help > About does nothing without it.
    std::function<TFrmAbout*()> AboutWindow;

    // The ten boxes in order Color1..Color10.
    std::array<TShape*, 10> Boxes() const;

    // Start-up and the current colour.
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void ApplyCurrentColor(TColor colour, ColorSource source);
    void Timer1Timer(QObject* Sender);
    void MnuQuitClick(QObject* Sender);

    // The current-colour editor.
    void SpinRedChange(QObject* Sender);
    void SpinGreenChange(QObject* Sender);
    void SpinBlueChange(QObject* Sender);
    void TrackRedChange(QObject* Sender);
    void TrackGreenChange(QObject* Sender);
    void TrackBlueChange(QObject* Sender);
    void TxtDecKeyUp(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    void TxtWebKeyUp(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    void BtnChooseColorClick(QObject* Sender);

    // Palette boxes and drag and drop.
    void ColorDragOver(QObject* Sender, QObject* Source, int X, int Y, TDragState State,
                       bool& Accept);
    void ColorDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void PanelColorDragOver(QObject* Sender, QObject* Source, int X, int Y, TDragState State,
                            bool& Accept);
    void PanelColorDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void Color1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color2MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color3MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color4MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color5MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color6MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color7MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color8MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color9MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Color10MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                          int X, int Y);
    void PanelColorMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                             int X, int Y);

    // The colour box menu.
    void MnuSetColorNameClick(QObject* Sender);
    void MnuCopyAsWebColorClick(QObject* Sender);
    void MnuCopyAsRGBClick(QObject* Sender);
    void MnuCopyAsTColorClick(QObject* Sender);

    // Screen colour sniffing: runs a whole sniff (SniffSession) and makes
    // the colour it took current.
    void BtnPickClick(QObject* Sender);

    // Palette files.
    void MnuImportClick(QObject* Sender);
    void MnuExportClick(QObject* Sender);

    // Help.
    void MnuAboutClick(QObject* Sender);
    void MnuVisitWebsiteClick(QObject* Sender);

    // The palette as the store writes it.
    PaletteValues CurrentPalette() const;
    // Shows a palette read from the store in the web field and the boxes,
    // in that order, then applies the web field. A box's stored colour
    // becomes its fill through colourOf (box index, text), the caller's
    // rule for a colour that cannot be read.
    void ShowPalette(const PaletteValues& palette,
                     const std::function<TColor(std::size_t, const std::string&)>& colourOf);
    // Where the colour box menu pops up; tests replace it to stay out of a
    // nested menu loop.
    std::function<void(QMenu*, QPoint)> PopupMenu;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildMenus();
    void nameControlsAfterCaptions();
    void setUpComponents();
    void connectHandlers();
    void composeFromSpinBoxes();
    // The steps of a press on a box; a right press opens the box menu at
    // menuAt.
    void boxMouseDown(TShape* box, Qt::MouseButton button, QPoint menuAt);
    // A key on a focused box: what the drops and the right press do, for
    // the keyboard.
    void boxKeyCommand(TShape* box, BoxKey command);
    bool handleDragEvent(QEvent* event);
    void copySelectedColor(const QString& text);
    QPoint positionToStore() const;

    TShape* m_detachedHolder = nullptr;
    // The boxes' row for the keyboard: F6 into it and out, the arrows along.
    BoxRow* m_boxRow = nullptr;
    // What is got ready for a sniff before the Sniff button's click.
    SniffReadiness* m_sniffReady = nullptr;
    // The position as the settings gave it, in screen pixels, and where
    // that put the window in Qt's scaled pixels.
    QPoint m_restoredPosition;
    QPoint m_placedPosition;
    // Where the settings file is, as the environment said at the start.
    const SettingsLocation m_settingsLocation = CurrentSettingsLocation();
};

extern TFrmMain* FrmMain;
