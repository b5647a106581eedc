#pragma once
// The print and print-preview services. Programs show Qt's dialogs (where
// no printer is installed Qt offers printing to a PDF file); a test installs
// a PrintDialogRecorder, which answers from a script and lets the preview
// paint straight into the printer the caller set up, so no test blocks on a
// modal dialog.

#include <QAbstractPrintDialog>

#include <deque>
#include <functional>
#include <mutex>

class QPrinter;
class QWidget;

namespace plat::ui {

// True when the user chose to print; printer then holds the choices. The
// dialog offers Qt's usual choices and those of offered besides (for
// instance QAbstractPrintDialog::PrintSelection).
bool printDialog(QPrinter& printer, QWidget* parent = nullptr,
                 QAbstractPrintDialog::PrintDialogOptions offered = {});

// Shows the pages paint draws on printer until the user closes the preview.
void printPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent = nullptr);

class PrintDialogRecorder {
public:
    // Installs itself for its lifetime; the previous handler comes back after.
    PrintDialogRecorder();
    ~PrintDialogRecorder();
    PrintDialogRecorder(const PrintDialogRecorder&) = delete;
    PrintDialogRecorder& operator=(const PrintDialogRecorder&) = delete;

    // Answers of the next print dialogs, in order; once spent, each is cancelled.
    void scriptAnswer(bool print);
    int dialogCount() const;
    // The choices offered besides Qt's usual ones by the last dialog.
    QAbstractPrintDialog::PrintDialogOptions lastOffered() const;
    // Previews shown; each painted once on the caller's printer.
    int previewCount() const;

private:
    friend bool printDialog(QPrinter&, QWidget*, QAbstractPrintDialog::PrintDialogOptions);
    friend void printPreview(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*);

    mutable std::mutex m_mutex;
    std::deque<bool> m_script;
    int m_dialogs = 0;
    QAbstractPrintDialog::PrintDialogOptions m_lastOffered;
    int m_previews = 0;
    PrintDialogRecorder* m_previous;
};

}  // namespace plat::ui
