// SPDX-License-Identifier: MIT
#include "common/settingsfile.h"

// Builds the file from the inside out: attributes become one element line, and the lines are then
// wrapped in CONFIG. The pair Color, #FF0000 under root gives <root Color="#FF0000"/>; an empty
// attribute list gives <root/>.
QByteArray elementLine(const QByteArray& name, const WrittenAttributes& attributes)
{
    QByteArray line = '<' + name;
    for (const auto& [key, value] : attributes)
        line += ' ' + key + "=\"" + value + '"';
    return line + "/>";
}

QByteArray settingsDocument(const QList<QByteArray>& elementLines)
{
    QByteArray document = "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n";
    for (const QByteArray& line : elementLines)
        document += "  " + line + "\r\n";
    return document + "</CONFIG>\r\n";
}

QByteArray settingsFile(const WrittenAttributes& attributes)
{
    return settingsDocument({elementLine("root", attributes)});
}
