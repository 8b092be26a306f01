// SPDX-License-Identifier: MIT
// A filled rounded rectangle with an optional dotted outline and a hover
// hint: one palette box.
#pragma once

#include "color/colorcodes.h"
#include "controls/autodrag.h"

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

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TColor m_brushColor = 0xFFFFFF;
    TPenStyle m_penStyle = TPenStyle::psClear;
    int m_penWidth = 2;
    QString m_hint;
    AutoDrag m_drag;
};
