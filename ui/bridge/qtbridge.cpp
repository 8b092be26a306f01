// SPDX-License-Identifier: MIT
#include "bridge/qtbridge.h"

// Colours cross as separate red, green and blue values and text as UTF-8; a Qt colour's alpha is
// dropped, so transparency does not survive.
QColor ToQColor(TColor colour)
{
    std::int32_t red = 0, green = 0, blue = 0;
    MyColorToRGB(colour, red, green, blue);
    return QColor(red, green, blue);
}

TColor FromQColor(const QColor& colour)
{
    return MyRGBToColor(colour.red(), colour.green(), colour.blue());
}

std::string ToText(const QString& text)
{
    return text.toStdString();
}

QString FromText(const std::string& text)
{
    return QString::fromStdString(text);
}
