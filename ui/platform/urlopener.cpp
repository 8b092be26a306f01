// SPDX-License-Identifier: MIT
#include "urlopener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopUrlOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
