// SPDX-License-Identifier: MIT
#include "wayland/stillsubsurface_p.h"

#include "viewporter-client-protocol.h"

#include <wayland-client.h>

#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

// Everything the surface holds on Qt's connection, on an event queue of
// its own so that none of its events reach Qt's handlers, taken down in
// one place: the surface's objects first, then the globals, then the queue.
struct StillSubsurfaceObjects {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    // A proxy wrapper of `display`, not a connection of its own. Objects made through it inherit
    // `queue`, and so does whatever is made from them in turn.
    wl_display* onQueue = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wp_viewporter* viewporter = nullptr;
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
    wp_viewport* viewport = nullptr;
    wl_buffer* buffer = nullptr;
    // MAP_FAILED, not null, stands for no mapping. Over the capture's memory it stays so, and the
    // destructor then unmaps nothing.
    void* memory = MAP_FAILED;
    std::size_t size = 0;
    // Where the buffer is the capture's own memory, which must stay as it
    // was copied: the preview then lies on a surface of its own above it,
    // in memory of its own.
    bool shared = false;
    wl_surface* preview = nullptr;
    wl_subsurface* previewSubsurface = nullptr;
    wl_shm_pool* previewPool = nullptr;
    wl_buffer* previewBuffer = nullptr;
    void* previewMemory = MAP_FAILED;
    std::size_t previewSize = 0;
    // The widest and highest preview the pool has room for. Its width, not the buffer's, sets the
    // distance between rows.
    QSize previewCapacity;
    QSize previewBufferSize;
    // The globals and the queue are the program's, kept (borrowGlobals).
    bool borrowsGlobals = false;

    // Each member is tested because the set may be half built: bindGlobals and makeBuffer can fail
    // midway and leave the rest at its defaults.
    ~StillSubsurfaceObjects()
    {
        if (previewSubsurface)
            wl_subsurface_destroy(previewSubsurface);
        if (preview)
            wl_surface_destroy(preview);
        if (previewBuffer)
            wl_buffer_destroy(previewBuffer);
        if (previewPool)
            wl_shm_pool_destroy(previewPool);
        if (previewMemory != MAP_FAILED)
            munmap(previewMemory, previewSize);
        if (viewport)
            wp_viewport_destroy(viewport);
        if (subsurface)
            wl_subsurface_destroy(subsurface);
        if (surface)
            wl_surface_destroy(surface);
        if (buffer)
            wl_buffer_destroy(buffer);
        if (memory != MAP_FAILED)
            munmap(memory, size);
        // The globals here are copies of the pointers borrowGlobals keeps, so destroying them
        // would break every later surface. The flush sends the destroy requests made above.
        if (borrowsGlobals) {
            wl_display_flush(display);
            return;
        }
        if (viewporter)
            wp_viewporter_destroy(viewporter);
        if (shm)
            wl_shm_destroy(shm);
        if (subcompositor)
            wl_subcompositor_destroy(subcompositor);
        if (compositor)
            wl_compositor_destroy(compositor);
        if (registry)
            wl_registry_destroy(registry);
        if (onQueue)
            wl_proxy_wrapper_destroy(onQueue);
        if (display)
            wl_display_flush(display);
        // Last, since a queue must outlive the proxies and the wrapper assigned to it.
        if (queue)
            wl_event_queue_destroy(queue);
    }
};

namespace {

// Damage in buffer pixels, which stay exact at a fractional scale.
constexpr uint32_t kCompositorVersion = WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;

// Called for each global the compositor announces during bindGlobals' round trip. The first of
// each kind is bound and later ones are passed over. A compositor global older than
// kCompositorVersion stays unbound, which makes bindGlobals return false.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version)
{
    auto* o = static_cast<StillSubsurfaceObjects*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 &&
        version >= kCompositorVersion && !o->compositor) {
        o->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, kCompositorVersion));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !o->subcompositor) {
        o->subcompositor = static_cast<wl_subcompositor*>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !o->shm) {
        o->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !o->viewporter) {
        o->viewporter = static_cast<wp_viewporter*>(
            wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    }
}
// Empty but needed: libwayland aborts the program when an event arrives for which the listener has
// a null function.
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

