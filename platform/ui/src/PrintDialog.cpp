/*
 * Runs the print, preview and page setup dialogs on a printer the caller passes, and keeps one
 * printer for the whole application. Each dialog function first looks for an installed
 * PrintDialogRecorder, which counts the call and stands in for the dialog. Without a recorder it
 * needs a QApplication, and does nothing if there is none. Recorders nest through a global pointer
 * and must end in the reverse order of their creation.
 */
#include "plat/ui/PrintDialog.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <atomic>

namespace plat::ui {
namespace {

std::atomic<PrintDialogRecorder*> g_printDialogRecorder{nullptr};

bool canShow()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QPrinter* g_applicationPrinter = nullptr;

}  // namespace

QPrinter& applicationPrinter()
{
    if (!g_applicationPrinter) {
        g_applicationPrinter = new QPrinter(QPrinter::HighResolution);
        // Qt runs this while the application object is being destroyed, so the printer does not
        // outlive it. Clearing the pointer lets a later call make a new one.
        qAddPostRoutine([] {
            delete g_applicationPrinter;
            g_applicationPrinter = nullptr;
        });
    }
    return *g_applicationPrinter;
}

bool printDialog(QPrinter& printer, QWidget* parent, QAbstractPrintDialog::PrintDialogOptions offered)
{
    if (PrintDialogRecorder* recorder = g_printDialogRecorder.load()) {
        std::lock_guard lock(recorder->m_mutex);
        ++recorder->m_dialogs;
        recorder->m_lastOffered = offered;
        // An empty script counts as a cancelled dialog, though the call and its options are
        // already recorded.
        if (recorder->m_script.empty())
            return false;
        const bool print = recorder->m_script.front();
        recorder->m_script.pop_front();
        return print;
    }
    if (!canShow())
        return false;
    QPrintDialog dialog(&printer, parent);
    // Adds to the options the dialog starts with; none are taken away.
    dialog.setOptions(dialog.options() | offered);
    return dialog.exec() == QDialog::Accepted;
}

void printPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent)
{
    if (PrintDialogRecorder* recorder = g_printDialogRecorder.load()) {
        {
            std::lock_guard lock(recorder->m_mutex);
            ++recorder->m_previews;
        }
        // Painted once, straight to the printer, and outside the lock so that paint may itself use
        // the recorder.
        paint(&printer);
        return;
    }
    if (!canShow())
        return;
    QPrintPreviewDialog dialog(&printer, parent);
    // Capturing paint by reference holds because exec does not return until the preview is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(p); });
    dialog.exec();
}

bool pageSetupDialog(QPrinter& printer, QWidget* parent)
{
    if (PrintDialogRecorder* recorder = g_printDialogRecorder.load()) {
        std::function<bool(QPrinter&)> answer;
        {
            std::lock_guard lock(recorder->m_mutex);
            ++recorder->m_pageSetupCount;
            if (recorder->m_pageSetups.empty())
                return false;
            // Moved out under the lock but called after its release, so the answer may itself use
            // the recorder.
            answer = std::move(recorder->m_pageSetups.front());
            recorder->m_pageSetups.pop_front();
        }
        return answer(printer);
    }
    if (!canShow())
        return false;
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogRecorder::PrintDialogRecorder() : m_previous(g_printDialogRecorder.exchange(this)) {}

PrintDialogRecorder::~PrintDialogRecorder()
{
    g_printDialogRecorder.store(m_previous);
}

void PrintDialogRecorder::scriptAnswer(bool print)
{
    std::lock_guard lock(m_mutex);
    m_script.push_back(print);
}

int PrintDialogRecorder::dialogCount() const
{
    std::lock_guard lock(m_mutex);
    return m_dialogs;
}

QAbstractPrintDialog::PrintDialogOptions PrintDialogRecorder::lastOffered() const
{
    std::lock_guard lock(m_mutex);
    return m_lastOffered;
}

int PrintDialogRecorder::previewCount() const
{
    std::lock_guard lock(m_mutex);
    return m_previews;
}

void PrintDialogRecorder::scriptPageSetup(std::function<bool(QPrinter&)> answer)
{
    std::lock_guard lock(m_mutex);
    m_pageSetups.push_back(std::move(answer));
}

int PrintDialogRecorder::pageSetupCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pageSetupCount;
}

}  // namespace plat::ui
