// SPDX-License-Identifier: MIT
#include "platform/devicegeometry.h"

#include "x11/x11connection_p.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWindow>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The monitor that Qt made the screen of: Qt names a screen after its
// monitor and keeps the monitor's top-left corner in device pixels. A
// monitor of another name at that corner serves where the names differ.
std::optional<QRect> randrMonitorOf(xcb_connection_t* connection, xcb_window_t root,
                                    const QString& name, QPoint corner)
{
    // This pointer belongs to xcb's own cache for the connection and must not be freed, unlike the
    // replies below.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present)
        return std::nullopt;
    const auto monitors = xcbReply(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!monitors)
        return std::nullopt;
    std::optional<QRect> atCorner;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const QRect monitor(it.data->x, it.data->y, it.data->width, it.data->height);
        // The corner must match even for the right name; where mirrored monitors share a corner,
        // the name decides between them.
        if (monitor.topLeft() != corner || monitor.isEmpty())
            continue;
        const auto atom = xcbReply(xcb_get_atom_name_reply(
            connection, xcb_get_atom_name(connection, it.data->name), nullptr));
        const QString monitorName =
            atom ? QString::fromLatin1(xcb_get_atom_name_name(atom.get()),
                                       xcb_get_atom_name_name_length(atom.get()))
                 : QString();
        if (monitorName == name)
            return monitor;
        if (!atCorner)
            atCorner = monitor;
    }
    return atCorner;
}

