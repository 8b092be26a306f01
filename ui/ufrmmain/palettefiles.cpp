// SPDX-License-Identifier: MIT
// Exporting the palette to a file and importing it back.
#include "bridge/qtbridge.h"
#include "color/colorcodes.h"
#include "platform/services.h"
#include "storage/settingskeys.h"
#include "ufrmmain/ufrmmain.h"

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

    // Missing keys take the factory values, not the window's. A colour that
    // cannot be read stops the import there.
    ShowPalette(ReadPalette(XMLPropStorage1),
                [](std::size_t, const std::string& text) { return ConvCol(text); });
}
