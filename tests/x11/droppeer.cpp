// SPDX-License-Identifier: MIT
// Another program on the display, for the drag tests: a text field and a
// colour well that report what is dropped on them, and a drag source that
// offers a colour the way other programs do. Every report is one line on
// standard output:
//   field TEXT          the text field's text after a drop (cleared first)
//   color TYPE #AARRGGBB  the colour dropped on the well; Qt makes a QColor
//                       of application/x-color only from the four 16-bit
//                       channels red, green, blue, alpha, so TYPE QColor
//                       shows that form arrived
//   copy-color #AARRGGBB  the same for the second well, which, like a GTK
//                       colour button, takes a drop only as a copy
//   drag-result ACTION  what became of a drag started here (ignore, copy...)
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <cstdio>

namespace {
void report(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

const QString kColorMime = QStringLiteral("application/x-color");

class Field : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void dropEvent(QDropEvent* event) override
    {
        clear();
        QLineEdit::dropEvent(event);
        report(QStringLiteral("field ") + text());
    }
};

class ColorWell : public QLabel {
public:
    explicit ColorWell(QWidget* parent) : QLabel(QStringLiteral("colour well"), parent)
    {
        setAcceptDrops(true);
        setAutoFillBackground(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(kColorMime))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QVariant colour = event->mimeData()->colorData();
        report(QStringLiteral("color ") + QString::fromLatin1(colour.metaType().name()) +
               QLatin1Char(' ') + qvariant_cast<QColor>(colour).name(QColor::HexArgb));
        event->acceptProposedAction();
    }
};

// Takes a colour only when the drag offers to copy it, and then as a copy.
class CopyOnlyWell : public QLabel {
public:
    explicit CopyOnlyWell(QWidget* parent) : QLabel(QStringLiteral("copy-only well"), parent)
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { takeAsCopy(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { takeAsCopy(event); }
    void dropEvent(QDropEvent* event) override
    {
        if (!takeAsCopy(event))
            return;
        report(QStringLiteral("copy-color ") +
               qvariant_cast<QColor>(event->mimeData()->colorData()).name(QColor::HexArgb));
    }

private:
    static bool takeAsCopy(QDropEvent* event)
    {
        if (!event->mimeData()->hasFormat(kColorMime) ||
            !(event->possibleActions() & Qt::CopyAction)) {
            event->ignore();
            return false;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }
};

class Source : public QLabel {
public:
    explicit Source(QWidget* parent) : QLabel(QStringLiteral("drag #ABCDEF from here"), parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_press).manhattanLength() <
                QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        data->setText(QStringLiteral("#ABCDEF"));
        data->setColorData(QColor(0xAB, 0xCD, 0xEF));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        report(QStringLiteral("drag-result ") +
               QString::fromLatin1(action == Qt::IgnoreAction ? "ignore" : "taken"));
    }

private:
    QPoint m_press;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Huelark drop peer"));
    window.setGeometry(640, 200, 300, 310);
    (new Field(&window))->setGeometry(10, 10, 280, 30);
    (new ColorWell(&window))->setGeometry(10, 50, 280, 80);
    (new Source(&window))->setGeometry(10, 140, 280, 80);
    (new CopyOnlyWell(&window))->setGeometry(10, 230, 280, 70);
    window.show();
    report(QStringLiteral("ready"));
    return app.exec();
}
