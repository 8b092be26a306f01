// SPDX-License-Identifier: MIT
// Making the GUI application, which connects to the display. Where none can
// be reached, Qt would abort with a page of advice on platform plugins; the
// program says so in one line instead and ends with status 1.
#pragma once

#include <QApplication>

#include <memory>

inline constexpr int kNoDisplayStatus = 1;

// argc and argv must outlive the application, as Qt requires.
std::unique_ptr<QApplication> MakeGuiApplication(int& argc, char** argv);
