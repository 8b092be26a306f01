// SPDX-License-Identifier: MIT
// The main window as the program starts it, for the window tests: the one
// way a test starts it.
#pragma once

#include "app/programwindows.h"
#include "support/fakeservices.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QMenu;

// A scratch folder that is the current directory while it lives, with a
// scratch home and configuration folder (HOME, XDG_CONFIG_HOME) beside it,
// so that the settings file the window reads and writes is the test's own.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool isValid() const;
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Everything in the current folder, hidden files included.
    QStringList entries() const;
    bool write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

    // The settings file in the scratch configuration folder, and the file
    // earlier releases kept in the scratch home.
    QString settingsPath() const;
    QString earlierSettingsPath() const { return m_home.filePath("huelark.cfg"); }
    // Writes the settings file, making its folder.
    bool writeSettings(const QByteArray& bytes) const;
    QByteArray readSettings() const;

private:
    QString m_previous;
    QByteArray m_previousHome;
    QByteArray m_previousConfigHome;
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

struct PopupCall {
    QMenu* menu;
    QPoint at;
};

// The program's windows started exactly as the program starts them
// (ProgramWindows), in the current folder, with the colour box menu
// recorded instead of shown.
class TestWindow {
public:
    TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    ProgramWindows windows;
    TFrmMain& frm = windows.frmMain;
    QList<PopupCall> popups;
};

// The usual set-up: fake services, an empty scratch folder, and the
// windows started in it.
struct FreshWindow {
    FakeServices fakes;
    ScratchFolder folder;
    TestWindow window;
    TFrmMain& frm = window.frm;
    QList<PopupCall>& popups = window.popups;

    QString path(const QString& name) const { return folder.filePath(name); }
};
