// SPDX-License-Identifier: MIT
// What the About window must show whatever the desktop's font: the faults
// of its layout as lines of text, none when it fits. Read on the offscreen
// platform and in the real window alike.
#pragma once

#include <QStringList>

class TFrmAbout;

QStringList aboutLayoutFaults(const TFrmAbout& about);
