// SPDX-License-Identifier: MIT
#include "capture/wlroots/wlrscreencopy_p.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTransform>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// The memory of one copy: mapped while a picture wraps it. Its file stays
// open, so that a surface of the program's own can show the copy as it is.
struct Mapping {
    void* data = MAP_FAILED;
    std::size_t size = 0;
    int fd = -1;
    ~Mapping()
    {
        forget(this);
        if (data != MAP_FAILED)
            munmap(data, size);
        if (fd >= 0)
            close(fd);
    }

    // The mappings that pictures handed out wrap, by their first byte.
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static std::unordered_map<const void*, const Mapping*>& handedOut()
    {
        static std::unordered_map<const void*, const Mapping*> mappings;
        return mappings;
    }
    void handOut() const
    {
        const std::lock_guard<std::mutex> guard(lock());
        handedOut()[data] = this;
    }
    static void forget(const Mapping* mapping)
    {
        const std::lock_guard<std::mutex> guard(lock());
        const auto found = handedOut().find(mapping->data);
        if (found != handedOut().end() && found->second == mapping)
            handedOut().erase(found);
    }
};

// A buffer the compositor copies into, with the memory under it.
struct Buffer {
    wl_buffer* buffer = nullptr;
    std::unique_ptr<Mapping> memory;
    uint32_t format = 0;
    int width = 0;
    int height = 0;
    int stride = 0;

    ~Buffer()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
    }
    bool fits(uint32_t f, int w, int h, int s) const
    {
        return memory && f == format && w == width && h == height && s == stride;
    }
};

struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    QString name;
    int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    // A buffer as the compositor asks for this output, its memory already
    // resident, for the next copy.
    std::unique_ptr<Buffer> kept;

    ~Output()
    {
        kept.reset();
        if (xdg)
            zxdg_output_v1_destroy(xdg);
        if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output);
        else
            wl_output_destroy(output);
    }
};

struct Frame {
    enum class State { Waiting, Copying, Ready, Failed };
    struct ScreencopyConnection* connection = nullptr;
    Output* output = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    std::unique_ptr<Buffer> buffer;
    // Asked only to learn the output's buffer, which is then made and kept;
    // nothing is copied.
    bool probe = false;
    bool yInverted = false;
    int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    State state = State::Waiting;

    ~Frame()
    {
        buffer.reset();
        if (frame)
            zwlr_screencopy_frame_v1_destroy(frame);
    }
    bool settled() const { return state == State::Ready || state == State::Failed; }
};

} // namespace

// Everything of one connection, taken down in one place whatever happens:
// the frames first, then the outputs with their buffers, then the globals.
struct ScreencopyConnection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    zwlr_screencopy_manager_v1* manager = nullptr;
    zxdg_output_manager_v1* xdgManager = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    std::vector<std::unique_ptr<Frame>> frames;

    ~ScreencopyConnection()
    {
        frames.clear();
        outputs.clear();
        if (xdgManager)
            zxdg_output_manager_v1_destroy(xdgManager);
        if (manager)
            zwlr_screencopy_manager_v1_destroy(manager);
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
};

namespace {

// --- the outputs' descriptions: their names and orientation

void outputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t transform)
{
    static_cast<Output*>(data)->transform = transform;
}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output*, int32_t) {}
void outputName(void* data, wl_output*, const char* name)
{
    auto* output = static_cast<Output*>(data);
    // xdg-output's name is the one Qt shows; this one stands in without it.
    if (!output->xdg)
        output->name = QString::fromUtf8(name);
}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener outputListener{outputGeometry, outputMode, outputDone,
                                        outputScale,    outputName, outputDescription};

void xdgPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
void xdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void xdgDone(void*, zxdg_output_v1*) {}
void xdgName(void* data, zxdg_output_v1*, const char* name)
{
    static_cast<Output*>(data)->name = QString::fromUtf8(name);
}
void xdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener xdgOutputListener{xdgPosition, xdgSize, xdgDone, xdgName,
                                                xdgDescription};

