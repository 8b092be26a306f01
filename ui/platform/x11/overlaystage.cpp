// SPDX-License-Identifier: MIT
#include "x11/overlaystage_p.h"

#include "platform/focusreturn.h"
#include "x11/x11connection_p.h"
#include "x11/xwaylandserver_p.h"

#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Off the screen: left of the root window, where no screen of it lies.
constexpr std::int16_t kAway = -64;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto reply = xcbReply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Stage {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_visualid_t visual = 0;
    xcb_window_t window = 0;
    // The next sniff's stage, mapped a sniff ahead, so that a compositor
    // is done with it even when one sniff follows another at once.
    xcb_window_t spare = 0;
    xcb_atom_t bypassCompositor = XCB_ATOM_NONE;
    // The screen's compositing manager selection, and the property that
    // picom (and compton before it) puts on the window that owns it.
    xcb_atom_t compositorSelection = XCB_ATOM_NONE;
    xcb_atom_t comptonVersion = XCB_ATOM_NONE;
    bool shapes = false;
    // The compositor is picom, which is kept from unredirecting the
    // screen for the stage (show).
    bool picom = false;
    // The stage of the sniff before, kept off the screen (retire).
    xcb_window_t retired = 0;
    // Hiding unmaps the stage too (xwaylandserver.h).
    bool xwayland = false;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t dock = XCB_ATOM_NONE;
    // Questions asked before they are needed, answered when they are.
    std::vector<std::pair<xcb_window_t, xcb_get_geometry_cookie_t>> expected;
    std::optional<xcb_get_geometry_cookie_t> rootAsked;
    // The overlays shown in this stage: they leave it when it is renewed.
    std::vector<xcb_window_t> hosted;
};

Stage& stage()
{
    static Stage s;
    return s;
}

// The stage of the program's present connection, if it has one.
Stage* current()
{
    Stage& s = stage();
    return s.window && s.connection && s.connection == x11Connection() ? &s : nullptr;
}

// Where a window lies: the question asked before, or asked now.
xcb_get_geometry_cookie_t askPlace(Stage& s, xcb_window_t id)
{
    for (auto it = s.expected.begin(); it != s.expected.end(); ++it) {
        if (it->first == id) {
            const xcb_get_geometry_cookie_t asked = it->second;
            s.expected.erase(it);
            return asked;
        }
    }
    return xcb_get_geometry(s.connection, id);
}

// The _NET_WM_CM_Sn selection of DISPLAY's screen.
std::string compositorSelectionName()
{
    char* host = nullptr;
    int display = 0;
    int number = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &number))
        number = 0;
    std::free(host);
    return "_NET_WM_CM_S" + std::to_string(number);
}