// Keeps Qt from learning the exact device size of a window that it sizes
// one pixel longer: it would shrink the window to the logical size that
// rounds below the screen, and paint a pixel short of its edge.
class DeviceSizeKeeper final : public QObject, public QAbstractNativeEventFilter {
public:
    // winId() creates the native window if it does not exist yet. The id is read once, and as the
    // window's child the filter goes when the window does.
    DeviceSizeKeeper(QWindow& window, const QRect& device)
        : QObject(&window), m_window(static_cast<xcb_window_t>(window.winId())), m_device(device)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DeviceSizeKeeper() override
    {
        // A window can outlive the application object, and then there is nothing left to remove
        // the filter from.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, as window managers do with
        // ConfigureNotify; masking it catches those as well as the server's own.
        if ((event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        // True stops Qt from handling the event. At 1.75 a screen 1280 pixels wide gets a window
        // 732 logical pixels wide, 1281 device pixels to Qt; the notice saying 1280 is dropped
        // here, while one with another size passes.
        return configure->window == m_window && configure->width == m_device.width() &&
               configure->height == m_device.height();
    }

private:
    xcb_window_t m_window;
    QRect m_device;
};

// A screen's device rectangle, kept while the screen is as it was when
// the rectangle was asked for.
struct RememberedRect {
    // Compared as an address and never dereferenced, so it may outlast its screen; the other
    // fields help tell a new screen at the same address from the old one.
    const QScreen* screen;
    xcb_connection_t* connection;
    QString name;
    QRect logical;
    double ratio;
    // Part of the key because askScreenDeviceRect takes the whole root window only while there is
    // a single screen.
    qsizetype screens;
    QRect device;

    bool holds(const QScreen& s, xcb_connection_t* c) const
    {
        return screen == &s && connection == c && name == s.name() && logical == s.geometry() &&
               ratio == s.devicePixelRatio() && screens == QGuiApplication::screens().size();
    }
};

struct Remembered {
    std::vector<RememberedRect> rects;
    // Whatever Qt says of the screens ends what is kept; owned by the
    // application object.
    QPointer<QObject> watch;
};

Remembered& remembered()
{
    static Remembered r;
    return r;
}

// Tries the sources from exact to estimated: the RandR monitor, the root window's size, then Qt's
// scaled size. On X11 each call asks the server afresh, which the remembered rectangles avoid.
QRect askScreenDeviceRect(const QScreen& screen)
{
    const QRect logical = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    if (xcb_connection_t* connection = x11Connection()) {
        if (const xcb_screen_t* root = x11DisplayScreen(connection)) {
            if (const auto monitor =
                    randrMonitorOf(connection, root->root, screen.name(), logical.topLeft()))
                return *monitor;
            // A screen alone is the whole root window.
            if (QGuiApplication::screens().size() == 1)
                return {0, 0, root->width_in_pixels, root->height_in_pixels};
        }
    }
    return {logical.topLeft(),
            QSize(deviceLength(logical.width(), ratio), deviceLength(logical.height(), ratio))};
}

} // namespace

int logicalLength(int deviceLength, double ratio)
{
    return static_cast<int>(std::lround(deviceLength / ratio));
}

int deviceLength(int logicalLength, double ratio)
{
    return static_cast<int>(std::lround(logicalLength * ratio));
}

QSize coveringLogicalSize(QSize device, double ratio)
{
    const auto covering = [ratio](int length) {
        // The floor starts at or below the answer and the loop climbs until the rounded size
        // covers: 1280 / 1.75 starts at 731, which scales to 1279, so 732 is taken with 1281. 800
        // / 1.75 starts at 457, which already scales to 800.
        int logical = static_cast<int>(std::floor(length / ratio));
        while (deviceLength(logical, ratio) < length)
            ++logical;
        return logical;
    };
    return {covering(device.width()), covering(device.height())};
}

QRect screenDeviceRect(const QScreen& screen)
{
    xcb_connection_t* connection = x11Connection();
    for (const RememberedRect& kept : remembered().rects)
        if (kept.holds(screen, connection))
            return kept.device;
    // A miss is answered but not stored; only rememberScreenDeviceRects fills the list.
    return askScreenDeviceRect(screen);
}

void rememberScreenDeviceRects()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    Remembered& r = remembered();
    // Made once per application object: the QPointer turns null when the application deletes its
    // child, so a later application gets new connections.
    if (!r.watch) {
        QObject* watch = new QObject(app);
        r.watch = watch;
        const auto watchScreen = [watch](QScreen* screen) {
            QObject::connect(screen, &QScreen::geometryChanged, watch, &forgetScreenDeviceRects);
        };
        QObject::connect(app, &QGuiApplication::screenAdded, watch, [watchScreen](QScreen* screen) {
            forgetScreenDeviceRects();
            watchScreen(screen);
        });
        QObject::connect(app, &QGuiApplication::screenRemoved, watch, &forgetScreenDeviceRects);
        QObject::connect(app, &QGuiApplication::primaryScreenChanged, watch,
                         &forgetScreenDeviceRects);
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
    }
    xcb_connection_t* connection = x11Connection();
    for (QScreen* screen : QGuiApplication::screens()) {
        bool kept = false;
        for (const RememberedRect& rect : r.rects)
            kept = kept || rect.holds(*screen, connection);
        if (!kept)
            r.rects.push_back({screen, connection, screen->name(), screen->geometry(),
                               screen->devicePixelRatio(), QGuiApplication::screens().size(),
                               askScreenDeviceRect(*screen)});
    }
}

void forgetScreenDeviceRects()
{
    // The watch object stays, so the next remembering does not connect the signals a second time.
    remembered().rects.clear();
}

QRect coveringLogicalGeometry(const QScreen& screen)
{
    return {screen.geometry().topLeft(),
            coveringLogicalSize(screenDeviceRect(screen).size(), screen.devicePixelRatio())};
}

bool placeOnDevicePixels(QWindow& window, const QRect& device)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || device.isEmpty())
        return false;
    // Installed before the request goes out, so that the filter is in place when the
    // ConfigureNotify answering it arrives.
    new DeviceSizeKeeper(window, device); // owned by the window
    // The values must follow the mask bits from low to high: x, y, width, height. A negative
    // corner keeps its bit pattern through the cast, and the server reads it back as signed.
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(device.x()), static_cast<std::uint32_t>(device.y()),
        static_cast<std::uint32_t>(device.width()), static_cast<std::uint32_t>(device.height())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // xcb buffers requests, so without the flush this one could wait until something else is sent.
    // The true below does not say that the server or window manager followed it.
    xcb_flush(connection);
    return true;
}
