// SPDX-License-Identifier: MIT
#include "capture/kwin/kwinscreenshot_p.h"

#include "platform/devicegeometry.h"

#include "capture/kwin/kwinrefusal_p.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QPixelFormat>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString screenshotPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString screenshotInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString notAuthorised = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");

// A file descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// One output's capture: KWin's answer on the bus, the picture's bytes
// through the pipe.
struct OutputCopy {
    OutputCopy(int readEnd, const OutputShape& shape) : pipe(readEnd), output(shape) {}
    Descriptor pipe;
    OutputShape output;
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QDBusPendingCallWatcher> answer;
    QVariantMap results;
    std::optional<qsizetype> size; // known from the answer
    QByteArray bytes;              // room for one byte more than the picture while it is read
    qsizetype got = 0;
    bool answered = false;
    bool failed = false;
    bool refused = false;

    bool settled() const { return failed || (answered && size && got >= *size); }

    // KWin's answer says how many bytes come, or why none will.
    void takeAnswer()
    {
        answered = true;
        const QDBusMessage reply = answer->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            failed = true;
            refused = reply.errorName() == notAuthorised;
            return;
        }
        results = qdbus_cast<QVariantMap>(reply.arguments().front());
        size = kwinRawPictureSize(results, output);
        if (!size) {
            failed = true;
            return;
        }
        // Read straight into the picture's bytes, with room for the one
        // byte too many that tells a picture larger than KWin said.
        bytes.resize(*size + 1);
        readable->setEnabled(true);
        read();
    }

    // Takes what the pipe holds now; the end of the pipe before the whole
    // picture fails the copy, and so does a byte beyond it. Until the
    // answer says how many bytes come, none is taken: KWin answers before
    // it writes, and the pipe holds the rest meanwhile.
    void read()
    {
        if (!size) {
            readable->setEnabled(false);
            return;
        }
        for (;;) {
            const ssize_t n = ::read(pipe.get(), bytes.data() + got, size_t(*size + 1 - got));
            if (n > 0) {
                got += n;
                if (got > *size) {
                    failed = true;
                    readable->setEnabled(false);
                    return;
                }
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                readable->setEnabled(false);
                if (!settled())
                    failed = true;
            }
            return;
        }
    }
};

// The pipe an output's picture comes through: our end reads without
// blocking, KWin's end writes with blocking writes. False when the system
// gives none.
bool openPicturePipe(int ends[2])
{
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // A picture is megabytes: a wider pipe than the default 64 KiB takes it
    // in fewer turns of KWin's writer and our reader. The system may
    // refuse, which costs only time.
    ::fcntl(ends[0], F_SETPIPE_SZ, 1 << 20);
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) & ~O_NONBLOCK);
    return true;
}

// Asks KWin for the picture of output `name`, written into `writeEnd`,
// which is closed here: the message keeps a copy of it.
QDBusPendingCall askForPicture(QDBusConnection& bus, const QString& name, int writeEnd,
                               std::chrono::milliseconds timeout)
{
    const Descriptor ours(writeEnd);
    // Native resolution: the output's own device pixels, not its logical
    // size. The program's own windows belong to the screen as the user
    // sees it, which later versions of KWin leave out unless told.
    const QVariantMap options{{QStringLiteral("native-resolution"), true},
                              {QStringLiteral("include-cursor"), false},
                              {QStringLiteral("hide-caller-windows"), false}};
    QDBusMessage message = QDBusMessage::createMethodCall(
        kwinService, screenshotPath, screenshotInterface, QStringLiteral("CaptureScreen"));
    message << name << options << QVariant::fromValue(QDBusUnixFileDescriptor(writeEnd));
    return bus.asyncCall(message, int(std::max<qint64>(timeout.count(), 1)));
}

// Whether a failed answer says that nothing on the bus takes screenshots.
bool meansNoService(const QDBusMessage& reply)
{
    const QDBusError::ErrorType error = QDBusError(reply).type();
    return error == QDBusError::ServiceUnknown || error == QDBusError::UnknownObject ||
           error == QDBusError::UnknownInterface || error == QDBusError::UnknownMethod;
}

} // namespace

