// SPDX-License-Identifier: MIT
// A file's bytes, read and written whole: the one pair of file helpers of
// the tests.
#pragma once

#include <QByteArray>
#include <QString>

// The file's bytes, or none when it cannot be read.
QByteArray readBytes(const QString& path);
// Replaces the file's bytes; false when that fails.
bool writeBytes(const QString& path, const QByteArray& bytes);
