// SPDX-License-Identifier: MIT
// A session bus of a test's own with no service files, so that nothing on
// this machine is started in place of the test's fakes, and the helpers
// such a test starts: they end with it, even when it crashes.
#pragma once

#include <QProcess>
#include <QString>

// Helpers this test starts end with it, even when it crashes.
void endWithParent(QProcess& process);

// Reads lines from a helper's output until one starts with prefix; an
// empty text when none comes within about five seconds or the helper ends.
QString waitForLine(QProcess& process, const QString& prefix);

class PrivateBus {
public:
    // The dbus-daemon to start, or an empty text where it is not installed.
    static QString daemon();

    // Starts daemon listening in folder, which also gets its configuration;
    // returns what went wrong, or an empty text once the bus has its address.
    QString start(const QString& daemon, const QString& folder);
    QString address() const { return m_address; }
    void stop();

private:
    QProcess m_process;
    QString m_address;
};