// Every output's copy for one capture, over when each has its whole
// picture, when KWin refuses (it refuses every output alike) or at the
// deadline, whichever comes first. It tells that it is over from the event
// loop, after the signal that ended it, so that it may go at once.
class KWinScreenCapture::OutputCopies {
public:
    explicit OutputCopies(std::function<void()> over) : m_tellOver(std::move(over))
    {
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] { end(); });
    }

    // Asks KWin for each output's picture, the deadline `timeout` after
    // the last call. False where an output is unknown or the system gives
    // no pipe for it; then the copies are over before they began.
    bool ask(QDBusConnection& bus, const QStringList& names, std::chrono::milliseconds timeout)
    {
        for (const QString& name : names) {
            const std::optional<OutputShape> shape = kwinOutputShape(name);
            int ends[2];
            if (!shape || !openPicturePipe(ends))
                return false;
            auto copy = std::make_unique<OutputCopy>(ends[0], *shape);
            const QDBusPendingCall call = askForPicture(bus, name, ends[1], timeout);
            OutputCopy* raw = copy.get();
            copy->readable =
                std::make_unique<QSocketNotifier>(copy->pipe.get(), QSocketNotifier::Read);
            QObject::connect(copy->readable.get(), &QSocketNotifier::activated,
                             copy->readable.get(), [this, raw] {
                                 raw->read();
                                 settle();
                             });
            copy->answer = std::make_unique<QDBusPendingCallWatcher>(call);
            QObject::connect(copy->answer.get(), &QDBusPendingCallWatcher::finished,
                             copy->answer.get(), [this, raw] {
                                 raw->takeAnswer();
                                 settle();
                             });
            m_copies.push_back(std::move(copy));
        }
        m_deadline.start(timeout);
        return true;
    }

    bool over() const { return m_over; }

    // Each output's picture, in order, or none when any output gave none.
    // Nothing more is read from the pipes.
    QList<QImage> pictures()
    {
        QList<QImage> pictures;
        for (const auto& copy : m_copies) {
            if (copy->readable)
                copy->readable->setEnabled(false);
            if (!copy->settled() || copy->failed)
                return {};
            copy->bytes.truncate(copy->got);
            QImage picture = kwinRawPicture(copy->bytes, copy->results, copy->output);
            if (picture.isNull())
                return {};
            pictures.append(std::move(picture));
        }
        return pictures;
    }

    // Where the copies gave no pictures, why: the first output that KWin
    // refused or that no service answered tells.
    KWinScreenCapture::Outcome whyNoPictures() const
    {
        for (const auto& copy : m_copies) {
            if (copy->refused)
                return KWinScreenCapture::Outcome::Refused;
            if (copy->answered && copy->failed && meansNoService(copy->answer->reply()))
                return KWinScreenCapture::Outcome::NoService;
        }
        return KWinScreenCapture::Outcome::Failed;
    }

private:
    void settle()
    {
        const bool refused = std::any_of(m_copies.begin(), m_copies.end(),
                                         [](const auto& copy) { return copy->refused; });
        if (refused || std::all_of(m_copies.begin(), m_copies.end(),
                                   [](const auto& copy) { return copy->settled(); }))
            end();
    }

    void end()
    {
        if (m_over)
            return;
        m_over = true;
        m_deadline.stop();
        QMetaObject::invokeMethod(
            &m_later, [this] { m_tellOver(); }, Qt::QueuedConnection);
    }

    std::vector<std::unique_ptr<OutputCopy>> m_copies;
    QTimer m_deadline;
    QObject m_later;
    std::function<void()> m_tellOver;
    bool m_over = false;
};

KWinScreenCapture::KWinScreenCapture(ScreenCapture& fallback) : m_fallback(fallback) {}

KWinScreenCapture::KWinScreenCapture(ScreenCapture& fallback, const QDBusConnection& bus)
    : m_fallback(fallback), m_bus(bus)
{
}

KWinScreenCapture::~KWinScreenCapture() = default;

void KWinScreenCapture::beginGrab(const QList<QScreen*>& screens, PicturesTaken taken)
{
    // KWin is waited for in an event loop, in which a screen may be
    // unplugged: then none of the screens is asked for again.
    const QList<QPointer<QScreen>> alive(screens.begin(), screens.end());
    QStringList names;
    for (const QScreen* screen : screens)
        names.append(screen->name());
    m_fellBack = false;
    beginCopies(names, [this, screens, alive, taken = std::move(taken)](QList<QImage> pictures) {
        if (pictures.size() == screens.size())
            taken(std::move(pictures));
        else if (std::any_of(alive.begin(), alive.end(),
                             [](const auto& screen) { return !screen; }))
            taken(QList<QImage>(screens.size()));
        else
            fallBack(screens, taken);
    });
}

void KWinScreenCapture::fallBack(const QList<QScreen*>& screens, PicturesTaken taken)
{
    m_fellBack = true;
    beginThrough(m_fallback, screens, [this, taken = std::move(taken)](QList<QImage> pictures) {
        if (m_lastOutcome == Outcome::Refused && !m_refusalTold && !pictures.isEmpty() &&
            !pictures.front().isNull()) {
            m_refusalTold = true;
            tellKWinRefused();
        }
        taken(std::move(pictures));
    });
}

void KWinScreenCapture::abandonGrab()
{
    if (m_copies)
        dropCopies();
    else if (m_fellBack)
        abandonThrough(m_fallback);
}

QString KWinScreenCapture::failureText() const
{
    return m_fellBack ? m_fallback.failureText() : QString();
}