// The globals bound on a queue of their own, or false.
bool bindGlobals(StillSubsurfaceObjects& o, wl_display* display)
{
    o.display = display;
    o.queue = wl_display_create_queue(display);
    if (!o.queue)
        return false;
    // The queue is set on a wrapper because setting it on `display` itself would move Qt's own
    // events. The registry is then born on the queue, leaving no moment at which Qt could dispatch
    // its events.
    o.onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!o.onQueue)
        return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(o.onQueue), o.queue);
    o.registry = wl_display_get_registry(o.onQueue);
    if (!o.registry)
        return false;
    // The listener keeps the address of `o`, so the object must neither move nor go while the
    // registry lives.
    wl_registry_add_listener(o.registry, &registryListener, &o);
    // The compositor answers requests in order, so once the round trip is done every global
    // announced for the registry has passed through global().
    if (wl_display_roundtrip_queue(display, o.queue) < 0)
        return false;
    return o.compositor && o.subcompositor && o.shm && o.viewporter;
}

// The globals of bindGlobals, bound once for the program's connection and
// kept: a round trip on the click's path costs more than the copy of a
// small picture. Never taken down, as Qt's connection may be gone first.
bool borrowGlobals(StillSubsurfaceObjects& o, wl_display* display)
{
    static StillSubsurfaceObjects* kept = nullptr;
    // Globals belong to one connection, so another `display` binds a new set. A failure leaves
    // `kept` as it was, and the next call tries again.
    if (!kept || kept->display != display) {
        auto bound = std::make_unique<StillSubsurfaceObjects>();
        if (!bindGlobals(*bound, display))
            return false;
        // Released rather than copied into a static object: the registry's listener holds this
        // very address.
        kept = bound.release();
    }
    o.display = kept->display;
    o.queue = kept->queue;
    o.onQueue = kept->onQueue;
    o.registry = kept->registry;
    o.compositor = kept->compositor;
    o.subcompositor = kept->subcompositor;
    o.shm = kept->shm;
    o.viewporter = kept->viewporter;
    o.borrowsGlobals = true;
    return true;
}

// Qt's connection, where the program is one of its Wayland clients.
wl_display* qtDisplay()
{
    // Matches "wayland" and variants such as "wayland-egl". It has to come before the cast, as
    // other platforms may give a pointer of another type for "display".
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(
                        native->nativeResourceForIntegration(QByteArrayLiteral("display")))
                  : nullptr;
}

// The surface Qt made for `window` on its own connection, or a null one.
wl_surface* qtSurfaceOf(QWindow& window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_surface*>(
                        native->nativeResourceForWindow(QByteArrayLiteral("surface"), &window))
                  : nullptr;
}

