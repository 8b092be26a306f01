// SPDX-License-Identifier: MIT
// A label that opens something, as the About window's homepage line does.
// It looks like a link by its colour only, yet the keyboard reaches it with
// Tab, where it shows the focus rectangle, and opens it with Enter or Space;
// a screen reader hears a link and can press it. Its focus policy is the
// window's to give (Tab only, so that a click leaves the focus where it was),
// after the label's text set-up, which takes the focus away from a label.
#pragma once

#include <QLabel>

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    // What Enter, Space and a screen reader's press do.
    void activate() { emit activated(); }

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