// Whether the compositing manager of the moment is picom: its selection
// window bears COMPTON_VERSION. Off the click's path: at start and as a
// sniff ends, for the next.
bool compositorIsPicom(Stage& s)
{
    xcb_connection_t* c = s.connection;
    if (s.compositorSelection == XCB_ATOM_NONE)
        return false;
    const auto owner = xcbReply(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, s.compositorSelection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return false;
    // The name exists once a picom has run; nothing else is asked for it.
    if (s.comptonVersion == XCB_ATOM_NONE) {
        const char* const name = "COMPTON_VERSION";
        const auto known = xcbReply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        if (!known || known->atom == XCB_ATOM_NONE)
            return false;
        s.comptonVersion = known->atom;
    }
    const auto version = xcbReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, owner->owner, s.comptonVersion, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    return version && version->type != XCB_ATOM_NONE;
}

// A stage window: one pixel large, off the screen, mapped.
xcb_window_t makeStageWindow(const Stage& s)
{
    xcb_connection_t* c = s.connection;
    const xcb_window_t window = xcb_generate_id(c);
    // Nothing is drawn in the stage itself: the overlays cover it.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, s.root, kAway, kAway, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, s.visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    // A dock, as panels are: compositors draw docks opaque, and picom
    // counts them focused whatever the focus, so that its dimming or
    // translucency of windows without the focus leaves the stage alone.
    if (s.windowType != XCB_ATOM_NONE && s.dock != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, s.windowType, XCB_ATOM_ATOM, 32, 1,
                            &s.dock);
    xcb_map_window(c, window);
    return window;
}

// Gives the overlays back to the root window, unmapped, and destroys the
// stage, so that nothing a compositor or window manager made of it for a
// sniff lasts into the next: mutter on X11, once a stage has shown an
// overlay, draws no newly mapped override-redirect window of any program
// (menus, tooltips) until the stage is gone. The overlays are Qt's
// windows, which Qt destroys itself. The spare takes over, and a new spare
// is mapped.
void retire(Stage& s)
{
    for (const xcb_window_t id : s.hosted) {
        // An overlay that Qt has destroyed already refuses both: no matter.
        xcb_discard_reply(s.connection, xcb_unmap_window_checked(s.connection, id).sequence);
        xcb_discard_reply(
            s.connection,
            xcb_reparent_window_checked(s.connection, id, s.root, kAway, kAway).sequence);
    }
    // picom with fading fades a window out where it last drew it, and may
    // take the stage's move off the screen and its end in one go: it
    // would fade the still picture out over the desktop. Under picom the
    // stage goes a sniff later, long off the screen by then.
    if (s.retired)
        xcb_destroy_window(s.connection, std::exchange(s.retired, 0));
    if (s.picom)
        s.retired = s.window;
    else
        xcb_destroy_window(s.connection, s.window);
    s.hosted.clear();
    s.window = std::exchange(s.spare, makeStageWindow(s));
    xcb_flush(s.connection);
}

} // namespace

