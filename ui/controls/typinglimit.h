// SPDX-License-Identifier: MIT
// A text field's length limit that binds typing and pasting only. Qt's
// maxLength would also cut text that the program sets, and the web field
// must show a stored colour text whole, however long.
#pragma once

#include <QValidator>

class TypingLimit : public QValidator {
public:
    TypingLimit(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    // Text the program sets is never undone by a validator; only an edit
    // that makes the text too long is.
    State validate(QString& input, int&) const override
    {
        return input.size() <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};
