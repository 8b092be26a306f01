// SPDX-License-Identifier: MIT
#include "support/fakeservices.h"

#include "platform/capturebackend.h"
#include "platform/sessioninfo.h"

#include <QGuiApplication>
#include <QTest>

namespace {
// Each dialog call records what it was asked and then takes the next queued answer, so a test
// fills the queues first and reads the records afterwards. The opener and the screen capture
// record likewise but return preset results, while the overlay counts shows and hides and passes
// them on to a real surface. FakeServices puts pointers to its own members into the shared
// services() and restores the saved set when destroyed.
template <class T> T takeAnswer(QQueue<T>& answers, const char* what)
{
    if (answers.isEmpty()) {
        QTest::qFail(what, __FILE__, __LINE__);
        // qFail records the failure but does not leave the caller, so a value is still needed; an
        // empty optional reads as Cancel.
        return T{};
    }
    return answers.dequeue();
}
} // namespace

std::optional<QColor> FakeDialogs::chooseColor(QWidget*, const ColorDialogSettings& settings)
{
    colorRequests.append(settings);
    return takeAnswer(colorAnswers, "unexpected colour dialog");
}

QString FakeDialogs::inputQuery(QWidget*, const QString& caption, const QString& prompt,
                                const QString& value)
{
    inputCaptions.append(caption);
    inputPrompts.append(prompt);
    inputValues.append(value);
    const std::optional<QString> answer = takeAnswer(inputAnswers, "unexpected input dialog");
    // Cancel hands back the value passed in, so the caller sees the same result as for unchanged
    // text.
    return answer ? *answer : value;
}

std::optional<QString> FakeDialogs::saveFileName(QWidget*, const FileDialogSettings& settings)
{
    fileRequests.append(settings);
    return takeAnswer(fileAnswers, "unexpected save dialog");
}

std::optional<QString> FakeDialogs::openFileName(QWidget*, const FileDialogSettings& settings)
{
    fileRequests.append(settings);
    return takeAnswer(fileAnswers, "unexpected open dialog");
}

bool FakeDialogs::errorReport(QWidget*, const QString& title, const QString& text)
{
    errorTitles.append(title);
    errorTexts.append(text);
    if (holdErrorReport) {
        // Cleared before the loop starts, so a second report raised while this one is held takes
        // the ordinary path.
        holdErrorReport = false;
        QEventLoop loop;
        m_heldReport = &loop;
        loop.exec();
        // The loop is local to this call; a pointer left behind would dangle at the next
        // dismissOpen.
        m_heldReport = nullptr;
        return true;
    }
    return errorAnswers.isEmpty() ? true : errorAnswers.dequeue();
}

void FakeDialogs::dismissOpen()
{
    ++dismissals;
    if (m_heldReport != nullptr)
        m_heldReport->quit();
}

bool FakeUrlOpener::openUrl(const QUrl& url)
{
    opened.append(url);
    return succeed;
}

QList<QImage> FakeScreenCapture::grabScreens(const QList<QScreen*>& screens)
{
    ++grabs;
    QList<QImage> pictures;
    // One entry per screen, in the order given, so callers can match pictures to screens by index.
    for (QScreen* screen : screens)
        pictures.append(screen == QGuiApplication::primaryScreen() ? image : QImage());
    return pictures;
}

FakeOverlaySurface::FakeOverlaySurface() : m_face(chooseOverlaySurface(SessionInfo::current())) {}

void FakeOverlaySurface::coverWhenShown()
{
    // Later calls go to the new face, so switch before an overlay is shown, or its hide reaches
    // another face than its show did.
    m_face = chooseOverlaySurface(SessionInfo(QStringLiteral("wayland"), QStringLiteral("wayland"),
                                              QStringLiteral("wayland-0")));
}

void FakeOverlaySurface::show(CoveringWindow& overlay, QScreen& screen, OverlayShow how)
{
    ++shown;
    m_face->show(overlay, screen, how);
}

void FakeOverlaySurface::hide(CoveringWindow& overlay)
{
    ++hidden;
    m_face->hide(overlay);
}

FakeServices::FakeServices() : m_saved(services())
{
    services() = Services{&dialogs, &urls, &capture, &overlay, m_saved.desktop};
}

FakeServices::~FakeServices()
{
    services() = m_saved;
}
