// SPDX-License-Identifier: MIT
#include "capture/x11/x11shmcapture_p.h"

#include "capture/x11/sharedmemorywarmup_p.h"
#include "platform/devicegeometry.h"
#include "x11/x11connection_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kDepth = 24;

} // namespace

// One block of memory that the program and the server both map. It has no
// name in any namespace, so nothing is left behind if either side dies;
// the server's mapping goes with the object, the program's too.
class SharedSegment {
public:
    // New memory, with the server's attach sent but not yet checked
    // (attached()); null when the memory cannot be had. Memory made
    // `inAdvance` gets its pages later, from warmUp.
    static std::shared_ptr<SharedSegment> create(xcb_connection_t* connection, std::size_t bytes,
                                                 bool inAdvance)
    {
        const int fd = memfd_create("huelark-still", MFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        void* address = MAP_FAILED;
        if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
            // The pages are given to the file at once, in one call, rather
            // than one fault at a time while the server copies into them;
            // where the system cannot, the faults do it as before.
            if (!inAdvance)
                (void)fallocate(fd, 0, 0, static_cast<off_t>(bytes));
            address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        }
        if (address == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        // The request takes the descriptor and closes it once sent: from
        // then on the memory lives exactly as long as the two mappings.
        const xcb_shm_seg_t id = xcb_generate_id(connection);
        const xcb_void_cookie_t attach = xcb_shm_attach_fd_checked(connection, id, fd, 0);
        return std::make_shared<SharedSegment>(connection, id, address, bytes, attach);
    }

    // Takes over memory mapped at address whose attach has been sent.
    SharedSegment(xcb_connection_t* connection, xcb_shm_seg_t id, void* address, std::size_t bytes,
                  xcb_void_cookie_t attach)
        : m_connection(connection), m_id(id), m_address(address), m_bytes(bytes), m_attach(attach)
    {
    }

    ~SharedSegment()
    {
        // Nothing more is asked of the server about this memory.
        stopWarmUp();
        m_warmUp.reset();
        // After the application object has gone, so has its connection,
        // and with it the server's mapping.
        if (x11Connection() == m_connection && attached()) {
            xcb_shm_detach(m_connection, m_id);
            xcb_flush(m_connection);
        }
        munmap(m_address, m_bytes);
    }
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    // Waits for the server's answer to the attach, once.
    bool attached()
    {
        if (m_attached == Attach::Pending)
            m_attached =
                xcbReply(xcb_request_check(m_connection, m_attach)) ? Attach::Failed : Attach::Done;
        return m_attached == Attach::Done;
    }

    // Brings the pages in on a thread of their own (both sides' mappings,
    // the server's with the copy that `askCopy` asks for), so that the
    // grab that takes this memory need not fault them in; nothing was
    // written to the memory yet.
    void warmUp(std::function<unsigned()> askCopy)
    {
        m_warmUp = std::make_unique<SharedMemoryWarmUp>();
        m_warmUp->start(m_address, m_bytes, std::move(askCopy));
    }
    // No warm-up copy is asked for from now on, and the answer to one
    // already asked is dropped.
    void stopWarmUp()
    {
        if (!m_warmUp)
            return;
        const std::optional<unsigned> asked = m_warmUp->cancel();
        if (asked && x11Connection() == m_connection)
            xcb_discard_reply(m_connection, *asked);
    }

    xcb_connection_t* connection() const { return m_connection; }
    xcb_shm_seg_t id() const { return m_id; }
    void* address() const { return m_address; }
    std::size_t bytes() const { return m_bytes; }

private:
    enum class Attach { Pending, Done, Failed };

    xcb_connection_t* m_connection;
    xcb_shm_seg_t m_id;
    void* m_address;
    std::size_t m_bytes;
    xcb_void_cookie_t m_attach;
    Attach m_attached = Attach::Pending;
    std::unique_ptr<SharedMemoryWarmUp> m_warmUp;
};

// Memory attached for the next grab, with its pages and the server's copy
// into it still under way; the copy's answer is never waited for.
class PreparedSegment {
public:
    // `rect` is the root window's rectangle it was made for, which was
    // on the root window then.
    PreparedSegment(std::shared_ptr<SharedSegment> segment, const QRect& rect)
        : m_segment(std::move(segment)), m_rect(rect)
    {
    }
    ~PreparedSegment()
    {
        if (m_segment)
            m_segment->stopWarmUp();
    }
    PreparedSegment(const PreparedSegment&) = delete;
    PreparedSegment& operator=(const PreparedSegment&) = delete;

