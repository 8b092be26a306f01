// SPDX-License-Identifier: MIT
// A panel with a centred caption on a background colour: the preview of
// the current colour. The colour lives here and nowhere else.
#pragma once

#include "color/colorcodes.h"
#include "controls/autodrag.h"

#include <QFrame>

class TPanel : public QFrame {
    Q_OBJECT
public:
    // How the caption is laid out in the panel's inside.
    static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

    explicit TPanel(QWidget* parent = nullptr);

    TColor Color() const { return m_color; }
    void SetColor(TColor colour);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor colour);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void updateAccessibleName();

    TColor m_color = 0;
    TColor m_fontColor = 0xFFFFFF;
    QString m_caption;
    AutoDrag m_drag;
};
