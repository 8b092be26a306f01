// SPDX-License-Identifier: MIT
// The compositor's own pointer, driven by huelark_virtualpointer.
#include "realpointer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <optional>

namespace {

// The tool answers at once; the compositor may take a while when it is
// busy drawing two outputs in software.
constexpr int kAnswerMs = 10000;
constexpr int kRetryMs = 1000;

QString pointText(QPointF point)
{
    return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
}

} // namespace

RealPointer::RealPointer()
{
    const QString tool = qEnvironmentVariable("HUELARK_POINTER_TOOL");
    if (tool.isEmpty()) {
        m_error = QStringLiteral("HUELARK_POINTER_TOOL does not name the pointer tool");
        return;
    }
    QRect layout;
    for (const QScreen* screen : QGuiApplication::screens())
        layout |= screen->geometry();
    connect(&m_tool, &QProcess::readyReadStandardOutput, this, [this] {
        m_output += m_tool.readAllStandardOutput();
        for (qsizetype end = m_output.indexOf('\n'); end >= 0; end = m_output.indexOf('\n')) {
            const QByteArray line = m_output.left(end);
            m_output.remove(0, end + 1);
            ++m_answered;
            if (line != "ok" && m_refused.isEmpty())
                m_refused = QString::fromUtf8(line);
        }
    });
    m_tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_tool.start(tool, {QString::number(layout.x()), QString::number(layout.y()),
                        QString::number(layout.width()), QString::number(layout.height())});
    if (!m_tool.waitForStarted())
        m_error = QStringLiteral("cannot start %1").arg(tool);
}

RealPointer::~RealPointer()
{
    m_tool.closeWriteChannel();
    if (!m_tool.waitForFinished(5000))
        m_tool.kill();
}

QString RealPointer::send(const QString& command)
{
    if (!m_error.isEmpty())
        return m_error;
    m_tool.write(command.toUtf8() + '\n');
    const int number = ++m_sent;
    // Other input may be handled meanwhile, a sniff started by a click
    // among it, and that may send commands of its own: each waits for its
    // own answer.
    if (!QTest::qWaitFor([&] { return m_answered >= number; }, kAnswerMs))
        return QStringLiteral("no answer from the pointer tool to \"%1\"").arg(command);
    if (!m_refused.isEmpty())
        return QStringLiteral("the pointer tool: %1").arg(m_refused);
    return {};
}

QString RealPointer::move(QPointF layout)
{
    return send(QStringLiteral("move %1 %2").arg(layout.x()).arg(layout.y()));
}

QString RealPointer::moveTo(QPointF layout, QWindow* window, QPointF local)
{
    // A window that the compositor is only now putting on the screen is
    // told nothing of a move that came before: within the bound the move is
    // made again, from a quarter pixel beside.
    const auto told = [&] { return m_watch.window() == window && m_watch.position() == local; };
    const QDeadlineTimer bound(kAnswerMs);
    for (bool again = false; !bound.hasExpired(); again = true) {
        if (again) {
            if (const QString sent = move(layout + QPointF(0.25, 0)); !sent.isEmpty())
                return sent;
        }
        if (const QString sent = move(layout); !sent.isEmpty())
            return sent;
        if (QTest::qWaitFor(told, kRetryMs))
            return {};
    }
    return QStringLiteral("moved to %1 of the layout; expected %2 in %3, the client was told %4 "
                          "in %5")
        .arg(pointText(layout), pointText(local),
             window ? window->title() : QStringLiteral("no window"), pointText(m_watch.position()),
             m_watch.window() ? m_watch.window()->title() : QStringLiteral("no window"));
}

namespace {

// The node of sway's tree that shows the window of this process with the
// title, searched depth first.
std::optional<QJsonObject> findView(const QJsonObject& node, const QString& title)
{
    if (node.value(QStringLiteral("pid")).toInteger() == QCoreApplication::applicationPid() &&
        node.value(QStringLiteral("name")).toString() == title)
        return node;
    for (const QString& key : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")})
        for (const QJsonValue child : node.value(key).toArray())
            if (std::optional<QJsonObject> found = findView(child.toObject(), title))
                return found;
    return std::nullopt;
}

} // namespace

std::optional<QPointF> swayPointInside(QWidget& widget)
{
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!swaymsg.waitForFinished(10000))
        return std::nullopt;
    const QJsonObject tree = QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object();
    const std::optional<QJsonObject> view = findView(tree, widget.window()->windowTitle());
    if (!view)
        return std::nullopt;
    const QJsonObject rect = view->value(QStringLiteral("rect")).toObject();
    return QPointF(
        rect.value(QStringLiteral("x")).toInt() + rect.value(QStringLiteral("width")).toInt() / 2,
        rect.value(QStringLiteral("y")).toInt() + rect.value(QStringLiteral("height")).toInt() / 2);
}
