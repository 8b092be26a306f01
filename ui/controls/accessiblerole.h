// SPDX-License-Identifier: MIT
// Qt tells a screen reader that a widget of a class of our own is a bare
// container ("filler"), whatever it shows: a window, a picture. This gives
// every widget of one class the role it plays. Call it before the first
// widget of that class is shown.
#pragma once

#include <QAccessible>

void setAccessibleRole(const char* className, QAccessible::Role role);
