// SPDX-License-Identifier: MIT
#include "platform/x11shmcapture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// One block of memory that the program and the server both map. It has no
// name in any namespace, so nothing is left behind if either side dies.
struct StillSegment {
    xcb_connection_t* connection;
    xcb_shm_seg_t id;
    void* address;
    std::size_t bytes;
};

// Memory attached for the next grab, with the server's copy into it still
// under way; neither answer has been read yet.
struct PreparedSegment {
    StillSegment* segment;
    xcb_void_cookie_t attach;
    unsigned warmUp;
};

namespace {

constexpr std::uint8_t kDepth = 24;

xcb_connection_t* appConnection()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

// Memory shared with the server only works where both run on one machine,
// and a file descriptor can only be passed over a local socket: anything
// else (a display reached over TCP, or through ssh) falls back to Qt.
bool localConnection(xcb_connection_t* connection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = xcb_get_file_descriptor(connection);
    return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// The screen of DISPLAY, which is the one Qt opened.
const xcb_screen_t* displayScreen(xcb_connection_t* connection)
{
    char* host = nullptr;
    int display = 0;
    int number = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &number))
        number = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem; --number, xcb_screen_next(&it)) {
        if (number == 0)
            return it.data;
    }
    return nullptr;
}

// The pixels come as they lie in the server's memory: they are the
// program's Format_RGB32 only for 24-bit true colour, 32 bits a pixel,
// in the host's byte order.
bool rgb32Layout(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                               ? XCB_IMAGE_ORDER_LSB_FIRST
                               : XCB_IMAGE_ORDER_MSB_FIRST;
    if (screen.root_depth != kDepth || setup->image_byte_order != hostOrder)
        return false;
    bool bits32 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == kDepth)
            bits32 = it.data->bits_per_pixel == 32;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto it = xcb_depth_visuals_iterator(depths.data); it.rem; xcb_visualtype_next(&it)) {
            const xcb_visualtype_t& visual = *it.data;
            if (visual.visual_id == screen.root_visual)
                return bits32 && visual._class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 &&
                       visual.blue_mask == 0xFF;
        }
    }
    return false;
}

// The segments of the still images alive now, so that an image can be
// shown from the memory it wraps. GUI thread only.
std::vector<StillSegment*>& liveSegments()
{
    static std::vector<StillSegment*> segments;
    return segments;
}

void releaseSegment(void* info)
{
    auto* segment = static_cast<StillSegment*>(info);
    auto& live = liveSegments();
    live.erase(std::remove(live.begin(), live.end(), segment), live.end());
    // After the application object has gone, so has its connection, and
    // with it the server's mapping.
    if (appConnection() == segment->connection) {
        xcb_shm_detach(segment->connection, segment->id);
        xcb_flush(segment->connection);
    }
    munmap(segment->address, segment->bytes);
    delete segment;
}

StillSegment* segmentOf(const QImage& image)
{
    for (StillSegment* segment : liveSegments()) {
        if (segment->address == image.constBits() &&
            static_cast<std::size_t>(image.sizeInBytes()) == segment->bytes)
            return segment;
    }
    return nullptr;
}

// The overlay's background in the server: a pixmap over the still image's
// own shared memory where the server allows it, else a copy made there.
class X11StillBackground final : public StillBackground {
public:
    X11StillBackground(xcb_connection_t* connection, xcb_window_t window, xcb_pixmap_t pixmap,
                       xcb_gcontext_t gc)
        : m_connection(connection), m_window(window), m_pixmap(pixmap), m_gc(gc)
    {
    }

    ~X11StillBackground() override
    {
        // The window keeps its background until it goes; the pixmap's name
        // is freed now, and with the window the server frees the rest.
        if (appConnection() != m_connection)
            return;
        xcb_free_gc(m_connection, m_gc);
        xcb_free_pixmap(m_connection, m_pixmap);
        xcb_flush(m_connection);
    }