    const SharedSegment& segment() const { return *m_segment; }
    const std::shared_ptr<SharedSegment>& shared() const { return m_segment; }
    const QRect& rect() const { return m_rect; }
    // A grab that comes before the warm-up copy was asked for overtakes
    // it: its own copy brings the server's pages in.
    std::shared_ptr<SharedSegment> take()
    {
        m_segment->stopWarmUp();
        return std::move(m_segment);
    }

private:
    std::shared_ptr<SharedSegment> m_segment;
    QRect m_rect;
};

namespace {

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
        if (x11Connection() != m_connection)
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

const X11ShmCapture::Server* X11ShmCapture::server()
{
    xcb_connection_t* connection = x11Connection();
    if (m_server && m_server->connection == connection)
        return connection ? &*m_server : nullptr;
    m_server = Server{};
    if (!connection || xcb_connection_has_error(connection) || !localConnection(connection))
        return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present)
        return nullptr;
    const auto version = xcbReply(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 2) ||
        version->major_version < 1)
        return nullptr;
    const xcb_screen_t* screen = x11DisplayScreen(connection);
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

ServerStillImages* X11ShmCapture::serverStillImages()
{
    return sharesMemory() ? this : nullptr;
}

QList<QImage> X11ShmCapture::grabScreens(const QList<QScreen*>& screens)
{
    // Every copy is asked for before the first answer is waited for: the
    // server makes them one after the other, with no round trip between.
    std::vector<std::optional<AskedGrab>> asked;
    for (QScreen* screen : screens)
        asked.push_back(askGrab(screenDeviceRect(*screen)));
    if (const Server* s = server())
        xcb_flush(s->connection);
    QList<QImage> pictures;
    for (int i = 0; i < screens.size(); ++i) {
        const QImage still = asked[i] ? takeGrab(*asked[i]) : QImage();
        pictures.append(still.isNull() ? m_fallback.grabScreens({screens[i]}).value(0) : still);
    }
    dropUntaken();
    return pictures;
}

namespace {

xcb_shm_get_image_cookie_t getImage(const SharedSegment& segment, xcb_window_t root,
                                    const QRect& rect)
{
    return xcb_shm_get_image(
        segment.connection(), root, static_cast<std::int16_t>(rect.x()),
        static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
        static_cast<std::uint16_t>(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.id(), 0);
}

std::size_t bytesFor(const QRect& rect)
{
    return static_cast<std::size_t>(rect.width()) * 4 * static_cast<std::size_t>(rect.height());
}

// Every screen, the primary one first, as a sniff takes them.
QList<QScreen*> preparedScreens()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    return screens;
}

// Where a window lies on the root window, in device pixels; both
// questions are answered in one round trip.
QRect rootRectOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t id)
{
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(c, id);
    const xcb_translate_coordinates_cookie_t place = xcb_translate_coordinates(c, id, root, 0, 0);
    const auto geometry = xcbReply(xcb_get_geometry_reply(c, size, nullptr));
    const auto corner = xcbReply(xcb_translate_coordinates_reply(c, place, nullptr));
    if (!geometry || !corner)
        return {};
    return {corner->dst_x, corner->dst_y, geometry->width, geometry->height};
}

// An image's hold on its memory, given back by the image's clean-up.
void releaseHold(void* hold)
{
    std::unique_ptr<std::shared_ptr<SharedSegment>>(
        static_cast<std::shared_ptr<SharedSegment>*>(hold));
}

} // namespace

bool X11ShmCapture::onRoot(const Server& s, const QRect& deviceRect)
{
    xcb_connection_t* c = s.connection;
    const auto geometry = xcbReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, s.root), nullptr));
    return geometry && QRect(0, 0, geometry->width, geometry->height).contains(deviceRect);
}

X11ShmCapture::X11ShmCapture(ScreenCapture& fallback) : m_fallback(fallback) {}

X11ShmCapture::~X11ShmCapture()
{
    dropPreparedBackground();
}

void X11ShmCapture::prepare()
{
    dropPrepared();
    const Server* s = server();
    if (!s)
        return;
    // Every screen is copied on the click, each into memory of its own.
    std::vector<QRect> rects;
    QRect all;
    for (QScreen* screen : preparedScreens()) {
        const QRect rect = screenDeviceRect(*screen);
        if (!rect.isEmpty())
            rects.push_back(rect);
        all |= rect;
    }
    // The screens lie on the root window together or not at all, asked once.
    if (rects.empty() || !onRoot(*s, all))
        return;
    for (const QRect& rect : rects) {
        std::shared_ptr<SharedSegment> segment =
            SharedSegment::create(s->connection, bytesFor(rect), true);
        if (!segment)
            break;
        // The thread ends before the memory goes.
        segment->warmUp([memory = segment.get(), root = s->root, rect] {
            const unsigned asked = getImage(*memory, root, rect).sequence;
            xcb_flush(memory->connection());
            return asked;
        });
        m_prepared.push_back(std::make_unique<PreparedSegment>(std::move(segment), rect));
    }
    xcb_flush(s->connection);
}

