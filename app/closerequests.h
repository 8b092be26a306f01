// SPDX-License-Identifier: MIT
// Closing the main window the normal way when the session ends: on SIGTERM,
// SIGHUP or SIGINT, and when the session manager asks the program to save
// its work at logout. The close sequence then writes the settings as a
// click on Quit would. A second signal while closing ends the program at
// once, as the signal's default would have. A signal that was ignored when
// the program started (nohup) stays ignored.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

class CloseRequests : public QObject {
    Q_OBJECT
public:
    // Watches for the requests from now on; window must outlive this.
    explicit CloseRequests(QWidget* window);
    ~CloseRequests() override;

private:
    void requestClose();
    void closeWhenFree();

    QWidget* m_window;
    QSocketNotifier* m_notifier = nullptr;
    bool m_closing = false;
};