    void showPatch(const QRect& previous, const QImage& patch, QPoint at) override
    {
        if (!previous.isEmpty())
            xcb_clear_area(m_connection, 0, m_window, static_cast<std::int16_t>(previous.x()),
                           static_cast<std::int16_t>(previous.y()),
                           static_cast<std::uint16_t>(previous.width()),
                           static_cast<std::uint16_t>(previous.height()));
        if (!patch.isNull()) {
            const QImage pixels = patch.format() == QImage::Format_RGB32
                                      ? patch
                                      : patch.convertToFormat(QImage::Format_RGB32);
            // A patch is the preview, 50 x 50 pixels: 10 KB go in one request.
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc,
                          static_cast<std::uint16_t>(pixels.width()),
                          static_cast<std::uint16_t>(pixels.height()),
                          static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()), 0,
                          kDepth, static_cast<std::uint32_t>(pixels.sizeInBytes()),
                          pixels.constBits());
        }
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_pixmap_t m_pixmap;
    xcb_gcontext_t m_gc;
};

} // namespace

QRect primaryScreenDeviceRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screenDeviceRect(*screen) : QRect();
}

QRect screenDeviceRect(const QScreen& screen)
{
    // A screen alone is the whole root window, whose size the server
    // knows exactly; Qt's logical size, rounded, may be a pixel short.
    xcb_connection_t* connection = appConnection();
    if (connection && QGuiApplication::screens().size() == 1) {
        if (const xcb_screen_t* root = displayScreen(connection))
            return {0, 0, root->width_in_pixels, root->height_in_pixels};
    }
    const QRect logical = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    return {logical.topLeft(),
            QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio))};
}

const X11ShmCapture::Server* X11ShmCapture::server()
{
    xcb_connection_t* connection = appConnection();
    if (m_server && m_server->connection == connection)
        return connection ? &*m_server : nullptr;
    m_server = Server{};
    if (!connection || xcb_connection_has_error(connection) || !localConnection(connection))
        return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present)
        return nullptr;
    const auto version =
        reply(xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 2) ||
        version->major_version < 1)
        return nullptr;
    const xcb_screen_t* screen = displayScreen(connection);
    if (!screen || !rgb32Layout(connection, *screen))
        return nullptr;
    m_server->connection = connection;
    m_server->root = screen->root;
    m_server->rootVisual = screen->root_visual;
    m_server->sharedPixmaps =
        version->shared_pixmaps && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    return &*m_server;
}

bool X11ShmCapture::sharesMemory()
{
    return server() != nullptr;
}

bool X11ShmCapture::showsStillImages()
{
    return sharesMemory();
}

QImage X11ShmCapture::grabPrimaryScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? grabScreens({screen}).value(0) : QImage();
}

QList<QImage> X11ShmCapture::grabScreens(const QList<QScreen*>& screens)
{
    QList<QImage> pictures;
    for (QScreen* screen : screens) {
        const QImage still = grabRoot(screenDeviceRect(*screen));
        pictures.append(still.isNull() ? qtScreenGrab()->grabScreens({screen}).value(0) : still);
    }
    return pictures;
}

