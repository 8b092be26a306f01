// SPDX-License-Identifier: MIT
#include "support/aboutlayout.h"

#include "uabout/timage.h"
#include "uabout/uabout.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {
// Measures the laid-out widgets of the About window and turns each broken rule into one line of
// text. Every control is held against the window's edges, its own size hint if it is a label, and
// the other controls; caption rows and the text box's height follow. Faults add up rather than
// ending the run, so one call reports them all. The sizes are those of the moment, so the layout
// must have settled before the call.
QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

QStringList aboutLayoutFaults(const TFrmAbout& about)
{
    QStringList faults;
    const QList<const QWidget*> controls{about.Image1, about.Label1, about.Label2, about.Label7,
                                         about.Label3, about.Label4, about.Label5, about.Memo1};
    for (const QWidget* control : controls) {
        const QString name = control->objectName();
        // geometry() is relative to the parent widget, so this holds only while the controls are
        // direct children of the window.
        if (!about.rect().contains(control->geometry()))
            faults << QStringLiteral("%1 at %2 outside the window %3x%4")
                          .arg(name, rectText(control->geometry()))
                          .arg(about.width())
                          .arg(about.height());
        // The cast gives null for a control that is no label, such as the text box, which then
        // skips this test.
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            const QSize hint = label->sizeHint();
            if (label->width() < hint.width() || label->height() < hint.height())
                faults << QStringLiteral("%1 %2x%3 below its size hint %4x%5")
                              .arg(name)
                              .arg(label->width())
                              .arg(label->height())
                              .arg(hint.width())
                              .arg(hint.height());
        }
        for (const QWidget* other : controls) {
            // The name order reports each overlapping pair once, in the turn of the lesser name;
            // two controls sharing a name would never be compared.
            if (other != control && other->objectName() > name &&
                control->geometry().intersects(other->geometry()))
                faults << QStringLiteral("%1 at %2 overlaps %3 at %4")
                              .arg(name, rectText(control->geometry()), other->objectName(),
                                   rectText(other->geometry()));
        }
    }
    // Each caption on the row of its value.
    for (const auto& [caption, value] :
         {std::pair{about.Label7, about.Label3}, std::pair{about.Label1, about.Label4},
          std::pair<QLabel*, QLabel*>{about.Label2, about.Label5}}) {
        if (caption->y() != value->y() || caption->height() != value->height())
            faults << QStringLiteral("%1 at %2 and %3 at %4 not on one row")
                          .arg(caption->objectName(), rectText(caption->geometry()),
                               value->objectName(), rectText(value->geometry()));
    }
    // The text box shows four whole lines, as at the design font.
    const int margins = 2 * static_cast<int>(about.Memo1->document()->documentMargin());
    // Whole-number division drops a partly visible line: with margins of 8 and a spacing of 16, a
    // viewport 70 high gives 62 / 16 = 3, a fault, while 72 gives 4.
    const int lines =
        (about.Memo1->viewport()->height() - margins) / about.Memo1->fontMetrics().lineSpacing();
    if (lines < 4)
        faults << QStringLiteral("Memo1 shows %1 lines").arg(lines);
    return faults;
}
