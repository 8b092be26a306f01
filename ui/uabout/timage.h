// SPDX-License-Identifier: MIT
// A picture control: draws its picture stretched to the control with its
// proportions kept, from the top-left corner, over whatever lies behind it.
#pragma once

#include <QPixmap>
#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);

    // Where the picture is drawn, in control coordinates. The sizes are
    // rounded down, so the picture never spills over the control.
    QRect DestRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
