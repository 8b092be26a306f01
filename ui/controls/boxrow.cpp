// SPDX-License-Identifier: MIT
#include "controls/boxrow.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

// Moves the keyboard focus into, along and out of a row of boxes, remembering the current box and
// the widget to return to. Enter, Leave and Move only set the focus; focusChanged, connected to
// the application's signal, then records the result, so focus moved by other means is tracked as
// well.
BoxRow::BoxRow(QWidget& window, QList<QWidget*> boxes, QWidget& fallback)
    : QObject(&window), m_window(window), m_boxes(std::move(boxes)), m_fallback(fallback)
{
    if (!m_boxes.isEmpty())
        m_current = m_boxes.first();
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}) {
        auto* shortcut = new QShortcut(key, &window);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (inRow(QApplication::focusWidget()))
                Leave();
            else
                Enter();
        });
    }
    connect(qApp, &QApplication::focusChanged, this, &BoxRow::focusChanged);
}

bool BoxRow::inRow(const QWidget* widget) const
{
    return widget && m_boxes.contains(widget);
}

void BoxRow::SetCurrent(QWidget* box)
{
    if (inRow(box))
        m_current = box;
}

void BoxRow::focusChanged(QWidget* old, QWidget* now)
{
    // Focus leaving the row changes nothing, so the next Enter finds the same box.
    if (!inRow(now))
        return;
    m_current = now;
    // However the row was entered (F6, a screen reader's focus action), the
    // way out leads back; a move inside the row, or a return of the focus
    // to the window, keeps it.
    if (old && !inRow(old) && old->window() == &m_window)
        m_returnTo = old;
}

void BoxRow::Enter()
{
    QWidget* box = m_current;
    if (!box || !box->isVisible())
        return;
    box->setFocus(Qt::ShortcutFocusReason);
}

void BoxRow::Leave()
{
    QWidget* target = m_returnTo;
    // The QPointer reads null once its widget is destroyed, and a hidden or disabled widget cannot
    // take the focus.
    if (!target || !target->isVisible() || !target->isEnabled())
        target = &m_fallback;
    target->setFocus(Qt::ShortcutFocusReason);
}

void BoxRow::Move(QWidget* from, BoxKey key)
{
    const qsizetype at = m_boxes.indexOf(from);
    if (at < 0)
        return;
    qsizetype to = at;
    switch (key) {
    case BoxKey::Previous:
        to = std::max<qsizetype>(at - 1, 0);
        break;
    case BoxKey::Next:
        // Clamped at the end: in a row of 10, Next from index 9 gives min(10, 9) = 9, which equals
        // at, so no focus is set.
        to = std::min<qsizetype>(at + 1, m_boxes.size() - 1);
        break;
    case BoxKey::First:
        to = 0;
        break;
    case BoxKey::Last:
        to = m_boxes.size() - 1;
        break;
    default:
        return;
    }
    if (to != at)
        m_boxes[to]->setFocus(Qt::OtherFocusReason);
}
