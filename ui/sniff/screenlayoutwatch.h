// SPDX-License-Identifier: MIT
// Tells when the screens change while a sniff is up.
//
// A sniff's still images, overlays and pixel arithmetic are made for the
// screens as they were at its click. A monitor turned off, turned on,
// moved or rescaled meanwhile (RandR) leaves them wrong: a removed screen
// whose overlay and picture the sniff still maps pointer positions
// through, or a new one that nothing covers, where a click reaches the
// desktop. Such a sniff is ended, and the next one is made for the screens
// as they are then.
#pragma once

#include <QObject>

class QScreen;

class ScreenLayoutWatch : public QObject {
    Q_OBJECT
public:
    // Watches every screen there is now and any that comes, from now on
    // until the watch goes.
    explicit ScreenLayoutWatch(QObject* parent = nullptr);

signals:
    // A screen came, went (gone: that screen, still valid while the
    // signal runs), moved, changed its size or its scale, or another one
    // became the primary screen. Sent for each change.
    void changed(QScreen* gone);

private:
    void watch(QScreen* screen);
};
