// SPDX-License-Identifier: MIT
#include "controls/screenscalesize.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
class FixedSizeKeeper : public QObject {
public:
    explicit FixedSizeKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The native window exists from the first show on.
        if (watched == m_window && event->type() == QEvent::Show && !m_watching &&
            m_window->windowHandle()) {
            m_watching = true;
            // Queued: Qt sets the window's new logical size from its old
            // device size only after it has announced the new screen.
            connect(m_window->windowHandle(), &QWindow::screenChanged, this,
                    &FixedSizeKeeper::restoreFixedSize, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void restoreFixedSize()
    {
        const QSize fixed = m_window->minimumSize();
        if (fixed != m_window->maximumSize() || fixed.isEmpty())
            return;
        // Qt gives the window manager the size limits again, in the new
        // screen's device pixels, with the resize.
        m_window->resize(fixed);
    }

    QWidget* m_window;
    bool m_watching = false;
};
} // namespace

void KeepFixedSizeAcrossScreens(QWidget* window)
{
    new FixedSizeKeeper(window);
}
