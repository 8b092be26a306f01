// SPDX-License-Identifier: MIT
// An icon read from its picture file the first time anything draws it or
// asks about it. Menu pictures are not seen before their menu opens, so
// start-up decodes none of them, and the Sniff button's renderings wait for
// the window's first painting; once read, the icon is the one
// ScaledIcon(file) makes, size for size and scale for scale.
#pragma once

#include <QIcon>

QIcon LazyIcon(const QString& fileName);
