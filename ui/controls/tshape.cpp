// SPDX-License-Identifier: MIT
#include "controls/tshape.h"

#include "bridge/qtbridge.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

namespace {
// Qt would report a widget of its own class as a bare container, which
// readers skip. A push button is what the box is to the keyboard: pressed,
// it makes its colour current; its dotted mark is its selection.
class BoxAccessible : public QAccessibleWidget {
public:
    explicit BoxAccessible(TShape* box) : QAccessibleWidget(box, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Out of the Tab cycle, yet F6 and the arrows focus it.
        state.focusable = true;
        state.selectable = true;
        state.selected = box()->PenStyle() == TPenStyle::psDot;
        return state;
    }
    QStringList actionNames() const override
    {
        return {pressAction(), showMenuAction(), setFocusAction()};
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction())
            return {QStringLiteral("Return")};
        if (action == showMenuAction())
            return {QStringLiteral("Shift+F10")};
        return {};
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            box()->RequestKey(BoxKey::Take);
        else if (action == showMenuAction())
            box()->RequestKey(BoxKey::Menu);
        else if (action == setFocusAction())
            box()->setFocus(Qt::OtherFocusReason);
    }

private:
    TShape* box() const { return static_cast<TShape*>(widget()); }
};

QAccessibleInterface* boxAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TShape") && object && object->isWidgetType())
        return new BoxAccessible(static_cast<TShape*>(object));
    return nullptr;
}
} // namespace

TShape::TShape(QWidget* parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(boxAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Neither Tab nor a click focuses a box; only its row's keys do.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(QStringLiteral("Colour box. ") +
                             BoxKeysHelp().join(QStringLiteral(". ")) +
                             QStringLiteral(". Or drag it onto the preview to make its colour "
                                            "current; right-click for its menu"));
}

void TShape::SetBrushColor(TColor colour)
{
    m_brushColor = colour;
    update();
}

void TShape::SetPenStyle(TPenStyle style)
{
    if (style == m_penStyle)
        return;
    m_penStyle = style;
    update();
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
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

QString TShape::KeyboardTooltipText(const QString& hint)
{
    const QString keys = BoxKeysHelp().join(QLatin1Char('\n'));
    return hint.isEmpty() ? keys : TooltipText(hint) + QLatin1Char('\n') + keys;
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
    if (hasFocus()) {
        // A ring inside the mark, light on a dark box and dark on a light
        // one, so that it shows on every colour.
        const QColor fill = ToQColor(m_brushColor);
        const bool dark = 0.30 * fill.red() + 0.59 * fill.green() + 0.11 * fill.blue() < 128;
        painter.setPen(QPen(dark ? Qt::white : Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
        painter.drawRoundedRect(ring, radius / 2, radius / 2);
    }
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

void TShape::keyPressEvent(QKeyEvent* event)
{
    const BoxKey command = BoxKeyFor(event->key(), event->modifiers());
    if (command == BoxKey::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    emit keyCommand(command);
}

void TShape::contextMenuEvent(QContextMenuEvent* event)
{
    // The Menu key arrives here first on X11 and Wayland, and then as a key
    // press, which goes to the menu by then open. A right press has opened
    // the menu already, from mousePressEvent.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    event->accept();
    emit keyCommand(BoxKey::Menu);
}

void TShape::showKeyboardTooltip()
{
    // Only the hover shows the hint otherwise; below the box, so that the
    // box itself and its ring stay in sight.
    QToolTip::showText(mapToGlobal(QPoint(0, height() + 2)),
                       Qt::convertFromPlainText(KeyboardTooltipText(m_hint), Qt::WhiteSpacePre),
                       this);
}

void TShape::keyReleaseEvent(QKeyEvent* event)
{
    if (m_tooltipOnRelease && !event->isAutoRepeat()) {
        m_tooltipOnRelease = false;
        showKeyboardTooltip();
    }
    QWidget::keyReleaseEvent(event);
}

void TShape::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    showKeyboardTooltip();
    m_tooltipOnRelease = true;
}

void TShape::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
    m_tooltipOnRelease = false;
    QToolTip::hideText();
}

bool TShape::focusNextPrevChild(bool)
{
    emit keyCommand(BoxKey::Leave);
    return true;
}
