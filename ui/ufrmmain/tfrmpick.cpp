// SPDX-License-Identifier: MIT
#include "tfrmpick.h"

TFrmPick::TFrmPick(QWidget* parent) : QWidget(parent) {}
