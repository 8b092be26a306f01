// SPDX-License-Identifier: MIT
// The answer a desktop keeps to "may programs take screenshots?", in the
// portal's permission store, where GNOME files the user's Allow or Deny
// for every program outside a sandbox under one empty application id.
// Once "no" is kept there, every later request is refused without asking.
#pragma once

#include <QDBusConnection>
#include <QString>

// Whether the store holds "no" for programs outside a sandbox. False where
// there is no store or no answer yet.
bool screenshotsRefused(const QDBusConnection& bus);

// What the user is told when that kept "no" refused a picture: the answer
// is every such program's, so the program leaves it alone and says how to
// have the desktop ask again.
QString keptRefusalText();
