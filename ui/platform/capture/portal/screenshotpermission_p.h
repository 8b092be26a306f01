// SPDX-License-Identifier: MIT
// The answer a desktop keeps to "may programs take screenshots?", in the
// portal's permission store, where GNOME files the user's Allow or Deny
// for every program outside a sandbox under one empty application id.
// Once "no" is kept there, every later request is refused without asking.
#pragma once

#include <QDBusConnection>

// Whether the store holds "no" for programs outside a sandbox. False where
// there is no store or no answer yet.
bool screenshotsRefused(const QDBusConnection& bus);

// Forgets that answer, so that the desktop asks the user again the next
// time. Never says yes on the user's behalf.
void forgetScreenshotAnswer(const QDBusConnection& bus);
