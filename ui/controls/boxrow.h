// SPDX-License-Identifier: MIT
// The palette boxes as one row for the keyboard, outside the designed Tab
// cycle: F6 (or Shift+F6) anywhere in the window moves the focus into the
// row, to the box that was current there last, and out again to the control
// it came from. Inside, the arrows, Home and End move along the row; the
// keys of one box are the window's (controls/boxkeys.h).
#pragma once

#include "controls/boxkeys.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

class BoxRow : public QObject {
public:
    // Leaving goes to `fallback` when the row was entered from nowhere,
    // such as by a screen reader's focus action in a window without focus.
    BoxRow(QWidget& window, QList<QWidget*> boxes, QWidget& fallback);

    // The box that F6 goes to next: the first at the start, then the box
    // focused or marked last.
    void SetCurrent(QWidget* box);
    QWidget* Current() const { return m_current; }
    void Enter();
    void Leave();
    // Moves the focus from `from` for Previous, Next, First or Last.
    void Move(QWidget* from, BoxKey key);

private:
    void focusChanged(QWidget* old, QWidget* now);
    bool inRow(const QWidget* widget) const;

    QWidget& m_window;
    QList<QWidget*> m_boxes;
    QWidget& m_fallback;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_returnTo;
};
