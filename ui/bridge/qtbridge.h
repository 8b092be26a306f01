// SPDX-License-Identifier: MIT
// Where the plain C++ libraries meet Qt: colour values to Qt colours and
// the UTF-8 text of the colour codes and the store to Qt strings, and back.
#pragma once

#include "color/colorcodes.h"

#include <QColor>
#include <QString>
#include <string>

// The Qt colour of a colour value (its three low bytes).
QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);

std::string ToText(const QString& text);
QString FromText(const std::string& text);
