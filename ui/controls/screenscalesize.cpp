// SPDX-License-Identifier: MIT
#include "controls/screenscalesize.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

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
            m_ratio = m_window->windowHandle()->devicePixelRatio();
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
        const qreal ratio = m_window->windowHandle()->devicePixelRatio();
        const qreal before = std::exchange(m_ratio, ratio);
        if (fixed != m_window->maximumSize() || fixed.isEmpty())
            return;
        // Qt gives the window manager the size limits again, in the new
        // screen's device pixels, with the resize.
        if (m_window->size() != fixed || ratio == before) {
            m_window->resize(fixed);
            return;
        }
        // A screen that goes under the window (a monitor unplugged) hands
        // it to another one without any move: Qt keeps its logical size
        // and so sees nothing to resize, while the window keeps its device
        // size from the old scale. A size limit changed and changed back
        // makes Qt size the window, and its limits, for the new scale.
        m_window->setFixedSize(fixed + QSize(1, 0));
        m_window->setFixedSize(fixed);
    }

    QWidget* m_window;
    bool m_watching = false;
    // The device pixel ratio that the window's size was last made for.
    qreal m_ratio = 1.0;
};
} // namespace

void KeepFixedSizeAcrossScreens(QWidget* window)
{
    new FixedSizeKeeper(window);
}
