// SPDX-License-Identifier: MIT
#include "controls/tshape.h"

#include "bridge/qtbridge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

TShape::TShape(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The box never takes the focus, so a screen reader has only this to go on.
    setAccessibleDescription(QStringLiteral("Colour box: drag it onto the preview to make its "
                                            "colour current; right-click for its menu"));
}

void TShape::SetBrushColor(TColor colour)
{
    m_brushColor = colour;
    update();
}

void TShape::SetPenStyle(TPenStyle style)
{
    m_penStyle = style;
    update();
}

void TShape::SetPenWidth(int width)
{
    m_penWidth = width;
    update();
}

void TShape::SetHint(const QString& hint)
{
    m_hint = hint;
    setToolTip(hint);
    // The hint names the colour ("#FF6600 Orange"); a box without one is
    // still named, by its own name.
    setAccessibleName(hint.isEmpty() ? objectName() : hint);
}

QString TShape::TooltipText(const QString& hint)
{
    if (hint.size() <= kMaxTooltipHint)
        return hint;
    qsizetype cut = kMaxTooltipHint;
    // Never half a character: a cut between the two halves of a surrogate
    // pair would show a broken glyph.
    if (hint.at(cut - 1).isHighSurrogate())
        --cut;
    return hint.left(cut) + QChar(0x2026);
}

bool TShape::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // Qt would guess whether the hint is rich text and then show "<b>" as
    // bold or load the file an "<img>" names; escaped, it shows as typed.
    const auto* help = static_cast<QHelpEvent*>(event);
    if (m_hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(),
                           Qt::convertFromPlainText(TooltipText(m_hint), Qt::WhiteSpacePre), this);
    return true;
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_penStyle == TPenStyle::psClear ? 0.0 : m_penWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = std::min(width(), height()) / 4.0;
    if (m_penStyle == TPenStyle::psClear)
        painter.setPen(Qt::NoPen);
    else
        painter.setPen(QPen(Qt::black, m_penWidth, Qt::DotLine));
    painter.setBrush(ToQColor(m_brushColor));
    painter.drawRoundedRect(box, radius, radius);
}

void TShape::mousePressEvent(QMouseEvent* event)
{
    // The press handler runs before any drag can start.
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    m_drag.press(event);
}

void TShape::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event, ToQColor(m_brushColor));
}