QList<QImage> KWinScreenCapture::copyOutputs(const QStringList& outputNames)
{
    return waitForPictures(
        [&](PicturesTaken copied) { beginCopies(outputNames, std::move(copied)); },
        [this] { dropCopies(); });
}

void KWinScreenCapture::beginCopies(const QStringList& outputNames, PicturesTaken copied)
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    m_lastOutcome = Outcome::NoService;
    if (!m_bus->isConnected() || outputNames.isEmpty()) {
        copied({});
        return;
    }
    auto copies = std::make_unique<OutputCopies>([this] { takeCopies(); });
    if (!copies->ask(*m_bus, outputNames, m_timeout)) {
        m_lastOutcome = Outcome::Failed;
        copied({});
        return;
    }
    m_copies = std::move(copies);
    m_copied = std::move(copied);
}

void KWinScreenCapture::dropCopies()
{
    m_copies.reset();
    m_copied = nullptr;
    m_lastOutcome = Outcome::Failed;
}

void KWinScreenCapture::takeCopies()
{
    std::unique_ptr<OutputCopies> copies = std::move(m_copies);
    const PicturesTaken copied = std::exchange(m_copied, nullptr);
    QList<QImage> pictures = copies->pictures();
    m_lastOutcome = pictures.isEmpty() ? copies->whyNoPictures() : Outcome::Captured;
    // The pipes and their bytes go before whatever comes next, a fallback
    // included.
    copies.reset();
    copied(std::move(pictures));
}

std::optional<OutputShape> kwinOutputShape(const QString& outputName)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() != outputName)
            continue;
        const QSize device = screenDeviceRect(*screen).size();
        return OutputShape{screen->geometry().width(), screen->geometry().height(),
                           screen->devicePixelRatio(), device.width(), device.height()};
    }
    return std::nullopt;
}

std::optional<qsizetype> kwinRawPictureSize(const QVariantMap& results, const OutputShape& output)
{
    if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw"))
        return std::nullopt;
    bool ok[4] = {};
    const uint width = results.value(QStringLiteral("width")).toUInt(&ok[0]);
    const uint height = results.value(QStringLiteral("height")).toUInt(&ok[1]);
    const uint stride = results.value(QStringLiteral("stride")).toUInt(&ok[2]);
    const uint format = results.value(QStringLiteral("format")).toUInt(&ok[3]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return std::nullopt;
    // The formats of whole bytes a pixel that QImage reads.
    if (format <= QImage::Format_Mono || format >= QImage::NImageFormats ||
        format == QImage::Format_Indexed8)
        return std::nullopt;
    const int bits = QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel();
    if (bits < 8 || bits % 8 != 0 || stride % 4 != 0)
        return std::nullopt;
    const std::optional<std::uint64_t> bytes =
        kwinPictureBytes(width, height, stride, unsigned(bits / 8), output);
    if (!bytes)
        return std::nullopt;
    return qsizetype(*bytes);
}

namespace {

// The same pixels with their alpha read as filler: an output is opaque
// whatever alpha the compositor's buffer carries, and reading it as alpha
// would darken, or blacken, premultiplied pixels.
QImage::Format opaqueTwin(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return QImage::Format_RGB32;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return QImage::Format_RGBX8888;
    case QImage::Format_A2BGR30_Premultiplied:
        return QImage::Format_BGR30;
    case QImage::Format_A2RGB30_Premultiplied:
        return QImage::Format_RGB30;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return QImage::Format_RGBX64;
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
        return QImage::Format_RGBX16FPx4;
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return QImage::Format_RGBX32FPx4;
    default:
        return format;
    }
}

} // namespace

QImage kwinRawPicture(const QByteArray& bytes, const QVariantMap& results,
                      const OutputShape& output)
{
    const std::optional<qsizetype> size = kwinRawPictureSize(results, output);
    if (!size || bytes.size() != *size)
        return {};
    const int width = int(results.value(QStringLiteral("width")).toUInt());
    const int height = int(results.value(QStringLiteral("height")).toUInt());
    const auto stride = qsizetype(results.value(QStringLiteral("stride")).toUInt());
    const QImage::Format format =
        opaqueTwin(QImage::Format(results.value(QStringLiteral("format")).toUInt()));
    if (format != QImage::Format_RGB32) {
        const QImage view(reinterpret_cast<const uchar*>(bytes.constData()), width, height, stride,
                          format);
        return view.convertToFormat(QImage::Format_RGB32);
    }
    // KWin's own format needs no conversion: the picture keeps a share of
    // the bytes rather than a copy of a screen's worth of them, which
    // costs as long as the pipe's read. A writer to either detaches it.
    auto* kept = new QByteArray(bytes);
    return QImage(
        reinterpret_cast<const uchar*>(kept->constData()), width, height, stride, format,
        [](void* share) { delete static_cast<QByteArray*>(share); }, kept);
}
