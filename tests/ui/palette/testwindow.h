// SPDX-License-Identifier: MIT
// A main window created as at start-up in a temporary folder of its own,
// with the platform services faked and the colour box menu recorded
// instead of shown, and a readable picture of its palette and colour.
#pragma once

#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "controls/tspinedit.h"
#include "support/fakeservices.h"
#include "ufrmmain/ufrmmain.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

struct PopupCall {
    QMenu* menu;
    QPoint at;
};

class TestWindow {
public:
    TestWindow() : m_savedCurrent(QDir::currentPath())
    {
        QDir::setCurrent(folder.path());
        frm = std::make_unique<TFrmMain>();
        FrmMain = frm.get();
        frm->FormCreate(frm.get());
        frm->PopupMenu = [this](QMenu* menu, QPoint at) { popups.append({menu, at}); };
    }
    ~TestWindow()
    {
        FrmMain = nullptr;
        frm.reset();
        QDir::setCurrent(m_savedCurrent);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    QString path(const QString& name) const { return folder.filePath(name); }

    FakeServices fakes;
    QTemporaryDir folder;
    std::unique_ptr<TFrmMain> frm;
    QList<PopupCall> popups;

private:
    QString m_savedCurrent;
};

inline QString webOf(TColor colour)
{
    return QString::fromStdString(TColorToWeb(colour));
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
