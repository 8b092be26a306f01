// SPDX-License-Identifier: MIT
// The Help menu.
#include "platform/services.h"
#include "platform/urlopener.h"
#include "uabout/uabout.h"
#include "uabout/weblinks.h"
#include "ufrmmain/ufrmmain.h"

#include <QUrl>

void TFrmMain::MnuAboutClick(QObject*)
{
    // The one About window, made the first time; closing it only hides it,
    // so the next call shows the same window. How it was closed does not
    // matter.
    if (TFrmAbout* about = AboutWindow ? AboutWindow() : nullptr)
        about->exec();
}

void TFrmMain::MnuVisitWebsiteClick(QObject*)
{
    // The outcome is ignored: without a browser nothing visible happens.
    services().urls->openUrl(QUrl(QString::fromLatin1(kProjectWebPage)));
}
