// SPDX-License-Identifier: MIT
// Copying the X11 screen through shared memory (MIT-SHM): the X server
// writes the root window's pixels straight into memory that the still
// image wraps, with no copy over the socket and none in the program, and
// the same memory becomes the overlay's background in the server.
#pragma once

#include "platform/screencapture.h"

#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;
class SharedSegment;
class PreparedSegment;

class X11ShmCapture final : public ScreenCapture, private ServerStillImages {
public:
    // `fallback` grabs whatever the server will not share memory for.
    explicit X11ShmCapture(ScreenCapture& fallback);
    ~X11ShmCapture() override;

    // Each screen's part of the root window, at its device rectangle.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override;
    // Itself, where the server shares memory with this program.
    ServerStillImages* serverStillImages() override;

    // A rectangle of the root window, in device pixels, as Format_RGB32
    // over shared memory that is given back when the image goes (the
    // image must not outlive the application object). Null when the
    // server cannot share memory with this program, the rectangle is not
    // on the root window, or the screen is not 24-bit true colour.
    QImage grabRoot(const QRect& deviceRect);

    // Whether the server shares memory with this program: a local
    // connection and MIT-SHM 1.2, which takes memory as a file descriptor.
    bool sharesMemory();

    // Shares memory of each screen's size with the server and has the
    // server copy the screen into it once, so that both sides' pages are
    // in place when the grab comes: fresh memory costs more than the copy
    // itself.
    void prepare() override;
    void dropPrepared() override;

private:
    std::unique_ptr<StillBackground> stillBackground(const QImage& still, QWindow* window) override;
    void prepareBackground(QWindow& window) override;

    struct Server {
        xcb_connection_t* connection = nullptr;
        unsigned root = 0;
        unsigned rootVisual = 0;
        bool sharedPixmaps = false;
    };
    // Asked once: the answers do not change while the connection lives.
    const Server* server();
    // Whether a rectangle of device pixels lies on the root window.
    static bool onRoot(const Server& server, const QRect& deviceRect);
    // A copy of a rectangle asked of the server and not yet answered, so
    // that the copies of several screens are asked for together.
    struct AskedGrab {
        std::shared_ptr<SharedSegment> segment;
        QRect rect;
        unsigned sequence = 0;
    };
    // Nothing where grabRoot gives a null image without asking.
    std::optional<AskedGrab> askGrab(const QRect& deviceRect);
    // The still image once the server has answered, or null as grabRoot's.
    QImage takeGrab(const AskedGrab& asked);
    // Memory for a rectangle: the prepared one if it fits, else new; its
    // attach is checked once the copy into it has been answered.
    std::shared_ptr<SharedSegment> segmentFor(const Server& server, const QRect& deviceRect);
    // The prepared memory for a rectangle of the root: made for it, else
    // of its size; null when there is none.
    PreparedSegment* preparedFor(const QRect& deviceRect, xcb_connection_t* connection) const;
    // Gives back the prepared memory that no grab took, and the
    // backgrounds made over it.
    void dropUntaken();
    // The memory under an image that this capture returned and that is
    // still alive.
    std::shared_ptr<SharedSegment> segmentOf(const QImage& image);

    // A background made over prepared memory before the grab, for one
    // window; its pixmap and graphics context are freed unless a
    // stillBackground takes them.
    struct PreparedBackground {
        xcb_connection_t* connection = nullptr;
        std::weak_ptr<SharedSegment> segment;
        unsigned window = 0;
        unsigned pixmap = 0;
        unsigned gc = 0;
        QSize size;
    };
    void dropPreparedBackground();
    static void freePreparedBackground(const PreparedBackground& prepared);
    // The one made for a window, which goes from the list.
    std::optional<PreparedBackground> takePreparedBackground(unsigned window);

    ScreenCapture& m_fallback;
    std::optional<Server> m_server;
    // One for each screen, the primary first.
    std::vector<std::unique_ptr<PreparedSegment>> m_prepared;
    std::vector<PreparedBackground> m_preparedBackgrounds;
    // Not owned: each image owns its memory, so that it lives as long as
    // the image, wherever the image goes.
    std::vector<std::weak_ptr<SharedSegment>> m_stills;
};
