// SPDX-License-Identifier: MIT
#include "uabout.h"

#include "scalefordpi.h"

TFrmAbout* FrmAbout = nullptr;

TFrmAbout::TFrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("About Huelark"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(320, 167);
}

void TFrmAbout::FormCreate(QObject*)
{
    if (ScreenDpiX() != 96)
        ScaleForDpi(this, 96);
}

void TFrmAbout::Label5Click(QObject*) {}
