// SPDX-License-Identifier: MIT
// Copying each output of a wlroots desktop on its own (the screencopy
// protocol), at the output's own device pixels. The desktop portal hands
// out one picture of the whole layout instead, drawn at the densest
// output's scale, in which the other outputs' pixels are smoothed away.
#pragma once

#include <QImage>
#include <QList>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QSocketNotifier;
struct ScreencopyConnection;

// One picture per output name, in the order given, all copied from the same
// frame of the compositor named by WAYLAND_DISPLAY, through a connection of
// their own. Empty when the compositor offers no screencopy, an output is
// not there, or a copy fails or takes longer than `timeout`: then another
// way must be taken for all of them. Each picture is Format_RGB32, turned
// as its output shows it; one of an output that is neither rotated nor
// flipped lies over the memory that the compositor wrote into.
QList<QImage> copyWaylandOutputs(const QStringList& outputNames,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(5));

// copyWaylandOutputs with a connection that can be got ready before the
// copy: a fresh connection costs round trips, and fresh memory costs the
// compositor a page fault every few pages of its copy.
class WlrScreencopy {
public:
    WlrScreencopy();
    ~WlrScreencopy();
    WlrScreencopy(const WlrScreencopy&) = delete;
    WlrScreencopy& operator=(const WlrScreencopy&) = delete;

    // Connects, learns the outputs and the buffer the compositor asks for
    // each, and makes that buffer with its memory resident, kept for the
    // next copy; the buffers come in the event loop. Nothing is copied
    // yet. False, holding nothing, where the compositor offers no
    // screencopy.
    bool prepare(std::chrono::milliseconds timeout = std::chrono::seconds(1));
    // Whether a connection is held.
    bool prepared() const;
    // Gives back everything prepare made.
    void drop();

    // copyWaylandOutputs, through what prepare made where it still fits.
    // Whatever was prepared goes with this copy: the next one is prepared
    // anew.
    QList<QImage> copy(const QStringList& outputNames,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Whether the compositor offers screencopy, once it has said.
    std::optional<bool> offered() const { return m_offered; }

private:
    std::unique_ptr<ScreencopyConnection> m_connection;
    std::unique_ptr<QSocketNotifier> m_events;
    std::optional<bool> m_offered;
};

// The shared memory under a picture that a copy handed out, where the
// picture lies over it as it is (its output neither turned nor flipped):
// its file, open while the picture lives, holds the picture's rows from
// its start, `stride` bytes apart, in wl_shm's XRGB8888, so a surface of
// the program's own can show the copy without copying it again.
struct ScreencopyMemory {
    int fd = -1;
    std::size_t size = 0;
    int stride = 0;
};
std::optional<ScreencopyMemory> screencopyMemoryOf(const QImage& picture);

// Turns `height` rows of a wl_shm buffer in place into Format_RGB32 pixels
// (opaque 0xffRRGGBB); false for a format other than the four 32-bit ones
// without padding between colours (ARGB, XRGB, ABGR, XBGR 8888).
bool makeRgb32InPlace(uchar* pixels, int width, int height, int stride, std::uint32_t shmFormat);

// A copied output's buffer as the output shows it, for a wl_output
// transform: turned clockwise by its angle, then mirrored left to right
// where the transform is flipped. Every pixel is kept; nothing is resampled.
QImage outputAsShown(QImage buffer, std::int32_t transform);
