// SPDX-License-Identifier: MIT
// The About window.
#pragma once

#include <QDialog>

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent = nullptr);

    void FormCreate(QObject* Sender);
    void Label5Click(QObject* Sender);
};

extern TFrmAbout* FrmAbout;
