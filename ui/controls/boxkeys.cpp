// SPDX-License-Identifier: MIT
#include "controls/boxkeys.h"

// Maps a key press to a palette box command and supplies the help text for those keys. The keypad
// flag is dropped first, then the remaining modifiers must match a case exactly, not merely
// include it. BoxKeyFor keeps no state and moves no focus; it only names the command.
BoxKey BoxKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's Enter arrives with the keypad flag; it is no modifier.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Left:
            return BoxKey::Previous;
        case Qt::Key_Right:
            return BoxKey::Next;
        case Qt::Key_Home:
            return BoxKey::First;
        case Qt::Key_End:
            return BoxKey::Last;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return BoxKey::Take;
        case Qt::Key_Insert:
            return BoxKey::Store;
        case Qt::Key_Menu:
            return BoxKey::Menu;
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_F6:
            return BoxKey::Leave;
        default:
            return BoxKey::None;
        }
    }
    if (held == Qt::ControlModifier && key == Qt::Key_V)
        return BoxKey::Store;
    if (held == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_F10:
        case Qt::Key_Menu:
            return BoxKey::Menu;
        // Shift+Tab arrives as Backtab.
        case Qt::Key_Backtab:
        case Qt::Key_Tab:
        case Qt::Key_F6:
            return BoxKey::Leave;
        default:
            return BoxKey::None;
        }
    }
    // Ctrl with other keys and mixed modifiers end here: Ctrl+Shift+V is not equal to
    // ControlModifier alone, so it gives None.
    return BoxKey::None;
}

QStringList BoxKeysHelp()
{
    // These lines are written by hand, so a key changed in BoxKeyFor must be changed here too.
    return {QStringLiteral("Enter or Space: make this colour current"),
            QStringLiteral("Insert or Ctrl+V: keep the current colour here"),
            QStringLiteral("Menu key or Shift+F10: the box menu"),
            QStringLiteral("Arrows: the next box; Escape or F6: back")};
}