// --- the globals

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version)
{
    auto* c = static_cast<ScreencopyConnection*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !c->shm) {
        c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 &&
               !c->manager) {
        c->manager = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && version >= 2 &&
               !c->xdgManager) {
        c->xdgManager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
        wl_output_add_listener(output->output, &outputListener, output.get());
        c->outputs.push_back(std::move(output));
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

// --- one frame's copy

// Shared memory for a buffer the compositor announced. Memory kept for
// later copies is made resident here, so that neither this program nor the
// compositor's copy into it faults it in page by page.
std::unique_ptr<Buffer> makeBuffer(ScreencopyConnection& c, uint32_t format, int width, int height,
                                   int stride, bool resident)
{
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    const int fd = memfd_create("huelark-screencopy", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto buffer = std::make_unique<Buffer>();
    buffer->memory = std::make_unique<Mapping>();
    if (ftruncate(fd, off_t(size)) == 0) {
        buffer->memory->data = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                    MAP_SHARED | (resident ? MAP_POPULATE : 0), fd, 0);
        buffer->memory->size = size;
    }
    if (buffer->memory->data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    buffer->memory->fd = fd;
    wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, int32_t(size));
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    wl_shm_pool_destroy(pool);
    buffer->format = format;
    buffer->width = width;
    buffer->height = height;
    buffer->stride = stride;
    return buffer;
}

void frameBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
                 uint32_t height, uint32_t stride)
{
    auto* frame = static_cast<Frame*>(data);
    if (frame->state != Frame::State::Waiting)
        return;
    // Only 32-bit pixels are read, and no output needs a buffer beyond what
    // a shared-memory pool can hold: anything else fails the copy.
    constexpr uint64_t poolLimit = 0x7fffffff;
    if (width == 0 || height == 0 || width > (1u << 16) || height > (1u << 16) ||
        uint64_t(stride) < uint64_t(width) * 4 || uint64_t(stride) * height > poolLimit) {
        frame->state = Frame::State::Failed;
        return;
    }
    std::unique_ptr<Buffer>& kept = frame->output->kept;
    if (frame->probe) {
        // A copy now would wait for the compositor's next frame, which an
        // idle desktop may not draw before the click: the grab's own copy
        // would then wait a frame longer.
        kept = makeBuffer(*frame->connection, format, int(width), int(height), int(stride), true);
        frame->state = kept ? Frame::State::Ready : Frame::State::Failed;
        return;
    }
    if (kept && kept->fits(format, int(width), int(height), int(stride)))
        frame->buffer = std::move(kept);
    else
        frame->buffer =
            makeBuffer(*frame->connection, format, int(width), int(height), int(stride), false);
    if (!frame->buffer) {
        frame->state = Frame::State::Failed;
        return;
    }
    zwlr_screencopy_frame_v1_copy(frame->frame, frame->buffer->buffer);
    frame->state = Frame::State::Copying;
}
void frameFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags)
{
    static_cast<Frame*>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void frameReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t)
{
    auto* frame = static_cast<Frame*>(data);
    if (frame->state == Frame::State::Copying)
        frame->state = Frame::State::Ready;
}
void frameFailed(void* data, zwlr_screencopy_frame_v1*)
{
    static_cast<Frame*>(data)->state = Frame::State::Failed;
}
const zwlr_screencopy_frame_v1_listener frameListener{frameBuffer, frameFlags, frameReady,
                                                      frameFailed};

void captureOutput(ScreencopyConnection& c, Output& output, bool probe)
{
    auto frame = std::make_unique<Frame>();
    frame->connection = &c;
    frame->output = &output;
    frame->probe = probe;
    frame->transform = output.transform;
    frame->frame = zwlr_screencopy_manager_v1_capture_output(c.manager, 0, output.output);
    zwlr_screencopy_frame_v1_add_listener(frame->frame, &frameListener, frame.get());
    c.frames.push_back(std::move(frame));
}

bool allSettled(const ScreencopyConnection& c)
{
    return std::all_of(c.frames.begin(), c.frames.end(),
                       [](const auto& frame) { return frame->settled(); });
}

