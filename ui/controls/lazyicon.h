// SPDX-License-Identifier: MIT
// An icon read from its picture file the first time anything draws it or
// asks about it. Menu pictures are not seen before their menu opens, so
// start-up decodes none of them; once read, the icon is the one QIcon(file)
// makes, size for size.
#pragma once

#include <QIcon>

QIcon LazyIcon(const QString& fileName);
