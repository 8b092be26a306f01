// SPDX-License-Identifier: MIT
// Copying the X11 screen through shared memory (MIT-SHM): the X server
// writes the root window's pixels straight into memory that the still
// image wraps, with no copy over the socket and none in the program, and
// the same memory becomes the overlay's background in the server.
#pragma once

#include "screencapture.h"

#include <optional>

struct xcb_connection_t;

class X11ShmCapture final : public ScreenCapture {
public:
    // The primary screen's part of the root window; Qt's grab when the
    // server shares no memory with this program.
    QImage grabPrimaryScreen() override;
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

    std::optional<Server> m_server;
};

// The primary screen's rectangle in device pixels of the root window.
QRect primaryScreenDeviceRect();
