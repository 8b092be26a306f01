// SPDX-License-Identifier: MIT
// The screens of a KDE Plasma desktop, copied by KWin's own screenshot
// service: each output at its own device pixels, without the mouse pointer,
// handed over through a pipe, so that no picture of the screen is ever
// written to a file. KWin serves only programs whose installed desktop entry
// lists the service under X-KDE-DBUS-Restricted-Interfaces and starts
// exactly the executable that calls it; for any other program, and
// whenever KWin cannot help, the desktop portal takes over, whose picture
// shows the pointer.
#pragma once

#include "kwinanswer_p.h"
#include "platform/screencapture.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QVariantMap>
#include <chrono>
#include <optional>

class KWinScreenCapture final : public ScreenCapture {
public:
    enum class Outcome {
        Captured,
        NoService, // no KWin on the session bus, or a KWin without the service
        Refused,   // KWin does not authorise this program
        Failed,    // an output KWin does not know, a broken answer, a time-out
    };

    // `fallback` takes over whenever KWin gives no picture of every screen.
    // Asks on the session bus, connected at the first capture.
    explicit KWinScreenCapture(ScreenCapture& fallback);
    KWinScreenCapture(ScreenCapture& fallback, const QDBusConnection& bus);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Qt names each screen after its output, as KWin does.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override;

    // One picture per output name, in order, or none at all; waits in a
    // local event loop that leaves out user input.
    QList<QImage> copyOutputs(const QStringList& outputNames);

    // How the last capture through KWin went, the fallback aside.
    Outcome lastOutcome() const { return m_lastOutcome; }
    // Where the last grab fell back, the fallback's.
    QString failureText() const override;
    // Where KWin gave no picture last time, the fallback's.
    bool waitsForDesktop() const override
    {
        return m_lastOutcome != Outcome::Captured && m_fallback.waitsForDesktop();
    }

private:
    ScreenCapture& m_fallback;
    std::optional<QDBusConnection> m_bus;
    std::chrono::milliseconds m_timeout{5000};
    Outcome m_lastOutcome = Outcome::Captured;
    bool m_fellBack = false;
    // Whether the user was told that the portal's pictures show the
    // pointer (kwinrefusal.h).
    bool m_refusalTold = false;
};

// The picture KWin wrote to the pipe, as its answer describes it ("type"
// "raw", "width", "height", "stride", "format" as a QImage::Format), in
// Format_RGB32; null when the answer or the bytes do not make a picture of
// `output`.
QImage kwinRawPicture(const QByteArray& bytes, const QVariantMap& results,
                      const OutputShape& output);

// How many bytes the answer says the picture has, or nothing when it
// describes no picture of `output` that can be read (kwinanswer.h).
std::optional<qsizetype> kwinRawPictureSize(const QVariantMap& results, const OutputShape& output);

// The screen of that name as KWin copies it; nothing when no screen has it.
std::optional<OutputShape> kwinOutputShape(const QString& outputName);