namespace OverlayStage {

void prepare()
{
    xcb_connection_t* c = x11Connection();
    if (!c || current())
        return;
    const xcb_screen_t* screen = x11DisplayScreen(c);
    if (!screen)
        return;
    Stage& s = stage();
    s = Stage{};
    s.connection = c;
    s.root = screen->root;
    s.visual = screen->root_visual;
    s.bypassCompositor = atom(c, "_NET_WM_BYPASS_COMPOSITOR");
    s.compositorSelection = atom(c, compositorSelectionName().c_str());
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    s.shapes = shape && shape->present;
    s.picom = compositorIsPicom(s);
    s.xwayland = x11ServerIsXwayland(c);
    s.windowType = atom(c, "_NET_WM_WINDOW_TYPE");
    s.dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    s.window = makeStageWindow(s);
    s.spare = makeStageWindow(s);
    xcb_flush(c);
}

bool host(QWindow* overlay)
{
    Stage* s = current();
    if (!s || !overlay)
        return false;
    // Only the server sees the overlay move: for Qt it stays a window of
    // its own at its place on the root window, which the stage's pixels
    // are once it is on the screen. So Qt goes on giving it the keyboard
    // and listing it among the program's windows for screen readers.
    const auto id = static_cast<xcb_window_t>(overlay->winId());
    const xcb_get_geometry_cookie_t asked = askPlace(*s, id);
    // The root window's size, which show needs, comes with the answer.
    if (!s->rootAsked)
        s->rootAsked = xcb_get_geometry(s->connection, s->root);
    const auto place = xcbReply(xcb_get_geometry_reply(s->connection, asked, nullptr));
    if (!place || place->root != s->root)
        return false;
    xcb_reparent_window(s->connection, id, s->window, place->x, place->y);
    s->hosted.push_back(id);
    // The focus falls from an overlay that goes to the stage.
    FocusReturn::holdsFocus(s->window);
    xcb_flush(s->connection);
    return true;
}

void mapHosted(QWindow* overlay)
{
    Stage* s = current();
    if (!s || !overlay)
        return;
    xcb_map_window(s->connection, static_cast<xcb_window_t>(overlay->winId()));
    xcb_flush(s->connection);
}

void show()
{
    Stage* s = current();
    if (!s)
        return;
    const xcb_get_geometry_cookie_t asked =
        s->rootAsked ? *s->rootAsked : xcb_get_geometry(s->connection, s->root);
    s->rootAsked.reset();
    const auto root = xcbReply(xcb_get_geometry_reply(s->connection, asked, nullptr));
    if (!root)
        return;
    if (s->picom && s->shapes) {
        // picom, told to unredirect where it can, unredirects the whole
        // screen under a full-screen window and gives it back only once
        // that window has gone: for a frame the server paints what the
        // stage uncovers itself, without the compositor's desktop or
        // shadows. It counts a shaped window as no full-screen one, and
        // would follow the request to bypass it whatever the shape; so
        // the stage is shaped to all it covers and asks nothing, and picom
        // shows it as it shows a moved window, in its next frame.
        const xcb_rectangle_t all = {0, 0, root->width, root->height};
        xcb_shape_rectangles(s->connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, s->window, 0, 0, 1, &all);
    } else if (s->bypassCompositor != XCB_ATOM_NONE) {
        const std::uint32_t bypass = 1;
        xcb_change_property(s->connection, XCB_PROP_MODE_REPLACE, s->window, s->bypassCompositor,
                            XCB_ATOM_CARDINAL, 32, 1, &bypass);
    }
    // Where the program paints the overlays (over several screens), a
    // compositor may show the grown stage before they are painted. The
    // server fills what the stage gains with the screen as it is, which
    // reads as the live screen, but keeps the stage's one pixel, an
    // unpainted corner of an overlay: it gets the screen's pixel too.
    const xcb_gcontext_t gc = xcb_generate_id(s->connection);
    const std::uint32_t throughOverlays = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_create_gc(s->connection, gc, s->window, XCB_GC_SUBWINDOW_MODE, &throughOverlays);
    xcb_copy_area(s->connection, s->root, s->window, gc, 0, 0, 0, 0, 1, 1);
    xcb_free_gc(s->connection, gc);
    // One request: the stage is never seen half moved or half grown.
    const std::uint32_t values[] = {0, 0, root->width, root->height, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(s->connection, s->window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    xcb_flush(s->connection);
}

void expect(QWindow* overlay)
{
    Stage* s = current();
    if (!s || !overlay)
        return;
    const auto id = static_cast<xcb_window_t>(overlay->winId());
    s->expected.emplace_back(id, xcb_get_geometry(s->connection, id));
    if (!s->rootAsked)
        s->rootAsked = xcb_get_geometry(s->connection, s->root);
    xcb_flush(s->connection);
}

void forgetExpected()
{
    Stage& s = stage();
    // Answers on a connection that has gone went with it.
    if (current()) {
        for (const auto& [window, asked] : s.expected)
            xcb_discard_reply(s.connection, asked.sequence);
        if (s.rootAsked)
            xcb_discard_reply(s.connection, s.rootAsked->sequence);
    }
    s.expected.clear();
    s.rootAsked.reset();
}

void hide()
{
    Stage* s = current();
    if (!s)
        return;
    const auto away = static_cast<std::uint32_t>(static_cast<std::int32_t>(kAway));
    const std::uint32_t values[] = {away, away, 1, 1};
    xcb_configure_window(s->connection, s->window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // Between sniffs nothing is to bypass the compositor, or one that
    // honours the request for any window would stop compositing.
    if (s->bypassCompositor != XCB_ATOM_NONE)
        xcb_delete_property(s->connection, s->window, s->bypassCompositor);
    // Xwayland would go on showing the stage's last picture where it was:
    // unmapped, its surface goes. Mapped again at once, off the screen and
    // one pixel large, it is a window that the next sniff only moves.
    if (s->xwayland) {
        xcb_unmap_window(s->connection, s->window);
        xcb_map_window(s->connection, s->window);
    }
    xcb_flush(s->connection);
    // A stage that has shown overlays is replaced by the spare, and goes
    // with whatever shape it was given. A compositor started or replaced
    // since is known by the next sniff.
    if (!s->hosted.empty()) {
        retire(*s);
        s->picom = compositorIsPicom(*s);
    }
}

} // namespace OverlayStage
