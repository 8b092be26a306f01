// SPDX-License-Identifier: MIT
#include "controls/lazyicon.h"

#include "controls/scaledicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <utility>

namespace {

// Every question goes to the icon ScaledIcon(file) makes, which it reads
// on the first one. pixmap() is asked for device pixels already, as an
// engine is, so the icon is asked at a ratio of one; scaledPixmap() says
// its ratio.
class LazyIconEngine final : public QIconEngine {
public:
    explicit LazyIconEngine(QString fileName) : m_fileName(std::move(fileName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // What the picture's own engine gives: its best size, shrunk to
        // fit, and no size without a picture.
        const QPixmap picture = pixmap(size, mode, state);
        return picture.isNull() ? QSize() : picture.size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // A picture for a screen scaled by `scale`, the rendering of that
        // scale when there is one.
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
    const QIcon& icon()
    {
        if (!m_read) {
            m_icon = ScaledIcon(m_fileName);
            m_read = true;
        }
        return m_icon;
    }

    QString m_fileName;
    QIcon m_icon;
    bool m_read = false;
};

} // namespace

QIcon LazyIcon(const QString& fileName)
{
    return QIcon(new LazyIconEngine(fileName));
}
