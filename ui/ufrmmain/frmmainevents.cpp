// SPDX-License-Identifier: MIT
// The main window's event bindings. Every handler is entered through
// Guarded, so that an error ends the handler and reaches the error report
// without unwinding through Qt.
#include "controls/autodrag.h"
#include "controls/boxrow.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "controls/tspinedit.h"
#include "platform/errorreport.h"
#include "sniff/sniffreadiness.h"
#include "ufrmmain/ufrmmain.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {
using MouseDownHandler = void (TFrmMain::*)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                            int);
// The order must match Boxes(): connectHandlers walks both arrays with one index, so entry 0
// serves Color1 and entry 9 serves Color10. Swapping two entries would still compile, but a press
// on one box would then run another box's handler.
constexpr std::array<MouseDownHandler, 10> kBoxMouseDown{
    &TFrmMain::Color1MouseDown,  &TFrmMain::Color2MouseDown, &TFrmMain::Color3MouseDown,
    &TFrmMain::Color4MouseDown,  &TFrmMain::Color5MouseDown, &TFrmMain::Color6MouseDown,
    &TFrmMain::Color7MouseDown,  &TFrmMain::Color8MouseDown, &TFrmMain::Color9MouseDown,
    &TFrmMain::Color10MouseDown,
};
} // namespace

// Needs the controls that buildLayout creates, so it has to come after it. Call it once: a second
// call would connect every signal again and each handler would run twice per event.
void TFrmMain::connectHandlers()
{
    // The handler gets only the sender. The lambda takes no arguments, so Qt drops whatever the
    // signal carries, such as the new value of a spin box. Passing `this` as the context ends the
    // connection when the window is destroyed.
    const auto bind = [this](auto* sender, auto signal, void (TFrmMain::*handler)(QObject*)) {
        connect(sender, signal, this,
                [this, sender, handler] { Guarded([&] { (this->*handler)(sender); }); });
    };
    // valueChanged is emitted for a setValue from code as well as for the user's input, so a
    // handler that sets another of these six controls also sets off that control's handler.
    // Setting the value a control already holds emits nothing.
    bind(SpinRed, &QSpinBox::valueChanged, &TFrmMain::SpinRedChange);
    bind(SpinGreen, &QSpinBox::valueChanged, &TFrmMain::SpinGreenChange);
    bind(SpinBlue, &QSpinBox::valueChanged, &TFrmMain::SpinBlueChange);
    bind(TrackRed, &QSlider::valueChanged, &TFrmMain::TrackRedChange);
    bind(TrackGreen, &QSlider::valueChanged, &TFrmMain::TrackGreenChange);
    bind(TrackBlue, &QSlider::valueChanged, &TFrmMain::TrackBlueChange);
    bind(BtnChooseColor, &QPushButton::clicked, &TFrmMain::BtnChooseColorClick);
    bind(BtnPick, &QPushButton::clicked, &TFrmMain::BtnPickClick);
    // Owned by the button, which it watches.
    m_sniffReady = new SniffReadiness(*this, *BtnPick);
    bind(MnuImport, &QAction::triggered, &TFrmMain::MnuImportClick);
    bind(MnuExport, &QAction::triggered, &TFrmMain::MnuExportClick);
    bind(MnuQuit, &QAction::triggered, &TFrmMain::MnuQuitClick);
    bind(MnuAbout, &QAction::triggered, &TFrmMain::MnuAboutClick);
    bind(MnuVisitWebsite, &QAction::triggered, &TFrmMain::MnuVisitWebsiteClick);
    bind(MnuSetColorName, &QAction::triggered, &TFrmMain::MnuSetColorNameClick);
    bind(MnuCopyAsWebColor, &QAction::triggered, &TFrmMain::MnuCopyAsWebColorClick);
    bind(MnuCopyAsRGB, &QAction::triggered, &TFrmMain::MnuCopyAsRGBClick);
    bind(MnuCopyAsTColor, &QAction::triggered, &TFrmMain::MnuCopyAsTColorClick);
    bind(Timer1, &QTimer::timeout, &TFrmMain::Timer1Timer);

    const std::array<TShape*, 10> boxes = Boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        TShape* box = boxes[i];
        // Box and handler are captured by value below, because the loop's variables are gone by
        // the time a signal arrives.
        const MouseDownHandler handler = kBoxMouseDown[i];
        connect(box, &TShape::mouseDown, this,
                [this, box, handler](Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                     QPoint pos) {
                    Guarded([&] { (this->*handler)(box, button, modifiers, pos.x(), pos.y()); });
                });
        // Key commands share one method for all ten boxes and tell them apart by the box argument,
        // while presses go through the table.
        connect(box, &TShape::keyCommand, this,
                [this, box](BoxKey command) { Guarded([&] { boxKeyCommand(box, command); }); });
    }
    m_boxRow = new BoxRow(*this, QList<QWidget*>(boxes.begin(), boxes.end()), *BtnPick);
    // Connected by hand because bind only fits handlers that take nothing but the sender.
    connect(PanelColor, &TPanel::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
                Guarded(
                    [&] { PanelColorMouseDown(PanelColor, button, modifiers, pos.x(), pos.y()); });
            });

    // QLineEdit has no signal for a key release, so both fields send their events through
    // eventFilter.
    TxtWeb->installEventFilter(this);
    TxtDec->installEventFilter(this);
    // Drops land on the client area, which hands them to the handler of
    // the control under the pointer (Qt would pass them up to the nearest
    // control that takes drops, so the spin boxes could not refuse them).
    ClientArea->installEventFilter(this);
}

