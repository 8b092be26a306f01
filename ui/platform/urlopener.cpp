// SPDX-License-Identifier: MIT
#include "platform/urlopener.h"

#include <QDesktopServices>
#include <QUrl>

// Passes the address to Qt's desktop services and returns their result.
bool DesktopUrlOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