void X11ShmCapture::dropPrepared()
{
    m_prepared.clear();
    dropPreparedBackground();
}

void X11ShmCapture::freePreparedBackground(const PreparedBackground& prepared)
{
    // The window keeps its background while it lives, as after a sniff;
    // a connection that has gone took both with it.
    if (x11Connection() != prepared.connection)
        return;
    xcb_free_gc(prepared.connection, prepared.gc);
    xcb_free_pixmap(prepared.connection, prepared.pixmap);
    xcb_flush(prepared.connection);
}

void X11ShmCapture::dropPreparedBackground()
{
    for (const PreparedBackground& prepared : std::exchange(m_preparedBackgrounds, {}))
        freePreparedBackground(prepared);
}

PreparedSegment* X11ShmCapture::preparedFor(const QRect& deviceRect,
                                            xcb_connection_t* connection) const
{
    PreparedSegment* sameSize = nullptr;
    for (const std::unique_ptr<PreparedSegment>& prepared : m_prepared) {
        if (prepared->segment().connection() != connection)
            continue;
        if (prepared->rect() == deviceRect)
            return prepared.get();
        if (!sameSize && prepared->segment().bytes() == bytesFor(deviceRect))
            sameSize = prepared.get();
    }
    return sameSize;
}

std::shared_ptr<SharedSegment> X11ShmCapture::segmentFor(const Server& s, const QRect& deviceRect)
{
    std::shared_ptr<SharedSegment> segment;
    if (PreparedSegment* prepared = preparedFor(deviceRect, s.connection)) {
        // The copy into it was only there to bring the pages in.
        segment = prepared->take();
        std::erase_if(m_prepared, [prepared](const std::unique_ptr<PreparedSegment>& p) {
            return p.get() == prepared;
        });
    } else {
        segment = SharedSegment::create(s.connection, bytesFor(deviceRect), false);
    }
    return segment;
}

void X11ShmCapture::dropUntaken()
{
    m_prepared.clear();
    // A background lives on only over memory that a still image holds.
    std::erase_if(m_preparedBackgrounds, [](const PreparedBackground& prepared) {
        if (!prepared.segment.expired())
            return false;
        freePreparedBackground(prepared);
        return true;
    });
}

std::optional<X11ShmCapture::PreparedBackground>
X11ShmCapture::takePreparedBackground(unsigned window)
{
    for (auto it = m_preparedBackgrounds.begin(); it != m_preparedBackgrounds.end(); ++it) {
        if (it->window == window) {
            const PreparedBackground prepared = *it;
            m_preparedBackgrounds.erase(it);
            return prepared;
        }
    }
    return std::nullopt;
}

QImage X11ShmCapture::grabRoot(const QRect& deviceRect)
{
    const std::optional<AskedGrab> asked = askGrab(deviceRect);
    return asked ? takeGrab(*asked) : QImage();
}

std::optional<X11ShmCapture::AskedGrab> X11ShmCapture::askGrab(const QRect& deviceRect)
{
    const Server* s = server();
    if (!s || deviceRect.isEmpty())
        return std::nullopt;
    xcb_connection_t* c = s->connection;
    // Memory made ready for this rectangle was made once it was known to
    // be on the root window: the click is spared the question.
    const PreparedSegment* ready = preparedFor(deviceRect, c);
    const bool prepared = ready && ready->rect() == deviceRect;
    if (!prepared && !onRoot(*s, deviceRect))
        return std::nullopt;

    std::shared_ptr<SharedSegment> segment = segmentFor(*s, deviceRect);
    if (!segment)
        return std::nullopt;
    const unsigned sequence = getImage(*segment, s->root, deviceRect).sequence;
    return AskedGrab{.segment = std::move(segment), .rect = deviceRect, .sequence = sequence};
}

QImage X11ShmCapture::takeGrab(const AskedGrab& asked)
{
    const std::shared_ptr<SharedSegment>& segment = asked.segment;
    const QRect& deviceRect = asked.rect;
    const std::size_t bytes = bytesFor(deviceRect);
    const auto image = xcbReply(xcb_shm_get_image_reply(
        segment->connection(), xcb_shm_get_image_cookie_t{asked.sequence}, nullptr));
    // The answer to the copy came after the attach's: asking for that
    // costs no further round trip.
    if (!image || !segment->attached() || image->depth != kDepth || image->size != bytes)
        return {};
    m_stills.erase(
        std::remove_if(m_stills.begin(), m_stills.end(),
                       [](const std::weak_ptr<SharedSegment>& still) { return still.expired(); }),
        m_stills.end());
    m_stills.push_back(segment);
    auto hold = std::make_unique<std::shared_ptr<SharedSegment>>(segment);
    return QImage(static_cast<uchar*>(segment->address()), deviceRect.width(), deviceRect.height(),
                  static_cast<qsizetype>(deviceRect.width()) * 4, QImage::Format_RGB32,
                  &releaseHold, hold.release());
}

