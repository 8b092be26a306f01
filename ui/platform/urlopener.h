// SPDX-License-Identifier: MIT
// The desktop's "open" action for web addresses.
#pragma once

class QUrl;

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the user's default browser; true on success.
    virtual bool openUrl(const QUrl& url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};
