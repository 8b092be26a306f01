// SPDX-License-Identifier: MIT
#include "uabout/uabout.h"

#include "aboutfit.h"
#include "controls/formplacement.h"
#include "controls/scalefordpi.h"
#include "controls/screenscalesize.h"
#include "controls/windowicon.h"
#include "platform/errorreport.h"
#include "platform/services.h"
#include "platform/urlopener.h"
#include "uabout/timage.h"
#include "uabout/weblinks.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QUrl>
#include <algorithm>

TFrmAbout* FrmAbout = nullptr;

namespace {
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 167;
constexpr QRgb kLinkColor = qRgb(0, 0, 255);
} // namespace

QStringList AboutMemoLines()
{
    const QString licence = QString::fromLatin1(kLicenceName);
    return {
        QStringLiteral("Huelark 2.1 - built with Qt 6"),
        QString(),
        QStringLiteral("This program is designed for web developers or "),
        QStringLiteral("people that"),
        QStringLiteral("need to play with colors"),
        QString(),
        QStringLiteral("Released under the %1.").arg(licence),
        QStringLiteral("You may use, copy, modify and distribute it"),
        QStringLiteral("freely, provided the copyright notice and this"),
        QStringLiteral("permission notice are kept. No warranty."),
        QString(),
        QStringLiteral("Credits:"),
        QStringLiteral("Menu and button icons drawn for Huelark:"),
        QString::fromLatin1(kHomePage) + QString::fromLatin1(kIconSetFolder),
        QString(),
        QStringLiteral("Contact : ") + QString::fromLatin1(kContactAddress),
    };
}

TFrmAbout::TFrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("About Huelark"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The program's icon is loaded once, at start; only a window made
    // without it loads its own.
    const QIcon programIcon = QGuiApplication::windowIcon();
    setWindowIcon(programIcon.isNull() ? ::windowIcon() : programIcon);
    setFixedSize(kClientWidth, kClientHeight);
    KeepFixedSizeAcrossScreens(this);
    buildLayout();
    Label5->installEventFilter(this);
}

void TFrmAbout::buildLayout()
{
    Image1 = place<TImage>(this, "Image1", 224, 8, 88, 31);
    // Through QIcon, which takes badge@2x.png on a screen scaled by more
    // than one, so the badge is drawn from enough pixels.
    Image1->SetPicture(QIcon(QStringLiteral(":/about/badge.png"))
                           .pixmap(QSize(88, 31), qGuiApp->devicePixelRatio()));
    Image1->setAccessibleName(QStringLiteral("Licence badge"));

    Label1 = captionLabel(this, "Label1", 8, 34, 41, 16, QStringLiteral("Author:"));
    Label2 = captionLabel(this, "Label2", 8, 58, 63, 16, QStringLiteral("Homepage:"));
    Label7 = captionLabel(this, "Label7", 8, 10, 44, 16, QStringLiteral("Licence:"));
    Label3 = captionLabel(this, "Label3", 80, 10, 121, 16, QString::fromLatin1(kLicenceName));
    Label4 = captionLabel(this, "Label4", 80, 34, 70, 16, QString::fromLatin1(kAuthorName));
    Label5 =
        captionLabel<LinkLabel>(this, "Label5", 80, 58, 125, 16, QString::fromLatin1(kHomePage));
    // A link by its colour only: no underline, no pointing hand.
    QPalette linkPalette = Label5->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(kLinkColor));
    Label5->setPalette(linkPalette);
    // Each caption labels its value, so that a screen reader reads the
    // caption once, as the value's label; the link says what it does.
    Label7->setBuddy(Label3);
    Label1->setBuddy(Label4);
    Label2->setBuddy(Label5);
    Label5->setFocusPolicy(Qt::TabFocus);
    Label5->setAccessibleDescription(QStringLiteral("Opens the homepage in the web browser"));
    connect(Label5, &LinkLabel::activated, this, [this] { Guarded([&] { Label5Click(Label5); }); });

    Memo1 = place<QPlainTextEdit>(this, "Memo1", 8, 85, 304, 74);
    Memo1->setReadOnly(true);
    // Read-only, yet the caret keys still move through the text, as in a
    // read-only edit box of the system.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(AboutMemoLines().join(QLatin1Char('\n')));
    Memo1->setAccessibleName(QStringLiteral("About Huelark"));
    // Tab leaves the text for the link; the text is read-only anyway.
    Memo1->setTabChangesFocus(true);
    FitToFont(*this);
}

void TFrmAbout::FormCreate(QObject*)
{
    if (ScreenDpiX() != 96)
        ScaleForDpi(this, 96);
}

void TFrmAbout::Label5Click(QObject*)
{
    // The outcome is ignored: without a browser nothing visible happens.
    services().urls->openUrl(QUrl(QString::fromLatin1(kHomePage)));
}

void TFrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show is the window coming back from the task bar; it
    // stays where the user left it.
    if (event->spontaneous())
        return;
    centreOverMainWindow();
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TFrmAbout::centreOverMainWindow()
{
    // The program makes this window with the main window as its parent.
    QWidget* mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
    if (!mainWindow)
        return;
    // Contents over contents: the frames are the window manager's, and
    // this window's is not known before it is first shown.
    QRect contents = geometry();
    contents.moveCenter(mainWindow->geometry().center());
    setGeometry(contents);
}

// A click is a left press and release on the label, as with a button: a
// press that is dragged off the label before release opens nothing.
bool TFrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Label5)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_label5Pressed = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_label5Pressed)
            break;
        m_label5Pressed = false;
        if (Label5->rect().contains(mouse->position().toPoint()))
            Guarded([&] { Label5Click(Label5); });
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
