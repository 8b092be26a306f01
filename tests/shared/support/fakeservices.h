// SPDX-License-Identifier: MIT
// Fakes of the platform services, so that a window test never waits on a
// modal dialog, a browser or the screen.
#pragma once

#include "platform/dialogs.h"
#include "platform/overlaysurface.h"
#include "platform/screencapture.h"
#include "platform/services.h"
#include "platform/urlopener.h"

#include <QEventLoop>
#include <QImage>
#include <QQueue>
#include <QStringList>
#include <QUrl>

// Answers each dialog from a queue that the test fills; an unexpected
// dialog fails the test instead of hanging it.
class FakeDialogs final : public DialogService {
public:
    QQueue<std::optional<QColor>> colorAnswers;
    QQueue<std::optional<QString>> inputAnswers; // nothing = Cancel
    QQueue<std::optional<QString>> fileAnswers;  // nothing = Cancel
    QQueue<bool> errorAnswers;                   // true = OK; empty = OK

    QList<ColorDialogSettings> colorRequests;
    QStringList inputPrompts;
    QStringList inputCaptions;
    QStringList inputValues;
    QList<FileDialogSettings> fileRequests;
    QStringList errorTitles;
    QStringList errorTexts;

    std::optional<QColor> chooseColor(QWidget*, const ColorDialogSettings& settings) override;
    QString inputQuery(QWidget*, const QString& caption, const QString& prompt,
                       const QString& value) override;
    std::optional<QString> saveFileName(QWidget*, const FileDialogSettings& settings) override;
    std::optional<QString> openFileName(QWidget*, const FileDialogSettings& settings) override;
    bool errorReport(QWidget*, const QString& title, const QString& text) override;
    // Counts the calls, and ends an error report that is held open.
    void dismissOpen() override;
    int dismissals = 0;
    // The next error report stays open, in a nested loop as the real one
    // does, until dismissOpen ends it (as OK).
    bool holdErrorReport = false;

private:
    QEventLoop* m_heldReport = nullptr;
};

class FakeUrlOpener final : public UrlOpener {
public:
    QList<QUrl> opened;
    bool succeed = true;
    bool openUrl(const QUrl& url) override;
};

// The primary screen shows `image`; the others give no picture.
class FakeScreenCapture final : public ScreenCapture {
public:
    QImage image; // a null image makes the capture fail
    int grabs = 0;
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override;
};

// The overlay's face of the desktop the test chooses: by default the
// desktop's own (offscreen, the one of a program that places its windows),
// or a Wayland client's, whose overlays are made only when shown and cover
// their screens full screen, which runs offscreen too. The shows and hides
// are counted.
class FakeOverlaySurface final : public OverlaySurface {
public:
    FakeOverlaySurface();
    // From now on a Wayland client's face.
    void coverWhenShown();

    int shown = 0;
    int hidden = 0;

    Qt::WindowFlags windowFlags() const override { return m_face->windowFlags(); }
    bool madeBeforeCapture() const override { return m_face->madeBeforeCapture(); }
    void prepare() override { m_face->prepare(); }
    void place(CoveringWindow& overlay, const QScreen& screen) override
    {
        m_face->place(overlay, screen);
    }
    void expect(CoveringWindow& overlay) override { m_face->expect(overlay); }
    void forgetExpected() override { m_face->forgetExpected(); }
    void show(CoveringWindow& overlay, QScreen& screen, OverlayShow how) override;
    std::unique_ptr<StillBackground> coverStill(CoveringWindow& overlay,
                                                const QImage& still) override
    {
        return m_face->coverStill(overlay, still);
    }
    void hide(CoveringWindow& overlay) override;
    void settlePaint(QWidget& widget) override { m_face->settlePaint(widget); }

private:
    OverlaySurface* m_face;
};

// Installs the fakes for the lifetime of the object and restores the real
// services afterwards. The desktop's abilities stay the real ones until a
// test sets services().desktop, for example to a Wayland client's.
class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    FakeDialogs dialogs;
    FakeUrlOpener urls;
    FakeScreenCapture capture;
    FakeOverlaySurface overlay;

private:
    Services m_saved;
};
