// SPDX-License-Identifier: MIT
// What the main window tests share: a scratch folder that is the current
// directory while it lives, settings files in the store's layout, and the
// main window created the way the program creates it.
#pragma once

#include "controls/tpanel.h"
#include "controls/tspinedit.h"
#include "platform/errorreport.h"
#include "ufrmmain/ufrmmain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>

class ScratchFolder {
public:
    ScratchFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScratchFolder() { QDir::setCurrent(m_previous); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool isValid() const
    {
        return m_dir.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath();
    }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }
    bool write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QByteArray read(const QString& name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

using Attributes = QList<std::pair<QString, QString>>;

// A settings file with one root element holding the attributes in the
// order given; values are written as they stand, escapes included.
inline QByteArray settingsFile(const Attributes& attributes)
{
    QByteArray root = "  <root";
    for (const auto& [key, value] : attributes)
        root += ' ' + key.toUtf8() + "=\"" + value.toUtf8() + '"';
    return "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n" + root + "/>\r\n</CONFIG>\r\n";
}

// The palette the program starts with when nothing is stored.
inline const QStringList kDefaultBoxColors{"#00FF00", "#FFFF00", "#FF6600", "#FF0000", "#800080",
                                           "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};
inline const QStringList kDefaultBoxNames{
    "#00FF00 Green", "#FFFF00 Yellow", "#FF6600 Orange",   "#FF0000 Red",   "#800080 Purple",
    "#0000FF Blue",  "#00FFFF Cyan",   "#800000 Dark Red", "#FFFFFF White", "#000000 Black"};

// The tip list, in order.
inline const QStringList kTips{
    "Drag 'n' drop from/to color boxes",         "Hover the color boxes to get a hint",
    "Right click on a color box to set a name",  "The right click allow to copy the color code",
    "You can import and export colors to files", "Help->Visit website to get support and news",
    "Can you believe this is open-source? :D",
};

// The 22 keys that the close writes, in the order they stand in the file.
inline QByteArray closedSettingsFile(int left, int top, const QString& color,
                                     const QStringList& boxColors, const QStringList& boxNames)
{
    Attributes attributes{{"Color", color}};
    for (int i = 0; i < 10; ++i)
        attributes.append({QStringLiteral("Color%1").arg(i + 1), boxColors[i]});
    attributes.append({"WinPosX", QString::number(left)});
    attributes.append({"WinPosY", QString::number(top)});
    for (int i = 0; i < 10; ++i)
        attributes.append({QStringLiteral("Color%1Name").arg(i + 1), boxNames[i]});
    return settingsFile(attributes);
}

// The main window as the program makes it: FrmMain set first, then the
// creation handler, entered like every handler so that its errors reach
// the error report. The colour box menu pops up nowhere; calls are kept.
class TestWindow {
public:
    TestWindow()
    {
        FrmMain = &frm;
        frm.PopupMenu = [this](QMenu* menu, QPoint at) { popups.append({menu, at}); };
        Guarded([this] { frm.FormCreate(&frm); });
    }
    ~TestWindow() { FrmMain = nullptr; }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    TFrmMain frm;
    QList<std::pair<QMenu*, QPoint>> popups;
};

inline QString web(TColor colour)
{
    return QString::fromStdString(TColorToWeb(colour));
}

// Every view of the current colour as one line, so that a mismatch shows them all.
inline QString currentViews(const TFrmMain& frm)
{
    return QStringLiteral("panel %1 caption %2 spins %3,%4,%5 tracks %6,%7,%8 dec %9 web %10")
        .arg(web(frm.PanelColor->Color()), web(frm.PanelColor->FontColor()))
        .arg(frm.SpinRed->value())
        .arg(frm.SpinGreen->value())
        .arg(frm.SpinBlue->value())
        .arg(frm.TrackRed->value())
        .arg(frm.TrackGreen->value())
        .arg(frm.TrackBlue->value())
        .arg(frm.TxtDec->text(), frm.TxtWeb->text());
}

// The error report's text for a message that ends in no full stop.
inline QString reportText(const QString& message)
{
    return message + QStringLiteral(".\n\nPress OK to ignore and risk data corruption.\n"
                                    "Press Cancel to kill the program.");
}
