// SPDX-License-Identifier: MIT
// The application's font at another size while it lives, menus included,
// as a desktop sets it.
#pragma once

#include <QApplication>
#include <QFont>

class DesktopFont {
public:
    explicit DesktopFont(int points)
        : m_font(QApplication::font()), m_menuFont(QApplication::font("QMenuBar"))
    {
        QFont font = m_font;
        font.setPointSize(points);
        QApplication::setFont(font);
        QApplication::setFont(font, "QMenuBar");
    }
    ~DesktopFont()
    {
        QApplication::setFont(m_font);
        QApplication::setFont(m_menuFont, "QMenuBar");
    }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont m_font;
    QFont m_menuFont;
};
