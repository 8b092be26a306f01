// SPDX-License-Identifier: MIT
// The About window: the licence, the author, the homepage link and a few
// lines about the program. Made the first time Help > About asks for it,
// then shown modally by Help > About and only hidden when closed.
#pragma once

#include "uabout/linklabel.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class TImage;

// The licence the program is released under, as the About window names it.
inline constexpr const char* kLicenceName = "MIT License";

// The sixteen lines of the About window's text box.
QStringList AboutMemoLines();

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent = nullptr);

    // Controls in creation order.
    TImage* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    LinkLabel* Label5 = nullptr; // the homepage link
    QPlainTextEdit* Memo1 = nullptr;

    void FormCreate(QObject* Sender);
    void Label5Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void centreOverMainWindow();

    bool m_label5Pressed = false;
};

extern TFrmAbout* FrmAbout;