// Reads and handles the compositor's events until `done` or the deadline;
// false on the deadline or a broken connection.
template <typename Done> bool dispatchUntil(wl_display* display, QDeadlineTimer deadline, Done done)
{
    while (!done()) {
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        if (done()) {
            wl_display_cancel_read(display);
            return true;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        const int ready = poll(&fd, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

void syncDone(void* data, wl_callback* callback, uint32_t)
{
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener syncListener{syncDone};

// wl_display_roundtrip, bounded by the deadline.
bool roundtrip(wl_display* display, QDeadlineTimer deadline)
{
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &syncListener, &done);
    if (dispatchUntil(display, deadline, [&] { return done; }))
        return true;
    // Its answer can no longer come.
    if (!done)
        wl_callback_destroy(callback);
    return false;
}

// A connection to the compositor named by WAYLAND_DISPLAY that knows its
// globals and its outputs' names, or null. offered is set to whether the
// compositor offers screencopy, where it answered.
std::unique_ptr<ScreencopyConnection> connectScreencopy(QDeadlineTimer deadline,
                                                        std::optional<bool>& offered)
{
    auto c = std::make_unique<ScreencopyConnection>();
    c->display = wl_display_connect(nullptr);
    if (!c->display)
        return nullptr;
    c->registry = wl_display_get_registry(c->display);
    wl_registry_add_listener(c->registry, &registryListener, c.get());
    // One round trip for the globals, one for what the outputs say of
    // themselves.
    for (int trip = 0; trip < 2; ++trip) {
        if (trip == 1 && c->xdgManager)
            for (auto& output : c->outputs) {
                output->xdg = zxdg_output_manager_v1_get_xdg_output(c->xdgManager, output->output);
                zxdg_output_v1_add_listener(output->xdg, &xdgOutputListener, output.get());
            }
        if (!roundtrip(c->display, deadline))
            return nullptr;
        if (!c->manager || !c->shm) {
            offered = false;
            return nullptr;
        }
    }
    offered = true;
    return c;
}

// Handles whatever the compositor has sent, without waiting; false when
// the connection is broken.
bool dispatchAvailable(wl_display* display)
{
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) {
        wl_display_cancel_read(display);
        return true;
    }
    return wl_display_read_events(display) == 0 && wl_display_dispatch_pending(display) >= 0;
}

// The frame's memory as a picture that keeps the memory until it goes,
// turned as the output shows it.
QImage pictureOf(Frame& frame)
{
    Buffer& buffer = *frame.buffer;
    auto* pixels = static_cast<uchar*>(buffer.memory->data);
    if (!makeRgb32InPlace(pixels, buffer.width, buffer.height, buffer.stride, buffer.format))
        return {};
    Mapping* memory = buffer.memory.release();
    QImage picture(
        pixels, buffer.width, buffer.height, buffer.stride, QImage::Format_RGB32,
        [](void* mapping) { delete static_cast<Mapping*>(mapping); }, memory);
    if (!frame.yInverted && frame.transform == WL_OUTPUT_TRANSFORM_NORMAL)
        memory->handOut();
    // Rows that come bottom first are turned over, which takes a copy; the
    // compositor's memory then goes at once.
    if (frame.yInverted)
        picture = picture.mirrored(false, true);
    return outputAsShown(std::move(picture), frame.transform);
}

// The pictures of the outputs named, in order, through the connection.
QList<QImage> copyThrough(ScreencopyConnection& c, const QStringList& outputNames,
                          QDeadlineTimer deadline)
{
    for (const QString& name : outputNames) {
        const auto output = std::find_if(c.outputs.begin(), c.outputs.end(),
                                         [&](const auto& o) { return o->name == name; });
        if (output == c.outputs.end())
            return {};
        captureOutput(c, **output, false);
    }
    if (!dispatchUntil(c.display, deadline, [&] { return allSettled(c); }))
        return {};

    QList<QImage> pictures;
    for (auto& frame : c.frames) {
        if (frame->state != Frame::State::Ready)
            return {};
        QImage picture = pictureOf(*frame);
        if (picture.isNull())
            return {};
        pictures.append(std::move(picture));
    }
    return pictures;
}

} // namespace

WlrScreencopy::WlrScreencopy() = default;

WlrScreencopy::~WlrScreencopy()
{
    drop();
}

bool WlrScreencopy::prepare(std::chrono::milliseconds timeout)
{
    drop();
    if (m_offered == false)
        return false;
    m_connection = connectScreencopy(QDeadlineTimer(timeout), m_offered);
    if (!m_connection)
        return false;
    // Each output's buffer is told in answer, in the event loop.
    for (auto& output : m_connection->outputs)
        captureOutput(*m_connection, *output, true);
    wl_display_flush(m_connection->display);
    m_events = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_connection->display),
                                                 QSocketNotifier::Read);
    QObject::connect(m_events.get(), &QSocketNotifier::activated, [this] {
        // The notifier cannot go inside its own signal.
        if (!dispatchAvailable(m_connection->display)) {
            m_events.release()->deleteLater();
            m_connection.reset();
        }
    });
    return true;
}

