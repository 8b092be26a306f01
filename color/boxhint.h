// SPDX-License-Identifier: MIT
// Palette box labels: web code in characters 1 to 7, a space, the name from
// character 9. Positions count Unicode characters of the UTF-8 text, so a
// label is never cut inside a character.
#pragma once

#include <string>

// The label after the preview panel was dropped on the box: the web field's
// text followed by the old label from its 8th character on.
std::string HintAfterDrop(const std::string& webText, const std::string& oldHint);
// The name part: the label from its 9th character on (empty if shorter).
std::string HintName(const std::string& hint);
// The label renamed: its first 8 characters followed by the new name.
std::string HintWithName(const std::string& hint, const std::string& name);
