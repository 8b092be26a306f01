// SPDX-License-Identifier: MIT
// Dialogs that block, behind one interface so that tests can answer them.
#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

// What a file dialog shows and remembers between uses.
struct FileDialogSettings {
    QString Title;
    QString Filter;     // as Qt writes it: "Description (*.ext)"
    QString DefaultExt; // appended to a typed name without an extension
    QString FileName;   // the file chosen last; the next use opens there
};

struct ColorDialogSettings {
    QString Title;
    QColor Color;
    QList<QColor> CustomColors;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // The chosen colour, or nothing when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget* parent,
                                              const ColorDialogSettings& settings) = 0;
    // The answer; a cancelled dialog gives back the prefilled value.
    virtual QString inputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& value) = 0;
    // The chosen full path, or nothing when cancelled.
    virtual std::optional<QString> saveFileName(QWidget* parent,
                                                const FileDialogSettings& settings) = 0;
    virtual std::optional<QString> openFileName(QWidget* parent,
                                                const FileDialogSettings& settings) = 0;
    // The error report: true when the user chose OK or closed the report
    // without a choice (its close box, Escape), false for Cancel.
    virtual bool errorReport(QWidget* parent, const QString& title, const QString& text) = 0;
    // Ends every dialog open through this service, as a request to close
    // the program needs: each gives its cancelled answer, except the error
    // report, which gives OK, because its Cancel would end the program
    // without the close that saves. Each call above then returns once its
    // nested loop ends.
    virtual void dismissOpen() = 0;
};

// The desktop's own dialogs. They get what they show from the settings
// above; Qt's own saved dialog state (history, last folder, custom colours
// in QtProject.conf) is neither read nor written, because the program
// keeps no files but its settings and the palettes the user names.
class QtDialogService final : public DialogService {
public:
    QtDialogService();
    std::optional<QColor> chooseColor(QWidget* parent,
                                      const ColorDialogSettings& settings) override;
    QString inputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                       const QString& value) override;
    std::optional<QString> saveFileName(QWidget* parent,
                                        const FileDialogSettings& settings) override;
    std::optional<QString> openFileName(QWidget* parent,
                                        const FileDialogSettings& settings) override;
    bool errorReport(QWidget* parent, const QString& title, const QString& text) override;
    void dismissOpen() override;

private:
    // A dialog while it is open, and the result that dismisses it.
    struct OpenDialog {
        QPointer<QDialog> dialog;
        int dismissedResult;
    };
    // Runs the dialog modally, known to dismissOpen meanwhile.
    int exec(QDialog& dialog, int dismissedResult);
    std::optional<QString> runFileDialog(QWidget* parent, const FileDialogSettings& settings,
                                         bool save);

    QList<OpenDialog> m_open;
};
