// SPDX-License-Identifier: MIT
// Screen colour sniffing.
#include "pixelreader.h"
#include "tfrmpick.h"
#include "ufrmmain.h"


void TFrmMain::BtnPickClick(QObject*) {}
