// SPDX-License-Identifier: MIT
// The program from its start to its end: the application object, the two
// windows, the requests to close from outside, the main window shown and
// the event loop.
#pragma once

// Runs the program and gives its exit status.
int RunProgram(int argc, char** argv);
