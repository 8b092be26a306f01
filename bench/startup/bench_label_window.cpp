// SPDX-License-Identifier: MIT
// The second floor for the start-up benchmark: the cheapest window that
// shows text, one label under a menu bar of one menu, at the main window's
// size. Fonts, the menu bar and a text control are what every real window
// pays for; Huelark is measured against this as well as the bare window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Label and menu window"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Quit"), &app, &QApplication::quit);
    window.setCentralWidget(new QLabel(QStringLiteral("Red")));
    window.setFixedSize(354, 233);
    window.show();
    return QApplication::exec();
}
