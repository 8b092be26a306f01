// SPDX-License-Identifier: MIT
// KWin copies the screen without the pointer only for a program that an
// installed desktop entry names by its full path. Started from anywhere
// else (a build folder, say), the program gets the portal's picture, which
// shows the pointer: the user is told so once a run, with the way to the
// pointer-free copy (by the capture, which lives as long as the run).
#pragma once

#include <QString>

// What the user is told, for the program at `program`.
QString kwinRefusedNotice(const QString& program);

// Tells it, for this program, on the standard error.
void tellKWinRefused();