std::shared_ptr<SharedSegment> X11ShmCapture::segmentOf(const QImage& image)
{
    for (const std::weak_ptr<SharedSegment>& still : m_stills) {
        std::shared_ptr<SharedSegment> segment = still.lock();
        if (segment && segment->address() == image.constBits() &&
            static_cast<std::size_t>(image.sizeInBytes()) == segment->bytes())
            return segment;
    }
    return nullptr;
}

namespace {

// The pixmap over `segment` that is the window's background, with the
// graphics context its patches are drawn with: both ids, or nothing where
// the window does not match the still image pixel for pixel (the same
// size, the same depth and the root's visual, whose pixels the image
// holds) or the server refuses.
std::optional<std::pair<xcb_pixmap_t, xcb_gcontext_t>>
makeBackground(xcb_connection_t* c, const SharedSegment& segment, bool sharedPixmap,
               unsigned rootVisual, xcb_window_t id, QSize size)
{
    // Both questions go out before either answer is waited for.
    const xcb_get_geometry_cookie_t asked = xcb_get_geometry(c, id);
    const xcb_get_window_attributes_cookie_t askedAttributes = xcb_get_window_attributes(c, id);
    const auto geometry = xcbReply(xcb_get_geometry_reply(c, asked, nullptr));
    const auto attributes = xcbReply(xcb_get_window_attributes_reply(c, askedAttributes, nullptr));
    if (!geometry || !attributes || geometry->depth != kDepth || attributes->visual != rootVisual ||
        geometry->width != size.width() || geometry->height != size.height())
        return std::nullopt;

    const auto width = static_cast<std::uint16_t>(size.width());
    const auto height = static_cast<std::uint16_t>(size.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    if (sharedPixmap) {
        xcb_shm_create_pixmap(c, pixmap, id, width, height, kDepth, segment.id(), 0);
        xcb_create_gc(c, gc, id, 0, nullptr);
    } else {
        xcb_create_pixmap(c, kDepth, pixmap, id, width, height);
        xcb_create_gc(c, gc, id, 0, nullptr);
        xcb_shm_put_image(c, pixmap, gc, width, height, 0, 0, width, height, 0, 0, kDepth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment.id(), 0);
    }
    const std::uint32_t background = pixmap;
    const auto check = xcbReply(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, id, XCB_CW_BACK_PIXMAP, &background)));
    if (check) {
        xcb_free_gc(c, gc);
        xcb_free_pixmap(c, pixmap);
        return std::nullopt;
    }
    return std::pair(pixmap, gc);
}

} // namespace

void X11ShmCapture::prepareBackground(QWindow& window)
{
    const Server* s = server();
    // A pixmap of its own would need the copy, which only the grab makes;
    // one over the memory shows whatever the memory holds when drawn.
    if (!s || !s->sharedPixmaps)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (const std::optional<PreparedBackground> before = takePreparedBackground(id))
        freePreparedBackground(*before);
    // The memory prepared for the screen the window covers, in device
    // pixels of the root window.
    const PreparedSegment* prepared =
        preparedFor(rootRectOf(s->connection, s->root, id), s->connection);
    if (!prepared)
        return;
    const QSize size = prepared->rect().size();
    if (const auto made =
            makeBackground(s->connection, prepared->segment(), true, s->rootVisual, id, size))
        m_preparedBackgrounds.push_back(PreparedBackground{.connection = s->connection,
                                                           .segment = prepared->shared(),
                                                           .window = id,
                                                           .pixmap = made->first,
                                                           .gc = made->second,
                                                           .size = size});
}

std::unique_ptr<StillBackground> X11ShmCapture::stillBackground(const QImage& still,
                                                                QWindow* window)
{
    const Server* s = server();
    const std::shared_ptr<SharedSegment> segment = s ? segmentOf(still) : nullptr;
    if (!segment || !window || segment->connection() != s->connection) {
        if (window)
            if (const auto prepared =
                    takePreparedBackground(static_cast<unsigned>(window->winId())))
                freePreparedBackground(*prepared);
        return nullptr;
    }
    xcb_connection_t* c = s->connection;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Made for this window over this memory before the grab: the server
    // shows what the grab copied into it.
    if (const std::optional<PreparedBackground> prepared = takePreparedBackground(id)) {
        if (prepared->connection == c && prepared->segment.lock() == segment &&
            prepared->size == still.size())
            return std::make_unique<X11StillBackground>(c, id, prepared->pixmap, prepared->gc);
        freePreparedBackground(*prepared);
    }
    const auto made =
        makeBackground(c, *segment, s->sharedPixmaps, s->rootVisual, id, still.size());
    if (!made)
        return nullptr;
    return std::make_unique<X11StillBackground>(c, id, made->first, made->second);
}