bool WlrScreencopy::prepared() const
{
    return m_connection != nullptr;
}

void WlrScreencopy::drop()
{
    m_events.reset();
    m_connection.reset();
}

QList<QImage> WlrScreencopy::copy(const QStringList& outputNames, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    // What was prepared is this copy's, whatever happens to it.
    m_events.reset();
    std::unique_ptr<ScreencopyConnection> c = std::move(m_connection);
    // What has come since is taken in; a buffer not yet known is not
    // waited for.
    if (c && dispatchAvailable(c->display)) {
        c->frames.clear();
        QList<QImage> pictures = copyThrough(*c, outputNames, deadline);
        if (!pictures.isEmpty())
            return pictures;
    }
    if (m_offered == false)
        return {};
    c = connectScreencopy(deadline, m_offered);
    return c ? copyThrough(*c, outputNames, deadline) : QList<QImage>();
}

QList<QImage> copyWaylandOutputs(const QStringList& outputNames, std::chrono::milliseconds timeout)
{
    return WlrScreencopy().copy(outputNames, timeout);
}

std::optional<ScreencopyMemory> screencopyMemoryOf(const QImage& picture)
{
    if (picture.isNull() || picture.format() != QImage::Format_RGB32)
        return std::nullopt;
    const std::lock_guard<std::mutex> guard(Mapping::lock());
    const auto found = Mapping::handedOut().find(picture.constBits());
    if (found == Mapping::handedOut().end())
        return std::nullopt;
    const Mapping& mapping = *found->second;
    const std::size_t bytes = std::size_t(picture.bytesPerLine()) * std::size_t(picture.height());
    if (bytes > mapping.size)
        return std::nullopt;
    return ScreencopyMemory{mapping.fd, mapping.size, int(picture.bytesPerLine())};
}

bool makeRgb32InPlace(uchar* pixels, int width, int height, int stride, std::uint32_t shmFormat)
{
    const bool redFirst =
        shmFormat == WL_SHM_FORMAT_ABGR8888 || shmFormat == WL_SHM_FORMAT_XBGR8888;
    if (!redFirst && shmFormat != WL_SHM_FORMAT_ARGB8888 && shmFormat != WL_SHM_FORMAT_XRGB8888)
        return false;
    // wl_shm formats name the colours of a little-endian 32-bit word, so
    // the bytes are read one by one; the filler or alpha byte becomes
    // opaque, as an output has no transparency.
    const int red = redFirst ? 0 : 2;
    const int blue = redFirst ? 2 : 0;
    if (!redFirst && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // The words are 0xAARRGGBB already: only the alpha is set, a word
        // at a time, which the compiler does many at once. This runs on the
        // click's path, over every pixel of every output.
        for (int y = 0; y < height; ++y) {
            // The compositor's bytes, read as words.
            using Word = std::uint32_t __attribute__((may_alias));
            auto* row = reinterpret_cast<Word*>(pixels + std::size_t(y) * std::size_t(stride));
            for (int x = 0; x < width; ++x)
                row[x] |= 0xff000000u;
        }
        return true;
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x) {
            const uchar* b = row + std::size_t(x) * 4;
            const QRgb rgb = qRgb(b[red], b[1], b[blue]);
            std::memcpy(row + std::size_t(x) * 4, &rgb, sizeof rgb);
        }
    }
    return true;
}

QImage outputAsShown(QImage buffer, std::int32_t transform)
{
    if (transform == WL_OUTPUT_TRANSFORM_NORMAL || buffer.isNull())
        return buffer;
    // The buffer is laid out as the output scans it out; what the screen
    // shows is the buffer turned clockwise by the transform's angle, then
    // mirrored left to right where the transform is flipped.
    switch (transform & ~WL_OUTPUT_TRANSFORM_FLIPPED) {
    case WL_OUTPUT_TRANSFORM_90:
        buffer = buffer.transformed(QTransform().rotate(90));
        break;
    case WL_OUTPUT_TRANSFORM_180:
        buffer = buffer.transformed(QTransform().rotate(180));
        break;
    case WL_OUTPUT_TRANSFORM_270:
        buffer = buffer.transformed(QTransform().rotate(270));
        break;
    default:
        break;
    }
    if (transform & WL_OUTPUT_TRANSFORM_FLIPPED)
        buffer = buffer.mirrored(true, false);
    return buffer;
}
