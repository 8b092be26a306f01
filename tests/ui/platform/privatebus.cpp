// SPDX-License-Identifier: MIT
#include "privatebus.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

// Call this before the process starts, because the modifier is run in the child between fork and
// exec. The death signal set there survives the exec, so the program is killed even if the test
// crashes without calling stop().
void endWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Returns the first whole line that begins with the prefix, trimmed but with the prefix kept.
// Lines read before it are dropped. Empty means the process ended or the rounds ran out.
QString waitForLine(QProcess& process, const QString& prefix)
{
    // 50 rounds of at most 100 ms give about five seconds; output that doesn't match uses up
    // rounds sooner.
    for (int i = 0; i < 50; ++i) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        if (process.state() != QProcess::Running && process.bytesAvailable() == 0)
            return {};
        process.waitForReadyRead(100);
    }
    return {};
}

QString PrivateBus::daemon()
{
    return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
}

// Returns an empty string on success, otherwise the error text.
QString PrivateBus::start(const QString& daemon, const QString& folder)
{
    const QString config = QDir(folder).filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1").arg(config);
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                              "Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir=%1</listen>\n"
                              "  <auth>EXTERNAL</auth>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(folder)
                   .toUtf8());
    // Closing flushes the text to disk before the daemon reads it.
    file.close();

    endWithParent(m_process);
    // With --nofork the daemon stays the process started here, so stop() and the death signal
    // reach it.
    m_process.start(daemon, {QStringLiteral("--config-file=") + config,
                             QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    if (!m_process.waitForStarted(5000))
        return m_process.errorString();
    m_address = waitForLine(m_process, QStringLiteral("unix:"));
    if (m_address.isEmpty())
        return QStringLiteral("the bus gave no address: ") +
               QString::fromLocal8Bit(m_process.readAllStandardError());
    return {};
}

void PrivateBus::stop()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}
