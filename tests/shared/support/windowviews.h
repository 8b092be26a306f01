// SPDX-License-Identifier: MIT
// What the window tests read and write: the settings file the close
// writes, the factory palette and tips, and readable pictures of the
// window's palette and current colour, so that one compare shows every
// difference.
#pragma once

#include "common/settingsfile.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "controls/tspinedit.h"
#include "ufrmmain/ufrmmain.h"

#include <QAction>
#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <utility>

// The palette the program starts with when nothing is stored.
inline const QStringList kDefaultBoxColors{"#00FF00", "#FFFF00", "#FF6600", "#FF0000", "#800080",
                                           "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};
inline const QStringList kDefaultBoxNames{
    "#00FF00 Green", "#FFFF00 Yellow", "#FF6600 Orange",   "#FF0000 Red",   "#800080 Purple",
    "#0000FF Blue",  "#00FFFF Cyan",   "#800000 Dark Red", "#FFFFFF White", "#000000 Black"};

// The tip list, in order.
inline const QStringList kTips{
    "Drag 'n' drop from/to color boxes",         "Hover the color boxes to get a hint",
    "Right click on a color box to set a name",  "The right click allow to copy the color code",
    "You can import and export colors to files", "Help->Visit website to get support and news",
    "Can you believe this is open-source? :D",
};

// The 22 keys that the close writes, in the order they stand in the file.
inline QByteArray closedSettingsFile(int left, int top, const QString& color,
                                     const QStringList& boxColors, const QStringList& boxNames)
{
    WrittenAttributes attributes{{"Color", color.toUtf8()}};
    for (int i = 0; i < 10; ++i)
        attributes.append({"Color" + QByteArray::number(i + 1), boxColors[i].toUtf8()});
    attributes.append({"WinPosX", QByteArray::number(left)});
    attributes.append({"WinPosY", QByteArray::number(top)});
    for (int i = 0; i < 10; ++i)
        attributes.append({"Color" + QByteArray::number(i + 1) + "Name", boxNames[i].toUtf8()});
    return settingsFile(attributes);
}

inline QString webOf(TColor colour)
{
    return QString::fromStdString(TColorToWeb(colour));
}

// A pixel's colour as the Web box shows it.
inline QString webOf(QRgb rgb)
{
    return QString::asprintf("#%02X%02X%02X", qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// One line per box, then the current colour in every view, then the
// selection; a QCOMPARE of two of these names the first difference.
inline QStringList describe(const TFrmMain& frm)
{
    QStringList lines;
    for (const TShape* box : frm.Boxes()) {
        lines << QStringLiteral("%1 %2 [%3] %4")
                     .arg(box->objectName(), webOf(box->BrushColor()), box->Hint(),
                          box->PenStyle() == TPenStyle::psDot ? QStringLiteral("dotted")
                                                              : QStringLiteral("clear"));
    }
    lines << QStringLiteral("panel %1 font %2")
                 .arg(webOf(frm.PanelColor->Color()), webOf(frm.PanelColor->FontColor()));
    lines << QStringLiteral("spins %1 %2 %3")
                 .arg(frm.SpinRed->value())
                 .arg(frm.SpinGreen->value())
                 .arg(frm.SpinBlue->value());
    lines << QStringLiteral("sliders %1 %2 %3")
                 .arg(frm.TrackRed->value())
                 .arg(frm.TrackGreen->value())
                 .arg(frm.TrackBlue->value());
    lines << QStringLiteral("web [%1] dec [%2]").arg(frm.TxtWeb->text(), frm.TxtDec->text());
    lines << QStringLiteral("selected %1 name item %2")
                 .arg(frm.SelectedBox ? frm.SelectedBox->objectName() : QStringLiteral("none"))
                 .arg(frm.MnuSetColorName->isVisible());
    lines << QStringLiteral("position %1,%2").arg(frm.x()).arg(frm.y());
    return lines;
}

// Lines 10 to 13 of describe() for a current colour given by its channels,
// worked out here rather than by the colour codes.
inline QStringList currentColourLines(int red, int green, int blue)
{
    const auto web = [](int r, int g, int b) {
        return QString::asprintf("#%02X%02X%02X", r, g, b);
    };
    return {QStringLiteral("panel %1 font %2")
                .arg(web(red, green, blue), web(255 - red, 255 - green, 255 - blue)),
            QStringLiteral("spins %1 %2 %3").arg(red).arg(green).arg(blue),
            QStringLiteral("sliders %1 %2 %3").arg(red).arg(green).arg(blue),
            QStringLiteral("web [%1] dec [%2]")
                .arg(web(red, green, blue))
                .arg(red * 65536 + green * 256 + blue)};
}

inline void replaceLines(QStringList& lines, int first, const QStringList& with)
{
    for (int i = 0; i < with.size(); ++i)
        lines[first + i] = with[i];
}

// Every view of the current colour as one line, so that a mismatch shows them all.
inline QString currentViews(const TFrmMain& frm)
{
    return QStringLiteral("panel %1 caption %2 spins %3,%4,%5 tracks %6,%7,%8 dec %9 web %10")
        .arg(webOf(frm.PanelColor->Color()), webOf(frm.PanelColor->FontColor()))
        .arg(frm.SpinRed->value())
        .arg(frm.SpinGreen->value())
        .arg(frm.SpinBlue->value())
        .arg(frm.TrackRed->value())
        .arg(frm.TrackGreen->value())
        .arg(frm.TrackBlue->value())
        .arg(frm.TxtDec->text(), frm.TxtWeb->text());
}

// The error report's text for a message that ends in no full stop.
inline QString reportText(const QString& message)
{
    return message + QStringLiteral(".\n\nPress OK to ignore and risk data corruption.\n"
                                    "Press Cancel to kill the program.");
}
