// SPDX-License-Identifier: MIT
// The sniff overlay: a borderless, always-on-top window over the primary
// screen that shows the still image under the eyedropper cursor.
#pragma once

#include <QWidget>

class TFrmPick : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPick(QWidget* parent = nullptr);
};
