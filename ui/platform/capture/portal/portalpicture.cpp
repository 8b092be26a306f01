// SPDX-License-Identifier: MIT
#include "capture/portal/portalpicture_p.h"

#include "capture/portal/boundedread_p.h"
#include "platform/devicegeometry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns the file a portal names into a decoded picture, and deletes that file when it proves to be
// the request's own. takePortalPicture opens the folder, then the file within it, and works
// through those two descriptors: a check of type and owner, a bounded read, a bounded decode, and
// last the tests that decide on removal. Its size limit and folders come from portalPictureRules,
// which reads the screens afresh at each call. The start time has to be taken with fileSystemNow
// before the request is sent, or the portal's file could seem older than the request.
bool notBefore(const statx_timestamp& stamp, const timespec& start)
{
    // An equal stamp counts as new, since a coarse clock can give the start and the file the same
    // tick: from a start of 100 s 500 ns, 100 s 500 ns passes and 100 s 499 ns does not.
    return stamp.tv_sec > start.tv_sec ||
           (stamp.tv_sec == start.tv_sec && long(stamp.tv_nsec) >= start.tv_nsec);
}

// Whether the open file came into being during the request.
bool madeSince(int fd, const timespec& start)
{
    struct statx times {};
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself, not about a name that
    // may have changed hands. A failure counts as not made since, so the file stays.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &times) != 0)
        return false;
    // A known birth time settles it alone: an older file merely rewritten during the request has a
    // new change time but is not taken for the portal's.
    if (times.stx_mask & STATX_BTIME)
        return notBefore(times.stx_btime, start);
    return (times.stx_mask & STATX_MTIME) && notBefore(times.stx_mtime, start);
}

bool fits(QSize size, PictureSize largest)
{
    return size.isValid() && size.width() <= largest.width && size.height() <= largest.height;
}

// The decoder's own limit is global; it is the desktop's for this one
// picture only.
QImage decodeBounded(const std::vector<char>& bytes, PictureSize largest)
{
    // Shares the bytes without copying, so `bytes` must outlive the reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // A header that gives no size yields an invalid one and is turned away here, before any pixels
    // are allocated.
    if (!fits(reader.size(), largest))
        return {};
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(pictureDecodeLimitMiB(largest));
    const auto restore = qScopeGuard([before] { QImageReader::setAllocationLimit(before); });
    QImage picture = reader.read();
    // The header was only a claim, so the decoded size is checked too.
    return fits(picture.size(), largest) ? picture : QImage();
}

} // namespace

PortalPictureRules portalPictureRules()
{
    std::vector<ScreenArea> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const QRect device = screenDeviceRect(*screen);
        screens.push_back({logical.x(), logical.y(), logical.width(), logical.height(),
                           screen->devicePixelRatio(), device.x(), device.y(), device.width(),
                           device.height()});
    }
    PortalPictureRules rules;
    rules.largest = largestDesktopPicture(screens);
    rules.folders.home = QFile::encodeName(QDir::homePath()).toStdString();
    rules.folders.pictures =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
            .toStdString();
    return rules;
}

timespec fileSystemNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

QImage takePortalPicture(const QString& file, timespec requestStart,
                         const PortalPictureRules& rules, bool* removed)
{
    if (removed)
        *removed = false;
    const QFileInfo info(file);
    if (!info.isAbsolute())
        return {};
    // The folder is opened once, so that what is checked, read and removed
    // is the one name in it even if the folder is renamed meanwhile.
    const int folder =
        ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {};
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    const QByteArray name = QFile::encodeName(info.fileName());
    // O_NONBLOCK lets the open of a FIFO return at once, for the S_ISREG test below to reject.
    const int fd =
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return {};

    QImage picture;
    const BoundedRead read = readBounded(fd, pictureFileLimit(rules.largest));
    if (read.error == BoundedReadError::None)
        picture = decodeBounded(read.bytes, rules.largest);

    // Removed only while the name still holds the file that was read.
    struct stat now {};
    // The tests run from left to right and unlinkat comes after them all. `removed` stands last,
    // so that a null pointer skips only the report and not the removal.
    if (madeSince(fd, requestStart) &&
        isPortalPictureName(name.toStdString(), folderRoles(folder, rules.folders)) &&
        ::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == status.st_dev && now.st_ino == status.st_ino &&
        ::unlinkat(folder, name.constData(), 0) == 0 && removed)
        *removed = true;
    return picture;
}
