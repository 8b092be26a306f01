// SPDX-License-Identifier: MIT
// The floor for the start-up benchmark: the least a Qt 6 Widgets program does
// to show a window, an empty QWidget of the main window's size. Whatever
// Huelark takes beyond this is its own.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setFixedSize(354, 233);
    window.show();
    return QApplication::exec();
}
