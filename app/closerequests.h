// SPDX-License-Identifier: MIT
// Closing the main window the normal way when the session ends: on SIGTERM,
// SIGHUP or SIGINT, and when the session manager asks the program to save
// its work at logout. The close sequence then writes the settings as a
// click on Quit would. A second signal while closing ends the program at
// once, as the signal's default would have. A signal that was ignored when
// the program started (nohup) stays ignored.
#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

class CloseRequests : public QObject {
    Q_OBJECT
public:
    // Watches for the requests from now on, before there is a window to
    // close: the error report can come up while the windows are made.
    CloseRequests();
    ~CloseRequests() override;

    // The window a request closes. A request that came before is carried
    // out once the window is shown and the event loop runs.
    void setWindow(QWidget* window);

private:
    void requestClose();
    void closeWhenFree();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
    bool m_closing = false;
};
