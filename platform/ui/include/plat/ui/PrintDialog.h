#pragma once
// The print, print-preview and page set-up services, and the application's
// printer. Programs show Qt's dialogs (where no printer is installed Qt
// offers printing to a PDF file); a test installs a PrintDialogRecorder,
// which answers from a script and lets the preview paint straight into the
// printer the caller set up, so no test blocks on a modal dialog.

#include <QAbstractPrintDialog>

#include <deque>
#include <functional>
#include <mutex>

class QPrinter;
class QWidget;

namespace plat::ui {

// The application's printer: the page set-up changes it and every print of
// the program starts from it, so that the set-up's choices reach the next
// print. Made on first use, on the GUI thread; it goes with the application.
QPrinter& applicationPrinter();

// True when the user chose to print; printer then holds the choices. The
// dialog offers Qt's usual choices and those of offered besides (for
// instance QAbstractPrintDialog::PrintSelection).
bool printDialog(QPrinter& printer, QWidget* parent = nullptr,
                 QAbstractPrintDialog::PrintDialogOptions offered = {});

// Shows the pages paint draws on printer until the user closes the preview.
void printPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent = nullptr);

// The printer set-up (paper, orientation, margins, printer); true when the
// user confirmed, printer then holding the choices.
bool pageSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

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
    // The answers of the next page set-ups, in order: each makes its
    // choices on the printer as the user would and says whether the user
    // confirmed. Once spent, each set-up is cancelled with nothing changed.
    void scriptPageSetup(std::function<bool(QPrinter&)> answer);
    int pageSetupCount() const;

private:
    friend bool printDialog(QPrinter&, QWidget*, QAbstractPrintDialog::PrintDialogOptions);
    friend void printPreview(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*);
    friend bool pageSetupDialog(QPrinter&, QWidget*);

    mutable std::mutex m_mutex;
    std::deque<bool> m_script;
    int m_dialogs = 0;
    QAbstractPrintDialog::PrintDialogOptions m_lastOffered;
    int m_previews = 0;
    std::deque<std::function<bool(QPrinter&)>> m_pageSetups;
    int m_pageSetupCount = 0;
    PrintDialogRecorder* m_previous;
};

}  // namespace plat::ui
