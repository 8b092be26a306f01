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
    void* memory = MAP_FAILED;
    std::size_t size = 0;

    ~StillSubsurfaceObjects()
    {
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
        if (queue)
            wl_event_queue_destroy(queue);
    }
};

namespace {

// Damage in buffer pixels, which stay exact at a fractional scale.
constexpr uint32_t kCompositorVersion = WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;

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
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

// The globals bound on a queue of their own, or false.
bool bindGlobals(StillSubsurfaceObjects& o, wl_display* display)
{
    o.display = display;
    o.queue = wl_display_create_queue(display);
    if (!o.queue)
        return false;
    o.onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!o.onQueue)
        return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(o.onQueue), o.queue);
    o.registry = wl_display_get_registry(o.onQueue);
    if (!o.registry)
        return false;
    wl_registry_add_listener(o.registry, &registryListener, &o);
    if (wl_display_roundtrip_queue(display, o.queue) < 0)
        return false;
    return o.compositor && o.subcompositor && o.shm && o.viewporter;
}

// A buffer of XRGB pixels (Format_RGB32) in shared memory, or false.
bool makeBuffer(StillSubsurfaceObjects& o, QSize device)
{
    const int stride = device.width() * 4;
    o.size = std::size_t(stride) * std::size_t(device.height());
    const int fd = memfd_create("huelark-still", MFD_CLOEXEC);
    if (fd < 0)
        return false;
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
    wl_shm_pool_destroy(pool);
    close(fd);
    return o.buffer != nullptr;
}

// The sub-surface over `parent`, shown at `logical` however large its
// buffer, taking no input and hiding what lies beneath.
void makeSurface(StillSubsurfaceObjects& o, wl_surface* parent, QSize logical)
{
    o.surface = wl_compositor_create_surface(o.compositor);
    o.subsurface = wl_subcompositor_get_subsurface(o.subcompositor, o.surface, parent);
    wl_subsurface_set_position(o.subsurface, 0, 0);
    wl_subsurface_place_above(o.subsurface, parent);
    // Its patches show at once, not with the window's next paint.
    wl_subsurface_set_desync(o.subsurface);
    wl_region* none = wl_compositor_create_region(o.compositor);
    wl_surface_set_input_region(o.surface, none);
    wl_region_destroy(none);
    wl_region* all = wl_compositor_create_region(o.compositor);
    wl_region_add(all, 0, 0, logical.width(), logical.height());
    wl_surface_set_opaque_region(o.surface, all);
    wl_region_destroy(all);
    o.viewport = wp_viewporter_get_viewport(o.viewporter, o.surface);
    wp_viewport_set_destination(o.viewport, logical.width(), logical.height());
}

} // namespace

std::unique_ptr<StillSubsurface> StillSubsurface::cover(QWindow& window, const QImage& still,
                                                        QSize logical)
{
    if (still.isNull() || logical.isEmpty() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    auto* display = static_cast<wl_display*>(
        native->nativeResourceForIntegration(QByteArrayLiteral("display")));
    auto* parent = static_cast<wl_surface*>(
        native->nativeResourceForWindow(QByteArrayLiteral("surface"), &window));
    if (!display || !parent)
        return nullptr;

    auto objects = std::make_unique<StillSubsurfaceObjects>();
    if (!bindGlobals(*objects, display) || !makeBuffer(*objects, still.size()))
        return nullptr;
    makeSurface(*objects, parent, logical);
    std::unique_ptr<StillSubsurface> made(
        new StillSubsurface(std::move(objects), still.convertToFormat(QImage::Format_RGB32)));
    made->copyIn(made->m_still, made->m_still.rect(), QPoint(0, 0));
    StillSubsurfaceObjects& o = *made->m_objects;
    wl_surface_attach(o.surface, o.buffer, 0, 0);
    wl_surface_damage_buffer(o.surface, 0, 0, still.width(), still.height());
    // Shown with the window's next commit, which brings the sub-surface.
    wl_surface_commit(o.surface);
    wl_display_flush(o.display);
    return made;
}

StillSubsurface::StillSubsurface(std::unique_ptr<StillSubsurfaceObjects> objects, QImage still)
    : m_objects(std::move(objects)), m_still(std::move(still))
{
    m_shown = QImage(static_cast<uchar*>(m_objects->memory), m_still.width(), m_still.height(),
                     m_still.width() * 4, QImage::Format_RGB32);
}

StillSubsurface::~StillSubsurface() = default;

void StillSubsurface::copyIn(const QImage& from, const QRect& area, QPoint to)
{
    // Only what lies inside both pictures.
    const QPoint offset = to - area.topLeft();
    const QRect source = area & from.rect() & m_shown.rect().translated(-offset);
    if (source.isEmpty())
        return;
    const QPoint target = source.topLeft() + offset;
    const std::size_t bytes = std::size_t(source.width()) * 4;
    for (int row = 0; row < source.height(); ++row)
        std::memcpy(m_shown.scanLine(target.y() + row) + std::size_t(target.x()) * 4,
                    from.constScanLine(source.top() + row) + std::size_t(source.left()) * 4, bytes);
}

void StillSubsurface::showPatch(const QRect& previous, const QImage& patch, QPoint at)
{
    QRegion damage;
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
    wl_surface_attach(o.surface, o.buffer, 0, 0);
    for (const QRect& r : damage)
        wl_surface_damage_buffer(o.surface, r.x(), r.y(), r.width(), r.height());
    wl_surface_commit(o.surface);
    wl_display_flush(o.display);
    // Nothing of the surface's own is awaited; its events are dropped.
    wl_display_dispatch_queue_pending(o.display, o.queue);
}
