// SPDX-License-Identifier: MIT
#include "controls/typinglimit.h"

#include <QLineEdit>
#include <algorithm>

TypingLimit::TypingLimit(int limit, QLineEdit* field)
    : QValidator(field), m_limit(limit), m_field(field), m_before(field->text())
{
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
}

QValidator::State TypingLimit::validate(QString& input, int& pos) const
{
    // Text the program sets comes with an empty undo history (setText clears
    // it); only the user's edits are limited.
    if (!m_field->isUndoAvailable())
        return Acceptable;
    const QString kept = LimitEdit(m_before, input, pos, m_limit);
    // Nothing of the edit fits: refuse it, so the field's undo history stays.
    if (kept == m_before && input != m_before)
        return Invalid;
    input = kept;
    return Acceptable;
}

QString LimitEdit(const QString& before, const QString& after, int& pos, int limit)
{
    // An edit never leaves the text longer than the limit, or than it was
    // before when it was already longer.
    const int most = std::max(limit, static_cast<int>(before.size()));
    if (after.size() <= most)
        return after;
    pos = std::clamp(pos, 0, static_cast<int>(after.size()));
    // The edit replaced before[start, before.size() - tail) by
    // after[start, pos): the text behind the cursor is the old tail.
    const int tail =
        std::min(static_cast<int>(after.size()) - pos, static_cast<int>(before.size()));
    int start = 0;
    const int startMax = std::min(pos, static_cast<int>(before.size()) - tail);
    while (start < startMax && before[start] == after[start])
        ++start;
    const int removed = static_cast<int>(before.size()) - tail - start;
    const int room = std::max(0, most - (static_cast<int>(before.size()) - removed));
    const QString inserted = after.mid(start, pos - start).left(room);
    pos = start + static_cast<int>(inserted.size());
    return before.left(start) + inserted + before.right(tail);
}
