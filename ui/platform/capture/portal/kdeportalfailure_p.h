// SPDX-License-Identifier: MIT
// What KDE's desktop portal's failures mean. It asks nobody before a
// screenshot, so its "cancelled" answer is no refusal by the user: it
// gives it whenever it could not save the picture, which it writes into
// the user's Pictures folder, and it gives no reason.
#pragma once

#include <QString>

// What the user is told when KDE's portal answered that it could not take
// the picture; `picturesFolder` is where it saves its pictures.
QString kdePortalFailureText(const QString& picturesFolder);

// The folder where KDE's portal saves its pictures, as it looks it up.
QString kdePortalPicturesFolder();
