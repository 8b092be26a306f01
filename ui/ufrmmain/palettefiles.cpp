// SPDX-License-Identifier: MIT
// Exporting the palette to a file and importing it back.
#include "bridge/qtbridge.h"
#include "color/colorcodes.h"
#include "controls/tshape.h"
#include "platform/services.h"
#include "storage/settingskeys.h"
#include "ufrmmain/ufrmmain.h"

#include <QLineEdit>

void TFrmMain::MnuExportClick(QObject*)
{
    const std::optional<QString> chosen = services().dialogs->saveFileName(this, SaveDialog1);
    if (!chosen)
        return;
    SaveDialog1.FileName = *chosen;
    XMLPropStorage1.FileName = ToText(*chosen);
    // All 21 keys replace the file in one step, so a failed export leaves
    // the old file as it was.
    XMLPropStorage1.ReplaceAll(PaletteKeyValues(CurrentPalette()));
}

void TFrmMain::MnuImportClick(QObject*)
{
    const std::optional<QString> chosen = services().dialogs->openFileName(this, OpenDialog1);
    if (!chosen)
        return;
    OpenDialog1.FileName = *chosen;
    XMLPropStorage1.FileName = ToText(*chosen);
    // A bad file fails here, before anything in the window changes.
    XMLPropStorage1.Restore();

    // Missing keys take the factory values, not the window's.
    TxtWeb->setText(FromText(XMLPropStorage1.ReadText(kKeyColor, kDefaultColor)));
    const std::array<TShape*, 10> boxes = Boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const BoxKeys& keys = kBoxKeys[i];
        boxes[i]->SetBrushColor(
            ConvCol(XMLPropStorage1.ReadText(keys.colorKey, keys.defaultColor)));
        boxes[i]->SetHint(FromText(XMLPropStorage1.ReadText(keys.nameKey, keys.defaultName)));
    }
    const std::string web = ToText(TxtWeb->text());
    if (IsHex(web))
        ApplyCurrentColor(ConvCol(web), TColorSource::WebField);
}
