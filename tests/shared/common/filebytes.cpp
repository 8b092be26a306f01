// SPDX-License-Identifier: MIT
#include "common/filebytes.h"

#include <QFile>

// Both helpers open, transfer and close within one call, so a read that cannot open looks like an
// empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}
