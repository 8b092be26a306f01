// SPDX-License-Identifier: MIT
// Copying the X11 screen through shared memory (MIT-SHM): the X server
// writes the root window's pixels straight into memory that the still
// image wraps, with no copy over the socket and none in the program, and
// the same memory becomes the overlay's background in the server.
#pragma once

#include "platform/screencapture.h"

#include <memory>
#include <optional>

struct xcb_connection_t;
struct PreparedSegment;
struct StillSegment;

class X11ShmCapture final : public ScreenCapture {
public:
    X11ShmCapture();
    ~X11ShmCapture() override;

    // The primary screen's part of the root window; Qt's grab when the
    // server shares no memory with this program.
    QImage grabPrimaryScreen() override;
    // Each screen's part of the root window, the same way.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override;
    // Shares memory of the primary screen's size with the server and has
    // the server copy the screen into it once, so that both sides' pages
    // are in place when the grab comes: fresh memory costs more than the
    // copy itself.
    void prepare() override;
    void dropPrepared() override;
    bool showsStillImages() override;
    std::unique_ptr<StillBackground> stillBackground(const QImage& still, QWindow* window) override;

    // A rectangle of the root window, in device pixels, as Format_RGB32
    // over shared memory that is given back when the image goes (the
    // image must not outlive the application object). Null when the
    // server cannot share memory with this program, the rectangle is not
    // on the root window, or the screen is not 24-bit true colour.
    QImage grabRoot(const QRect& deviceRect);

    // Whether the server shares memory with this program: a local
    // connection and MIT-SHM 1.2, which takes memory as a file descriptor.
    bool sharesMemory();

private:
    struct Server {
        xcb_connection_t* connection = nullptr;
        unsigned root = 0;
        unsigned rootVisual = 0;
        bool sharedPixmaps = false;
    };
    // Asked once: the answers do not change while the connection lives.
    const Server* server();
    // Memory for a rectangle: the prepared one if it fits, else new.
    StillSegment* segmentFor(const Server& server, std::size_t bytes);

    std::optional<Server> m_server;
    std::unique_ptr<PreparedSegment> m_prepared;
};

// The primary screen's rectangle in device pixels of the root window.
QRect primaryScreenDeviceRect();
// Any screen's: the whole root window for a screen alone; otherwise Qt
// keeps a screen's top-left corner in device pixels and scales only its
// size.
QRect screenDeviceRect(const QScreen& screen);