namespace {

// New memory attached by the server; the attach is not yet checked.
StillSegment* attachSegment(xcb_connection_t* c, std::size_t bytes, xcb_void_cookie_t& attach)
{
    const int fd = memfd_create("huelark-still", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* address = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // The request takes the descriptor and closes it once sent: from then
    // on the memory lives exactly as long as the two mappings.
    const xcb_shm_seg_t id = xcb_generate_id(c);
    attach = xcb_shm_attach_fd_checked(c, id, fd, 0);
    return new StillSegment{c, id, address, bytes};
}

// Memory whose attach failed: the server holds nothing of it.
void forgetSegment(StillSegment* segment)
{
    munmap(segment->address, segment->bytes);
    delete segment;
}

xcb_shm_get_image_cookie_t getImage(const StillSegment& segment, xcb_window_t root,
                                    const QRect& rect)
{
    return xcb_shm_get_image(
        segment.connection, root, static_cast<std::int16_t>(rect.x()),
        static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
        static_cast<std::uint16_t>(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.id, 0);
}

std::size_t bytesFor(const QRect& rect)
{
    return static_cast<std::size_t>(rect.width()) * 4 * static_cast<std::size_t>(rect.height());
}

} // namespace

X11ShmCapture::X11ShmCapture() = default;

X11ShmCapture::~X11ShmCapture()
{
    dropPrepared();
}

void X11ShmCapture::prepare()
{
    dropPrepared();
    const Server* s = server();
    const QRect rect = primaryScreenDeviceRect();
    if (!s || rect.isEmpty())
        return;
    xcb_void_cookie_t attach{};
    StillSegment* segment = attachSegment(s->connection, bytesFor(rect), attach);
    if (!segment)
        return;
    const unsigned warmUp = getImage(*segment, s->root, rect).sequence;
    xcb_flush(s->connection);
    m_prepared.reset(new PreparedSegment{segment, attach, warmUp});
}

void X11ShmCapture::dropPrepared()
{
    if (!m_prepared)
        return;
    const std::unique_ptr<PreparedSegment> prepared = std::move(m_prepared);
    StillSegment* segment = prepared->segment;
    if (appConnection() != segment->connection) {
        forgetSegment(segment);
        return;
    }
    xcb_discard_reply(segment->connection, prepared->warmUp);
    if (const auto error = reply(xcb_request_check(segment->connection, prepared->attach))) {
        forgetSegment(segment);
        return;
    }
    liveSegments().push_back(segment);
    releaseSegment(segment);
}

StillSegment* X11ShmCapture::segmentFor(const Server& s, std::size_t bytes)
{
    xcb_connection_t* c = s.connection;
    StillSegment* segment = nullptr;
    xcb_void_cookie_t attach{};
    if (m_prepared && m_prepared->segment->bytes == bytes && m_prepared->segment->connection == c) {
        const std::unique_ptr<PreparedSegment> prepared = std::move(m_prepared);
        // The copy into it was only there to bring the pages in.
        xcb_discard_reply(c, prepared->warmUp);
        segment = prepared->segment;
        attach = prepared->attach;
    } else {
        dropPrepared();
        segment = attachSegment(c, bytes, attach);
        if (!segment)
            return nullptr;
    }
    if (const auto error = reply(xcb_request_check(c, attach))) {
        forgetSegment(segment);
        return nullptr;
    }
    liveSegments().push_back(segment);
    return segment;
}

QImage X11ShmCapture::grabRoot(const QRect& deviceRect)
{
    const Server* s = server();
    if (!s || deviceRect.isEmpty())
        return {};
    xcb_connection_t* c = s->connection;
    const auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, s->root), nullptr));
    if (!geometry || !QRect(0, 0, geometry->width, geometry->height).contains(deviceRect))
        return {};

    const std::size_t bytes = bytesFor(deviceRect);
    StillSegment* segment = segmentFor(*s, bytes);
    if (!segment)
        return {};
    const auto image =
        reply(xcb_shm_get_image_reply(c, getImage(*segment, s->root, deviceRect), nullptr));
    if (!image || image->depth != kDepth || image->size != bytes) {
        releaseSegment(segment);
        return {};
    }
    return QImage(static_cast<uchar*>(segment->address), deviceRect.width(), deviceRect.height(),
                  static_cast<qsizetype>(deviceRect.width()) * 4, QImage::Format_RGB32,
                  &releaseSegment, segment);
}

std::unique_ptr<StillBackground> X11ShmCapture::stillBackground(const QImage& still,
                                                                QWindow* window)
{
    const Server* s = server();
    StillSegment* segment = s ? segmentOf(still) : nullptr;
    if (!segment || !window || segment->connection != s->connection)
        return nullptr;
    xcb_connection_t* c = s->connection;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The background must match the window pixel for pixel: same size,
    // same depth and the root's visual, whose pixels the image holds.
    const auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    const auto attributes =
        reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!geometry || !attributes || geometry->depth != kDepth ||
        attributes->visual != s->rootVisual || geometry->width != still.width() ||
        geometry->height != still.height())
        return nullptr;

    const auto width = static_cast<std::uint16_t>(still.width());
    const auto height = static_cast<std::uint16_t>(still.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    if (s->sharedPixmaps) {
        xcb_shm_create_pixmap(c, pixmap, id, width, height, kDepth, segment->id, 0);
        xcb_create_gc(c, gc, id, 0, nullptr);
    } else {
        xcb_create_pixmap(c, kDepth, pixmap, id, width, height);
        xcb_create_gc(c, gc, id, 0, nullptr);
        xcb_shm_put_image(c, pixmap, gc, width, height, 0, 0, width, height, 0, 0, kDepth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment->id, 0);
    }
    const std::uint32_t background = pixmap;
    const auto check = reply(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, id, XCB_CW_BACK_PIXMAP, &background)));
    if (check) {
        xcb_free_gc(c, gc);
        xcb_free_pixmap(c, pixmap);
        return nullptr;
    }
    return std::make_unique<X11StillBackground>(c, id, pixmap, gc);
}
