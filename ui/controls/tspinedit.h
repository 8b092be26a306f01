// SPDX-License-Identifier: MIT
// A spin box where a typed value outside the range counts as the nearer
// bound ("300" in 0..255 gives 255, "-5" gives 0); Qt's own refuses such
// typing.
#pragma once

#include <QSpinBox>

class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};
