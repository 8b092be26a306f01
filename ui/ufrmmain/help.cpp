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
    // The one About window made at start-up; closing it only hides it, so
    // the next call shows the same window. How it was closed does not matter.
    if (FrmAbout)
        FrmAbout->exec();
}

void TFrmMain::MnuVisitWebsiteClick(QObject*)
{
    // The outcome is ignored: without a browser nothing visible happens.
    services().urls->openUrl(QUrl(QString::fromLatin1(kProjectWebPage)));
}
