// SPDX-License-Identifier: MIT
#include "support/testwindow.h"

#include "common/filebytes.h"

#include <QDir>
#include <QFile>
#include <QMenu>

// Points the process's current directory, HOME and XDG_CONFIG_HOME at temporary folders and puts
// the old values back on destruction. These are process-wide, so the folder must exist before the
// window that reads its settings there.
ScratchFolder::ScratchFolder()
    : m_previous(QDir::currentPath()), m_previousHome(qgetenv("HOME")),
      m_previousConfigHome(qgetenv("XDG_CONFIG_HOME"))
{
    QDir::setCurrent(m_dir.path());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")));
}

ScratchFolder::~ScratchFolder()
{
    // Runs before the QTemporaryDir members are destroyed, so the folder is no longer current when
    // it is removed.
    QDir::setCurrent(m_previous);
    qputenv("HOME", m_previousHome);
    qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
}

bool ScratchFolder::isValid() const
{
    // The canonical path is compared because currentPath may have symbolic links resolved.
    return m_dir.isValid() && m_home.isValid() &&
           QDir::currentPath() == QDir(m_dir.path()).canonicalPath();
}

QStringList ScratchFolder::entries() const
{
    return QDir(m_dir.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

bool ScratchFolder::write(const QString& name, const QByteArray& bytes) const
{
    return writeBytes(filePath(name), bytes);
}

QByteArray ScratchFolder::read(const QString& name) const
{
    return readBytes(filePath(name));
}

QString ScratchFolder::settingsPath() const
{
    return m_home.filePath(".config/huelark/huelark.cfg");
}

bool ScratchFolder::writeSettings(const QByteArray& bytes) const
{
    // writeBytes makes no folders; mkpath also succeeds when the folder already exists.
    return QDir().mkpath(m_home.filePath(".config/huelark")) && writeBytes(settingsPath(), bytes);
}

QByteArray ScratchFolder::readSettings() const
{
    return readBytes(settingsPath());
}

TestWindow::TestWindow()
{
    // The windows are already built here, and the handler keeps this.
    frm.PopupMenu = [this](QMenu* menu, QPoint at) { popups.append({menu, at}); };
}
