// SPDX-License-Identifier: MIT
#include "sniff/screenlayoutwatch.h"

#include <QGuiApplication>
#include <QScreen>

ScreenLayoutWatch::ScreenLayoutWatch(QObject* parent) : QObject(parent)
{
    // A watch made before the QGuiApplication exists connects nothing and never sends changed.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        // A new screen is watched too, so that its later moves and rescaling are also reported.
        watch(screen);
        emit changed(nullptr);
    });
    connect(app, &QGuiApplication::screenRemoved, this,
            [this](QScreen* screen) { emit changed(screen); });
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { emit changed(nullptr); });
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenLayoutWatch::watch(QScreen* screen)
{
    const auto layoutChanged = [this] { emit changed(nullptr); };
    // With the watch as context, these connections go when either it or the screen is destroyed,
    // so a removed screen needs no disconnect.
    connect(screen, &QScreen::geometryChanged, this, layoutChanged);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, layoutChanged);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, layoutChanged);
}
