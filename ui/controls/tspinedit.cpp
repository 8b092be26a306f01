// SPDX-License-Identifier: MIT
#include "controls/tspinedit.h"

#include <QLineEdit>
#include <algorithm>

namespace {
// Nine digits fit an int; more would only ever clamp to the maximum anyway.
constexpr int kMaxTypedDigits = 9;

bool isSign(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('+');
}

// Digits with an optional sign in front: "-5" is typed on the way to a
// value below the range and counts as the lowest one.
bool isNumber(const QString& text)
{
    const QStringView digits =
        !text.isEmpty() && isSign(text.front()) ? QStringView(text).mid(1) : QStringView(text);
    // ASCII digits only: QChar::isDigit also takes digits of other scripts,
    // which toInt cannot read.
    return !digits.isEmpty() && digits.size() <= kMaxTypedDigits &&
           std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}
} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    lineEdit()->setAcceptDrops(false);
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const
{
    const QString trimmed = input.trimmed();
    // A lone sign is the start of a number still being typed.
    if (trimmed.isEmpty() || (trimmed.size() == 1 && isSign(trimmed.front())))
        return QValidator::Intermediate;
    if (isNumber(trimmed))
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

int TSpinEdit::valueFromText(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (isNumber(trimmed))
        return std::clamp(trimmed.toInt(), minimum(), maximum());
    return QSpinBox::valueFromText(text);
}
