// SPDX-License-Identifier: MIT
// What a key does on a focused palette box. The boxes stay out of the Tab
// cycle; F6 moves into their row and out again, as it moves between the
// panes of a desktop window, and inside the row the keys are those of a
// colour chooser's swatches:
//
// - Left and Right move to the box beside, Home and End to the first and
//   the last; the row does not wrap.
// - Enter or Space makes the box's colour current, as the box dropped on
//   the preview does (the box is pressed first, so it is also marked).
// - Insert or Ctrl+V keeps the current colour in the box, as the preview
//   dropped on the box does, hint rule included. Ctrl+V is there for the
//   keyboards that have no Insert key; what it puts in the box is the
//   preview's colour, never the clipboard's text.
// - The Menu key or Shift+F10 opens the box's menu, as a right press does.
// - Escape, F6 and Tab leave the row for the control it was entered from.
#pragma once

#include <Qt>

#include <QStringList>

enum class BoxKey { None, Previous, Next, First, Last, Take, Store, Menu, Leave };

// The command of a key press on a box; None for every other key, so that
// the press goes on to the window.
BoxKey BoxKeyFor(int key, Qt::KeyboardModifiers modifiers);

// The keys, one line each, for the keyboard tooltip and the description a
// screen reader reads.
QStringList BoxKeysHelp();
