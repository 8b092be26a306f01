// SPDX-License-Identifier: MIT
// huelark --sniff: one sniff as the Sniff button's, without the main
// window, for a keyboard shortcut or a script.
#pragma once

#include "app/commandline.h"
#include "color/colorcodes.h"

#include <string>

// The colour in the form --format names, without a line end.
std::string SniffText(TColor colour, StartRequest::Format format);

// Makes the GUI application, runs one sniff and prints the colour taken on
// standard output: status 0. Escape ends the sniff with nothing printed,
// and a screen that cannot be captured or a colour that cannot be written
// with the error on standard error: status 1 for all three. Reads and
// writes no settings.
int RunSniff(int& argc, char** argv, StartRequest::Format format);