// A buffer of XRGB pixels (Format_RGB32) in shared memory, or false.
bool makeBuffer(StillSubsurfaceObjects& o, QSize device)
{
    // Four bytes a pixel with no padding: 1920 x 1080 gives a stride of 7680 and a size of 8294400
    // bytes. The constructor wraps the memory with the same stride.
    const int stride = device.width() * 4;
    o.size = std::size_t(stride) * std::size_t(device.height());
    const int fd = memfd_create("huelark-still", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    // A new memfd is empty, and touching mapped pages beyond its end would raise SIGBUS.
    if (ftruncate(fd, off_t(o.size)) != 0) {
        close(fd);
        return false;
    }
    // All pages at once: faulting them in one by one as the picture is
    // copied in costs more.
    o.memory = mmap(nullptr, o.size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (o.memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(o.shm, fd, int32_t(o.size));
    o.buffer = wl_shm_pool_create_buffer(pool, 0, device.width(), device.height(), stride,
                                         WL_SHM_FORMAT_XRGB8888);
    // Both can go at once: the buffer keeps the pool's memory alive in the compositor, libwayland
    // sends a duplicate of the descriptor, and the mapping does not need it open.
    wl_shm_pool_destroy(pool);
    close(fd);
    return o.buffer != nullptr;
}

// The sub-surface over `parent`, shown at `logical` however large its
// buffer, taking no input and hiding what lies beneath.
void makeSurface(StillSubsurfaceObjects& o, wl_surface* parent, QSize logical)
{
    // Only sets up state: nothing is shown until the caller attaches a buffer and commits.
    o.surface = wl_compositor_create_surface(o.compositor);
    o.subsurface = wl_subcompositor_get_subsurface(o.subcompositor, o.surface, parent);
    wl_subsurface_set_position(o.subsurface, 0, 0);
    wl_subsurface_place_above(o.subsurface, parent);
    // Its patches show at once, not with the window's next paint.
    wl_subsurface_set_desync(o.subsurface);
    // An empty region, unlike a null one, takes no input at all, so the pointer falls through to
    // the parent. The compositor copies a region when it is set, so it can be destroyed right
    // after.
    wl_region* none = wl_compositor_create_region(o.compositor);
    wl_surface_set_input_region(o.surface, none);
    wl_region_destroy(none);
    wl_region* all = wl_compositor_create_region(o.compositor);
    wl_region_add(all, 0, 0, logical.width(), logical.height());
    wl_surface_set_opaque_region(o.surface, all);
    wl_region_destroy(all);
    // The destination fixes the surface's size apart from the buffer's: at a scale of 1.5, a
    // buffer of 2880 x 1800 is shown at 1920 x 1200 logical units.
    o.viewport = wp_viewporter_get_viewport(o.viewporter, o.surface);
    wp_viewport_set_destination(o.viewport, logical.width(), logical.height());
}

} // namespace

std::unique_ptr<StillSubsurface> StillSubsurface::cover(QWindow& window, const QImage& still,
                                                        QSize logical)
{
    if (still.isNull() || logical.isEmpty())
        return nullptr;
    wl_display* display = qtDisplay();
    wl_surface* parent = display ? qtSurfaceOf(window) : nullptr;
    if (!parent)
        return nullptr;

    // Everything that can fail comes before makeSurface, so a null return leaves no surface over
    // the window; the destructor takes down what was made.
    auto objects = std::make_unique<StillSubsurfaceObjects>();
    if (!borrowGlobals(*objects, display) || !makeBuffer(*objects, still.size()))
        return nullptr;
    makeSurface(*objects, parent, logical);
    // Converted because copyIn moves rows of four bytes a pixel. This copy also stays as the
    // source from which showPatch restores what a patch covered.
    std::unique_ptr<StillSubsurface> made(
        new StillSubsurface(std::move(objects), still.convertToFormat(QImage::Format_RGB32)));
    // The pixels must be in the buffer before the commit hands it to the compositor.
    made->copyIn(made->m_still, made->m_still.rect(), QPoint(0, 0));
    StillSubsurfaceObjects& o = *made->m_objects;
    wl_surface_attach(o.surface, o.buffer, 0, 0);
    wl_surface_damage_buffer(o.surface, 0, 0, still.width(), still.height());
    // Shown with the window's next commit, which brings the sub-surface.
    wl_surface_commit(o.surface);
    wl_display_flush(o.display);
    return made;
}

// The borrowing object goes at once, but the globals stay in borrowGlobals, so a later cover or
// showShared needs no round trip. On another platform nothing happens, and a failure is left for
// those calls to meet again.
void StillSubsurface::prepare()
{
    if (wl_display* display = qtDisplay()) {
        StillSubsurfaceObjects borrowed;
        borrowGlobals(borrowed, display);
    }
}

std::unique_ptr<StillSubsurface> StillSubsurface::showShared(QWindow& window, const QImage& still,
                                                             QSize logical, const Shared& memory)
{
    if (still.isNull() || still.format() != QImage::Format_RGB32 || logical.isEmpty() ||
        memory.fd < 0)
        return nullptr;
    // Only at a whole scale: the preview's surface lies on whole logical
    // pixels.
    const int scale = still.width() / logical.width();
    // Width gives the scale, and the product checks both sides: 3840 x 2160 over 1920 x 1080 is 2,
    // while 2880 x 1800 over 1920 x 1200 divides to 1 and is refused. A still smaller than the
    // window gives 0.
    if (scale < 1 || logical * scale != still.size())
        return nullptr;
    wl_display* display = qtDisplay();
    wl_surface* parent = display ? qtSurfaceOf(window) : nullptr;
    if (!parent)
        return nullptr;

    auto objects = std::make_unique<StillSubsurfaceObjects>();
    if (!borrowGlobals(*objects, display))
        return nullptr;
    StillSubsurfaceObjects& o = *objects;
    // Set before the constructor runs, which reads it to decide whether there is a mapping to
    // wrap.
    o.shared = true;
    // The descriptor stays the caller's and is not closed here.
    wl_shm_pool* pool = wl_shm_create_pool(o.shm, memory.fd, int32_t(memory.size));
    o.buffer = wl_shm_pool_create_buffer(pool, 0, still.width(), still.height(), memory.stride,
                                         WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    if (!o.buffer)
        return nullptr;
    makeSurface(o, parent, logical);
    wl_surface_attach(o.surface, o.buffer, 0, 0);
    wl_surface_damage_buffer(o.surface, 0, 0, still.width(), still.height());
    wl_surface_commit(o.surface);
    wl_display_flush(o.display);
    std::unique_ptr<StillSubsurface> made(new StillSubsurface(std::move(objects), still));
    made->m_scale = scale;
    return made;
}

// m_shown wraps the mapping without copying or owning it, so writing to its rows writes what the
// compositor reads. Keep no second QImage sharing it: scanLine would then detach it into private
// memory, and patches would no longer show. Over the capture's memory it stays null.
StillSubsurface::StillSubsurface(std::unique_ptr<StillSubsurfaceObjects> objects, QImage still)
    : m_objects(std::move(objects)), m_still(std::move(still))
{
    if (!m_objects->shared)
        m_shown = QImage(static_cast<uchar*>(m_objects->memory), m_still.width(), m_still.height(),
                         m_still.width() * 4, QImage::Format_RGB32);
}

// Defined here, where StillSubsurfaceObjects is complete, as the unique_ptr needs to delete it.
StillSubsurface::~StillSubsurface() = default;

void StillSubsurface::copyIn(const QImage& from, const QRect& area, QPoint to)
{
    // Only what lies inside both pictures.
    const QPoint offset = to - area.topLeft();
    // The shown picture's bounds are moved back into `from`'s coordinates, so one intersection
    // clips both ends. With both 100 x 100, a 50 x 50 area at (10, 10) sent to (-5, 0) has the
    // offset (-15, -10); the source becomes 45 x 50 at (15, 10) and lands at (0, 0).
    const QRect source = area & from.rect() & m_shown.rect().translated(-offset);
    if (source.isEmpty())
        return;
    const QPoint target = source.topLeft() + offset;
    const std::size_t bytes = std::size_t(source.width()) * 4;
    // Row by row, since the two pictures may have different strides.
    for (int row = 0; row < source.height(); ++row)
        std::memcpy(m_shown.scanLine(target.y() + row) + std::size_t(target.x()) * 4,
                    from.constScanLine(source.top() + row) + std::size_t(source.left()) * 4, bytes);
}

void StillSubsurface::showPatch(const QRect& previous, const QImage& patch, QPoint at)
{
    // `previous` is not needed here: each preview replaces the last one whole, and the still
    // beneath was never changed.
    if (m_objects->shared) {
        showPreview(patch, at);
        return;
    }
    QRegion damage;
    // Restored before the new patch is drawn, so that where the two overlap the patch wins. The
    // region joins both areas, and they reach the compositor in one commit.
    if (!previous.isEmpty()) {
        copyIn(m_still, previous, previous.topLeft());
        damage += previous & m_shown.rect();
    }
    if (!patch.isNull()) {
        const QImage pixels = patch.convertToFormat(QImage::Format_RGB32);
        copyIn(pixels, pixels.rect(), at);
        damage += QRect(at, pixels.size()) & m_shown.rect();
    }
    if (damage.isEmpty())
        return;
    StillSubsurfaceObjects& o = *m_objects;
    // Attached anew although it is the same buffer: that hands its changed contents to the
    // compositor again.
    wl_surface_attach(o.surface, o.buffer, 0, 0);
    for (const QRect& r : damage)
        wl_surface_damage_buffer(o.surface, r.x(), r.y(), r.width(), r.height());
    wl_surface_commit(o.surface);
    wl_display_flush(o.display);
    // Nothing of the surface's own is awaited; its events are dropped.
    wl_display_dispatch_queue_pending(o.display, o.queue);
}

// Keeps the buffer if the size is the same, cuts a new one from the present pool if it fits, and
// otherwise makes larger memory first. On failure to get memory the old preview is left whole.
bool StillSubsurface::makePreviewBuffer(QSize size)
{
    StillSubsurfaceObjects& o = *m_objects;
    if (o.previewBuffer && o.previewBufferSize == size)
        return true;
    if (o.previewCapacity.width() < size.width() || o.previewCapacity.height() < size.height()) {
        // Grows each side on its own and never shrinks: 300 x 50 followed by 100 x 200 gives 300 x
        // 200. The capacity starts out as an invalid size, below any real one, so the first call
        // lands here.
        const QSize capacity = o.previewCapacity.expandedTo(size);
        const std::size_t bytes =
            std::size_t(capacity.width()) * 4 * std::size_t(capacity.height());
        const int fd = memfd_create("huelark-preview", MFD_CLOEXEC);
        if (fd < 0)
            return false;
        void* memory = MAP_FAILED;
        if (ftruncate(fd, off_t(bytes)) == 0)
            memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
        if (memory == MAP_FAILED) {
            close(fd);
            return false;
        }
        if (o.previewPool)
            wl_shm_pool_destroy(o.previewPool);
        if (o.previewMemory != MAP_FAILED)
            munmap(o.previewMemory, o.previewSize);
        o.previewPool = wl_shm_create_pool(o.shm, fd, int32_t(bytes));
        close(fd);
        o.previewMemory = memory;
        o.previewSize = bytes;
        o.previewCapacity = capacity;
    }
    if (o.previewBuffer)
        wl_buffer_destroy(o.previewBuffer);
    // Rows are spaced by the capacity's width: with room for 300 pixels, a buffer 100 wide still
    // has a stride of 1200. showPreview must wrap the memory with the same stride.
    o.previewBuffer =
        wl_shm_pool_create_buffer(o.previewPool, 0, size.width(), size.height(),
                                  o.previewCapacity.width() * 4, WL_SHM_FORMAT_XRGB8888);
    o.previewBufferSize = size;
    return o.previewBuffer != nullptr;
}

void StillSubsurface::showPreview(const QImage& patch, QPoint at)
{
    StillSubsurfaceObjects& o = *m_objects;
    const QRect device = QRect(at, patch.size()) & m_still.rect();
    if (patch.isNull() || device.isEmpty()) {
        // The still beneath is as it was copied: taking the preview's
        // surface away shows it again.
        if (o.preview) {
            wl_surface_attach(o.preview, nullptr, 0, 0);
            wl_surface_commit(o.preview);
            wl_display_flush(o.display);
        }
        return;
    }
    // The preview's surface covers whole logical pixels; what of them lies
    // beyond the patch shows the still.
    const int s = m_scale;
    // Rounds outwards to multiples of the scale. At 2, device columns 5 to 10 become 4 to 11,
    // which is four logical pixels. The result stays inside the still, whose sides showShared
    // found to be whole multiples of the scale.
    const QRect aligned(
        QPoint(device.left() / s * s, device.top() / s * s),
        QPoint((device.right() / s + 1) * s - 1, (device.bottom() / s + 1) * s - 1));
    if (!makePreviewBuffer(aligned.size()))
        return;
    // Made with the first patch and kept for later ones, even while no preview is shown.
    if (!o.preview) {
        o.preview = wl_compositor_create_surface(o.compositor);
        // A child of the still's surface, whose own commit then places it.
        o.previewSubsurface =
            wl_subcompositor_get_subsurface(o.subcompositor, o.preview, o.surface);
        wl_subsurface_set_desync(o.previewSubsurface);
        wl_region* none = wl_compositor_create_region(o.compositor);
        wl_surface_set_input_region(o.preview, none);
        wl_region_destroy(none);
        // Needs buffer sides that are multiples of the scale, which the aligned rectangle gives.
        wl_surface_set_buffer_scale(o.preview, s);
    }
    QImage shown(static_cast<uchar*>(o.previewMemory), aligned.width(), aligned.height(),
                 o.previewCapacity.width() * 4, QImage::Format_RGB32);
    const QImage pixels = patch.convertToFormat(QImage::Format_RGB32);
    // Each row is first filled from the still, then the patch is laid over its part, so the
    // margins added by the alignment look unchanged.
    for (int row = 0; row < aligned.height(); ++row) {
        const int y = aligned.top() + row;
        std::memcpy(shown.scanLine(row), m_still.constScanLine(y) + std::size_t(aligned.left()) * 4,
                    std::size_t(aligned.width()) * 4);
        // The patch may begin outside the still: with `at.x()` at -3, device.left() is 0 and
        // copying starts at the patch's column 3.
        if (y >= device.top() && y <= device.bottom())
            std::memcpy(shown.scanLine(row) + std::size_t(device.left() - aligned.left()) * 4,
                        pixels.constScanLine(y - at.y()) + std::size_t(device.left() - at.x()) * 4,
                        std::size_t(device.width()) * 4);
    }
    wl_surface_attach(o.preview, o.previewBuffer, 0, 0);
    wl_surface_damage_buffer(o.preview, 0, 0, aligned.width(), aligned.height());
    wl_surface_commit(o.preview);
    // A sub-surface's position belongs to its parent's state and takes effect only when the parent
    // commits, hence the commit of the still's surface after it. That commit attaches nothing, so
    // the still remains. The position is in logical units.
    wl_subsurface_set_position(o.previewSubsurface, aligned.left() / s, aligned.top() / s);
    wl_surface_commit(o.surface);
    wl_display_flush(o.display);
    // Events that arrive for this queue would pile up if it were never dispatched.
    wl_display_dispatch_queue_pending(o.display, o.queue);
}
