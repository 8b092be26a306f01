// SPDX-License-Identifier: MIT
// The bytes of a settings or palette file in the store's own layout, for
// tests: the one builder of such files. Values are taken as written,
// escapes included, so a test spells out what the file holds and never
// repeats the store's escaping.
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// Attributes in the order they stand in the file, each value as written.
using WrittenAttributes = QList<std::pair<QByteArray, QByteArray>>;

// One element line, "<name a=\"1\" b=\"2\"/>", without indent or line end.
QByteArray elementLine(const QByteArray& name, const WrittenAttributes& attributes);

// The declaration, then CONFIG holding the given element lines, each
// indented by two spaces; every line ends in CR LF.
QByteArray settingsDocument(const QList<QByteArray>& elementLines);

// A document whose one element is `root` with these attributes.
QByteArray settingsFile(const WrittenAttributes& attributes);