// Returning false lets the watched control handle the event as well; returning true ends it here.
// Key releases are only observed, while drags over the client area are consumed.
bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && (watched == TxtWeb || watched == TxtDec)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key held down can send repeated releases marked as auto-repeat. Skipping them runs the
        // handler once, when the key is really let go.
        if (!key->isAutoRepeat()) {
            Guarded([&] {
                if (watched == TxtWeb)
                    TxtWebKeyUp(TxtWeb, key->key(), key->modifiers());
                else
                    TxtDecKeyUp(TxtDec, key->key(), key->modifiers());
            });
        }
        return false;
    }
    if (watched == ClientArea &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
         event->type() == QEvent::Drop))
        return handleDragEvent(event);
    return QWidget::eventFilter(watched, event);
}

// Always returns true; the answer to the drag travels in the event's accepted flag instead.
bool TFrmMain::handleDragEvent(QEvent* event)
{
    // Valid for all three event types, since QDragEnterEvent and QDragMoveEvent derive from
    // QDropEvent.
    auto* drop = static_cast<QDropEvent*>(event);
    QObject* source = drop->source();
    // The source is null when the drag comes from another application. The format check also turns
    // away other drags within this one, such as selected text.
    if (!source || !drop->mimeData()->hasFormat(QString::fromLatin1(kControlDragMimeType))) {
        drop->ignore();
        return true;
    }
    // Relative to the client area, not to the control under the pointer, and handed to the
    // handlers in that form.
    const QPoint pos = drop->position().toPoint();
    QWidget* target = ClientArea->childAt(pos);
    // childAt returns the innermost widget. Over the text part of a spin box that is its inner
    // line edit, so the climb to the client area's direct child is what lets the comparisons below
    // match SpinRed. Over bare background the target stays null.
    while (target && target->parentWidget() != ClientArea)
        target = target->parentWidget();

    const std::array<TShape*, 10> boxes = Boxes();
    const bool onBox = std::find(boxes.begin(), boxes.end(), target) != boxes.end();
    const bool onPanel = target == PanelColor;
    const bool refuses = target == SpinRed || target == SpinGreen || target == SpinBlue ||
                         target == static_cast<QWidget*>(Label4);

    // A drop anywhere but on a box or the panel runs neither handler, yet is still accepted.
    if (event->type() == QEvent::Drop) {
        Guarded([&] {
            if (onBox)
                ColorDragDrop(target, source, pos.x(), pos.y());
            else if (onPanel)
                PanelColorDragDrop(target, source, pos.x(), pos.y());
        });
        drop->acceptProposedAction();
        return true;
    }

    const TDragState state =
        event->type() == QEvent::DragEnter ? TDragState::dsDragEnter : TDragState::dsDragMove;
    // Stays false for the refusing controls, where no handler is asked. Over bare background the
    // window itself stands in as the sender, so ColorDragOver gets no null there.
    bool accept = false;
    Guarded([&] {
        if (onPanel)
            PanelColorDragOver(target, source, pos.x(), pos.y(), state, accept);
        else if (!refuses)
            ColorDragOver(target ? static_cast<QObject*>(target) : this, source, pos.x(), pos.y(),
                          state, accept);
    });
    // The enter is always taken so that the moves that follow keep coming;
    // each move says whether a drop is allowed where the pointer is.
    if (accept || state == TDragState::dsDragEnter)
        drop->acceptProposedAction();
    else
        drop->ignore();
    return true;
}
