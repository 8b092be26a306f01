// SPDX-License-Identifier: MIT
#include "platform/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>

QtDialogService::QtDialogService()
{
    // Qt's dialogs keep their state with QSettings under the name
    // "QtProject", whatever the application does; the file dialog writes it
    // from its destructor, so no way of showing it avoids that. Pointed
    // below a path that is no folder for anyone, not even root, the lookup
    // finds nothing and the write fails without a trace. This program uses
    // QSettings for nothing else.
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
        QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
}

std::optional<QColor> QtDialogService::chooseColor(QWidget* parent,
                                                   const ColorDialogSettings& settings)
{
    const int slotCount = QColorDialog::customCount();
    for (int i = 0; i < slotCount && i < settings.CustomColors.size(); ++i)
        QColorDialog::setCustomColor(i, settings.CustomColors[i]);
    QColorDialog dialog(settings.Color, parent);
    dialog.setWindowTitle(settings.Title);
    if (exec(dialog, QDialog::Rejected) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

QString QtDialogService::inputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& value)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    return exec(dialog, QDialog::Rejected) == QDialog::Accepted ? dialog.textValue() : value;
}

namespace {
void setUpFileDialog(QFileDialog& dialog, const FileDialogSettings& settings,
                     QFileDialog::AcceptMode mode)
{
    dialog.setWindowTitle(settings.Title);
    dialog.setAcceptMode(mode);
    // A save replaces without asking; an open accepts a name that does not exist.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(settings.Filter);
    dialog.setDefaultSuffix(settings.DefaultExt);
    if (!settings.FileName.isEmpty())
        dialog.selectFile(settings.FileName);
}
} // namespace

std::optional<QString> QtDialogService::runFileDialog(QWidget* parent,
                                                      const FileDialogSettings& settings, bool save)
{
    QFileDialog dialog(parent);
    setUpFileDialog(dialog, settings, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (exec(dialog, QDialog::Rejected) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogService::saveFileName(QWidget* parent,
                                                     const FileDialogSettings& settings)
{
    return runFileDialog(parent, settings, true);
}

std::optional<QString> QtDialogService::openFileName(QWidget* parent,
                                                     const FileDialogSettings& settings)
{
    return runFileDialog(parent, settings, false);
}

bool QtDialogService::errorReport(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Ok);
    // Closed without a choice (its close box, Escape), the report does what
    // OK does: only a deliberate Cancel may end the program unsaved.
    box.setEscapeButton(QMessageBox::Ok);
    return exec(box, QMessageBox::Ok) == QMessageBox::Ok;
}

int QtDialogService::exec(QDialog& dialog, int dismissedResult)
{
    m_open.append({&dialog, dismissedResult});
    const int result = dialog.exec();
    m_open.removeIf([&](const OpenDialog& open) { return open.dialog == &dialog; });
    return result;
}

void QtDialogService::dismissOpen()
{
    // Innermost first: each nested loop ends once the one inside it has.
    for (auto open = m_open.crbegin(); open != m_open.crend(); ++open) {
        if (open->dialog != nullptr)
            open->dialog->done(open->dismissedResult);
    }
}
