// SPDX-License-Identifier: MIT
// Getting a sniff ready before its click. Most people click without
// holding the button, so whatever is got ready on the press is still
// being got ready when the click comes: the capture's memory (which the
// X server would otherwise fill page by page during the copy) and the
// covering windows are made when a sniff becomes likely instead, that is
// when the pointer comes onto the Sniff button or the keyboard brings the
// focus to it, and given back a little while after the hint has gone
// without a click, so that an idle program holds nothing extra.
#pragma once

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

class QAbstractButton;
class QScreen;
class QWidget;
class TFrmPick;

class SniffReadiness : public QObject {
    Q_OBJECT
public:
    // Watches `button`, the one that starts a sniff from `owner`, which
    // owns the covering windows made early.
    SniffReadiness(QWidget& owner, QAbstractButton& button);
    ~SniffReadiness() override;

    // How long what was got ready is kept after the hint has gone.
    static constexpr int kLingerMs = 3000;

    // The covering windows made for `screens` (in that order), native and
    // placed but hidden, and nothing when none were made or the screens
    // have changed since. The caller owns them from now on: the first
    // owns the others. The capture's memory is the next grab's either way.
    std::vector<QPointer<TFrmPick>> TakeOverlays(const QList<QScreen*>& screens);

    // The eyedropper cursor for a screen's device pixel ratio, made once
    // for each ratio: a new one each sniff would be decoded and sent to the
    // window system again.
    const QCursor& PickerCursor(qreal devicePixelRatio);

    // Whether anything is held for a sniff.
    bool Holding() const { return m_ready; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare();
    void drop();
    void dropOverlays();
    // Keeps what is ready while the pointer is over the button, else for
    // a little while.
    void linger();
    // Whether a click may come now: the button's paints are then settled
    // with the server as they are put to it.
    bool sniffLikely() const;

    QWidget& m_owner;
    QAbstractButton& m_button;
    QTimer m_linger;
    // One settling a turn, however many paints the turn made.
    QTimer m_settle;
    bool m_ready = false;
    QList<QScreen*> m_screens;
    std::vector<QPointer<TFrmPick>> m_overlays;
    std::vector<std::pair<qreal, QCursor>> m_cursors;
};
