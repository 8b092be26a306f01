// SPDX-License-Identifier: MIT
// Small file helpers shared by the store's tests. Every test works in a
// QTemporaryDir of its own.
#pragma once

#include "common/filebytes.h"
#include "storage/settingskeys.h"
#include "storage/xmlpropstorage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace storagetest {

// Everything in the folder, hidden files included, by name.
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A store on folder/name, as the program points it at its settings file.
inline TXMLPropStorage storeAt(const QString& folder, const std::string& name = kSettingsFileName)
{
    TXMLPropStorage store;
    store.BaseDirectory = folder.toStdString();
    store.FileName = name;
    return store;
}

// The settings file's location with dir as its folder (which exists), and
// an earlier releases' file that does not.
inline SettingsLocation settingsIn(const QTemporaryDir& dir)
{
    const std::string folder = dir.path().toStdString();
    return {folder, folder + "/huelark.cfg", folder + "/earlier/huelark.cfg"};
}

inline TXMLPropStorage storeIn(const QTemporaryDir& dir,
                               const std::string& name = kSettingsFileName)
{
    return storeAt(dir.path(), name);
}

inline struct stat statOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// A time stamp long past, so that an unwanted rewrite cannot hide inside
// the file system's time resolution.
inline bool ageFile(const QString& path)
{
    const struct timeval times[2] = {{978307200, 123456}, {978307200, 123456}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

inline bool isAged(const QString& path)
{
    const struct stat status = statOf(path);
    return status.st_mtim.tv_sec == 978307200 && status.st_mtim.tv_nsec == 123456000;
}

// The text of an EPropStorageError thrown by the call, or "" when none.
template <typename Call> std::string errorOf(Call&& call)
{
    try {
        call();
    } catch (const EPropStorageError& error) {
        return error.what();
    }
    return {};
}

// Who a child process runs as.
struct Identity {
    uid_t uid;
    gid_t gid;
};

// The text `report` gives, run in a child process as `who` (its user and
// group alone), since what the store may read and replace depends on who
// asks; nothing when the child could not take that identity or send its
// text.
template <typename Report> std::optional<QByteArray> reportAs(Identity who, Report&& report)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (who.uid != ::geteuid() &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(who.gid, who.gid, who.gid) != 0 ||
             ::setresuid(who.uid, who.uid, who.uid) != 0))
            ::_exit(2);
        const std::string text = report();
        const bool sent =
            ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t got; child > 0 && (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

} // namespace storagetest
