// SPDX-License-Identifier: MIT
#include "uabout/linklabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {
// Gives a label the keyboard and screen reader behaviour of a link. Key presses and a screen
// reader's press both end in activate(), which emits activated(); what then opens is up to the
// connected slot. The LinkLabel constructor installs linkFactory, through which Qt obtains a
// LinkAccessible for the label.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    // Named by its text, as any label; a plain widget would take its
    // caption's text, which the caption already says.
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        return static_cast<LinkLabel*>(widget())->text();
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<LinkLabel*>(widget())->activate();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Qt tries the class names up an object's inheritance chain, so subclasses of LinkLabel match too;
// null leaves the object to other factories.
QAccessibleInterface* linkFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("LinkLabel"))
        return nullptr;
    return new LinkAccessible(static_cast<LinkLabel*>(object));
}
} // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    // A local static is initialised once, so later labels do not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(linkFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Repeats from a held key are accepted but ignored, so one press opens the link once.
        if (!event->isAutoRepeat())
            activate();
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Around the text, not the whole designed width.
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    // One pixel wider than the text on each side, then clipped: text starting at x 0 would put the
    // frame at -1, outside the label.
    option.rect =
        style()
            ->itemTextRect(fontMetrics(), contentsRect(), int(alignment()), isEnabled(), text())
            .adjusted(-1, 0, 1, 0)
            .intersected(rect());
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
