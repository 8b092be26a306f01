// SPDX-License-Identifier: MIT
// A text field's length limit that binds the user's editing only, as an edit
// box's limit does on the desktops this program came from. Qt's maxLength
// would also cut text that the program sets, and the web field must show a
// stored colour text whole, however long ("#FF6600 Orange").
//
// An edit keeps what fits: once the text holds the limit or more, typing
// adds nothing; deleting always works; a paste (or typing over a selection)
// inserts as much of its text as the limit leaves room for. A text already
// longer than the limit never grows, though typing over a selection of it
// may replace that selection.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

class TypingLimit : public QValidator {
public:
    TypingLimit(int limit, QLineEdit* field);
    State validate(QString& input, int& pos) const override;

private:
    int m_limit;
    QLineEdit* m_field;
    // The field's text before the edit being checked: the validator sees
    // only the text after it.
    QString m_before;
};

// The text an edit of `before` into `after` leaves within `limit`
// characters (or before's length, when longer). `pos` is the cursor after
// the edit, just behind the inserted text, and follows what is kept of it.
QString LimitEdit(const QString& before, const QString& after, int& pos, int limit);
