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
#include <memory>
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

    ~KWinScreenCapture() override;

    // Qt names each screen after its output, as KWin does. Waits in an
    // event loop that leaves out user input.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        return waitForGrab(screens);
    }

    // One picture per output name, in order, or none at all, waited for
    // in the same way.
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

protected:
    // KWin's copies, then where they give no picture of every screen the
    // fallback's grab, within the same wait.
    void beginGrab(const QList<QScreen*>& screens, PicturesTaken taken) override;
    void abandonGrab() override;

private:
    class OutputCopies;

    void beginCopies(const QStringList& outputNames, PicturesTaken copied);
    // The copies are over: their pictures, or none, go to whoever began
    // them.
    void takeCopies();
    // Copies given up before they were over: nothing is handed over.
    void dropCopies();
    void fallBack(const QList<QScreen*>& screens, PicturesTaken taken);

    ScreenCapture& m_fallback;
    std::optional<QDBusConnection> m_bus;
    std::chrono::milliseconds m_timeout{5000};
    Outcome m_lastOutcome = Outcome::Captured;
    bool m_fellBack = false;
    // The copies under way, and where their pictures go.
    std::unique_ptr<OutputCopies> m_copies;
    PicturesTaken m_copied;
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
