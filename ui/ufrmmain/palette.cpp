// SPDX-License-Identifier: MIT
// Palette boxes: selection, drag and drop, and the colour box menu.
#include "bridge/qtbridge.h"
#include "color/boxhint.h"
#include "color/colorcodes.h"
#include "controls/boxrow.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "platform/services.h"
#include "ufrmmain/ufrmmain.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

// Fills palette boxes by drag and drop and runs the colour box menu. A press on a box, or a right
// press on the panel, sets SelectedBox; the rename and copy handlers then work on that shape, so
// they do nothing before the first such press. Drops bypass SelectedBox: the panel's colour goes
// into a box, and a box's colour becomes the current one.
void TFrmMain::ColorDragOver(QObject*, QObject*, int, int, TDragState, bool& Accept)
{
    Accept = true;
}

void TFrmMain::PanelColorDragOver(QObject*, QObject*, int, int, TDragState, bool& Accept)
{
    // Any source is accepted while dragging; PanelColorDragDrop checks its type at the drop.
    Accept = true;
}

void TFrmMain::ColorDragDrop(QObject* Sender, QObject* Source, int, int)
{
    // Only the preview panel can be dragged onto a box.
    auto* panel = qobject_cast<TPanel*>(Source);
    auto* box = qobject_cast<TShape*>(Sender);
    if (!panel || !box)
        return;
    box->SetBrushColor(panel->Color());
    // The new hint is built from the web field's text, not from the panel's colour.
    box->SetHint(FromText(HintAfterDrop(ToText(TxtWeb->text()), ToText(box->Hint()))));
}

void TFrmMain::PanelColorDragDrop(QObject*, QObject* Source, int, int)
{
    // Only a box can be dragged onto the panel; the panel dropped on itself
    // changes nothing.
    auto* box = qobject_cast<TShape*>(Source);
    if (!box)
        return;
    ApplyCurrentColor(box->BrushColor(), ColorSource::None);
}

void TFrmMain::boxMouseDown(TShape* box, Qt::MouseButton button, QPoint menuAt)
{
    for (TShape* other : Boxes()) {
        if (other != box)
            other->SetPenStyle(TPenStyle::psClear);
    }
    box->SetPenStyle(TPenStyle::psDot);
    SelectedBox = box;
    MnuSetColorName->setVisible(true);
    // F6 comes back to the box marked last.
    m_boxRow->SetCurrent(box);
    if (button == Qt::RightButton)
        PopupMenu(MnuColors, menuAt);
}

#define HUELARK_BOX_MOUSE_DOWN(N)                                                                  \
    void TFrmMain::Color##N##MouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers,    \
                                       int, int)                                                   \
    {                                                                                              \
        boxMouseDown(Color##N, Button, QCursor::pos());                                            \
    }
HUELARK_BOX_MOUSE_DOWN(1)
HUELARK_BOX_MOUSE_DOWN(2)
HUELARK_BOX_MOUSE_DOWN(3)
HUELARK_BOX_MOUSE_DOWN(4)
HUELARK_BOX_MOUSE_DOWN(5)
HUELARK_BOX_MOUSE_DOWN(6)
HUELARK_BOX_MOUSE_DOWN(7)
HUELARK_BOX_MOUSE_DOWN(8)
HUELARK_BOX_MOUSE_DOWN(9)
HUELARK_BOX_MOUSE_DOWN(10)
#undef HUELARK_BOX_MOUSE_DOWN

void TFrmMain::boxKeyCommand(TShape* box, BoxKey command)
{
    switch (command) {
    case BoxKey::Previous:
    case BoxKey::Next:
    case BoxKey::First:
    case BoxKey::Last:
        m_boxRow->Move(box, command);
        break;
    case BoxKey::Leave:
        m_boxRow->Leave();
        break;
    case BoxKey::Take:
        // As the box dragged onto the preview: its left press marks it,
        // then the drop makes its colour current.
        boxMouseDown(box, Qt::LeftButton, {});
        PanelColorDragDrop(PanelColor, box, 0, 0);
        break;
    case BoxKey::Store:
        // As the preview dropped on the box, which presses no box.
        ColorDragDrop(box, PanelColor, 0, 0);
        break;
    case BoxKey::Menu:
        // As a right press, with the menu's corner on the box's middle
        // rather than at the pointer, which may be anywhere.
        boxMouseDown(box, Qt::RightButton, box->mapToGlobal(box->rect().center()));
        break;
    case BoxKey::None:
        break;
    }
}

void TFrmMain::PanelColorMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int,
                                   int)
{
    if (Button != Qt::RightButton)
        return;
    // A hidden shape that keeps the colour of this press; the window owns
    // it, and the next right press replaces it.
    delete m_detachedHolder;
    m_detachedHolder = new TShape(this);
    m_detachedHolder->setObjectName(QStringLiteral("ColorHolder"));
    m_detachedHolder->hide();
    m_detachedHolder->SetBrushColor(PanelColor->Color());
    // Until this line SelectedBox may still point at the holder just deleted, so nothing above may
    // read it.
    SelectedBox = m_detachedHolder;
    // CurrentPalette reads only the ten boxes, so a name given to the holder would never be saved.
    MnuSetColorName->setVisible(false);
    PopupMenu(MnuColors, QCursor::pos());
}

void TFrmMain::MnuSetColorNameClick(QObject*)
{
    if (!SelectedBox)
        return;
    MnuColors->close();
    const QString oldName = FromText(HintName(ToText(SelectedBox->Hint())));
    const QString answer =
        services().dialogs->inputQuery(this, QStringLiteral("New Color Name"),
                                       QStringLiteral("You can enter here a new name for the ") +
                                           SelectedBox->objectName() + QStringLiteral(":"),
                                       oldName);
    // An emptied name counts as a change; the same name leaves the hint untouched.
    if (answer != oldName)
        SelectedBox->SetHint(FromText(HintWithName(ToText(SelectedBox->Hint()), ToText(answer))));
}

void TFrmMain::copySelectedColor(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void TFrmMain::MnuCopyAsWebColorClick(QObject*)
{
    // For the holder this is the panel's colour at the right press, even if the current colour has
    // changed since.
    if (SelectedBox)
        copySelectedColor(FromText(TColorToWeb(SelectedBox->BrushColor())));
}

void TFrmMain::MnuCopyAsRGBClick(QObject*)
{
    if (SelectedBox)
        copySelectedColor(FromText(TColorToRGBText(SelectedBox->BrushColor())));
}

void TFrmMain::MnuCopyAsTColorClick(QObject*)
{
    if (SelectedBox)
        copySelectedColor(FromText(TColorToString(SelectedBox->BrushColor())));
}
