// SPDX-License-Identifier: MIT
#include "support/testwindow.h"

#include "common/filebytes.h"

#include <QDir>
#include <QMenu>

ScratchFolder::ScratchFolder() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

ScratchFolder::~ScratchFolder()
{
    // Leaves the folder before the member m_dir removes it, so the process does not stand in a
    // deleted directory.
    QDir::setCurrent(m_previous);
}

bool ScratchFolder::isValid() const
{
    // The temporary path may run through a symbolic link, so its resolved form is compared with
    // the current directory.
    return m_dir.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath();
}

QStringList ScratchFolder::entries() const
{
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

bool ScratchFolder::write(const QString& name, const QByteArray& bytes) const
{
    return writeBytes(filePath(name), bytes);
}

QByteArray ScratchFolder::read(const QString& name) const
{
    return readBytes(filePath(name));
}

TestWindow::TestWindow()
{
    // The callback holds this object's address, so the window must stay where it was built.
    frm.PopupMenu = [this](QMenu* menu, QPoint at) { popups.append({menu, at}); };
}
