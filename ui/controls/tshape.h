// SPDX-License-Identifier: MIT
// A filled rounded rectangle with an optional dotted outline and a hover
// hint: one palette box. It stays out of the Tab cycle and the mouse never
// focuses it, but the keyboard reaches it (controls/boxkeys.h): then it
// draws a focus ring, shows its hint with the keys in a tooltip, and tells
// the window what each key asks for. A screen reader finds it as a push
// button named after its hint, whose actions are those keys.
#pragma once

#include "color/colorcodes.h"
#include "controls/autodrag.h"
#include "controls/boxkeys.h"

#include <QWidget>

enum class TPenStyle { psClear, psDot };

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    TColor BrushColor() const { return m_brushColor; }
    void SetBrushColor(TColor colour);
    TPenStyle PenStyle() const { return m_penStyle; }
    void SetPenStyle(TPenStyle style);
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int width);
    // The label, shown as the tooltip on hover: as plain text whatever it
    // holds, and shortened to kMaxTooltipHint characters; the hint itself
    // stays whole.
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);

    // A real hint is a colour code and a name of a few words; beyond this a
    // tooltip would only cover the screen and take long to lay out.
    static constexpr qsizetype kMaxTooltipHint = 200;
    // The text the tooltip shows for a hint.
    static QString TooltipText(const QString& hint);

    // The tooltip of a box that the keyboard has reached: the hint and what
    // the keys do.
    static QString KeyboardTooltipText(const QString& hint);
    // Asks the window for what a key asks for; a screen reader's actions
    // come this way too.
    void RequestKey(BoxKey command) { emit keyCommand(command); }

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void keyCommand(BoxKey command);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab leave the row instead of walking Qt's focus chain,
    // which the boxes are not part of.
    bool focusNextPrevChild(bool next) override;

private:
    void showKeyboardTooltip();

    TColor m_brushColor = 0xFFFFFF;
    TPenStyle m_penStyle = TPenStyle::psClear;
    int m_penWidth = 2;
    QString m_hint;
    AutoDrag m_drag;
    // Qt hides a tooltip at any key's release, and the release of the key
    // that brought the focus here comes after the focus.
    bool m_tooltipOnRelease = false;
};
