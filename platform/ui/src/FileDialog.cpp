/*
 * Asks the user for file names with Qt's own file dialog, or takes the answer from a recorder when
 * one exists. An empty list stands for both a cancelled dialog and no answer. Recorders install
 * themselves on construction and restore the previous one on destruction, so nested ones must end
 * in reverse order.
 */
#include "plat/ui/FileDialog.h"

#include <QApplication>
#include <QFileDialog>

#include <atomic>

namespace plat::ui {
namespace {

std::atomic<FileDialogRecorder*> g_recorder{nullptr};

// A minimum for each side separately: a size hint of 600 by 500 becomes 820 by 500.
const QSize kFileDialogSize(820, 480);

}  // namespace

QStringList fileDialog(const FileDialogRequest& request, QWidget* parent)
{
    if (FileDialogRecorder* recorder = g_recorder.load())
        return recorder->record(request);
    // Widgets need a QApplication; under a plain QCoreApplication, or none, the call returns as if
    // cancelled.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {};
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    // The same dialog on every desktop, and one a test could drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    switch (request.mode) {
    case FileDialogRequest::Mode::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case FileDialogRequest::Mode::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    case FileDialogRequest::Mode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt's option is the negative of the request's flag, hence the inversion.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        break;
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.selected.isEmpty())
        dialog.selectFile(request.selected);
    // Wide enough for the detail columns (name, size, type, date) to show
    // whole; Qt's default cuts them.
    dialog.resize(dialog.sizeHint().expandedTo(kFileDialogSize));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

// The exchange installs this recorder and fetches the one it replaces in a single atomic step.
FileDialogRecorder::FileDialogRecorder() : m_previous(g_recorder.exchange(this)) {}

FileDialogRecorder::~FileDialogRecorder()
{
    g_recorder.store(m_previous);
}

void FileDialogRecorder::scriptAnswer(QStringList paths)
{
    std::lock_guard lock(m_mutex);
    m_script.push_back(std::move(paths));
}

std::vector<FileDialogRequest> FileDialogRecorder::requests() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made while the lock is still held, so the caller can read it freely.
    return m_requests;
}

QStringList FileDialogRecorder::record(const FileDialogRequest& request)
{
    std::lock_guard lock(m_mutex);
    // The request is noted even when no scripted answer is left. Answers are used up in the order
    // they were scripted, one for each request.
    m_requests.push_back(request);
    if (m_script.empty())
        return {};
    QStringList answer = std::move(m_script.front());
    m_script.pop_front();
    return answer;
}

}  // namespace plat::ui
