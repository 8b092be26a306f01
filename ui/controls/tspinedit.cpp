// SPDX-License-Identifier: MIT
#include "controls/tspinedit.h"

#include <QLineEdit>
#include <algorithm>

namespace {
// Nine digits fit an int; more would only ever clamp to the maximum anyway.
constexpr int kMaxTypedDigits = 9;

bool isDigits(const QString& text)
{
    // ASCII digits only: QChar::isDigit also takes digits of other scripts,
    // which toInt cannot read.
    return !text.isEmpty() && text.size() <= kMaxTypedDigits &&
           std::all_of(text.begin(), text.end(),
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
    if (trimmed.isEmpty())
        return QValidator::Intermediate;
    if (isDigits(trimmed))
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

int TSpinEdit::valueFromText(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (isDigits(trimmed))
        return std::clamp(trimmed.toInt(), minimum(), maximum());
    return QSpinBox::valueFromText(text);
}
