#pragma once
// The one service for the file dialogs. Programs show Qt's own (non-native)
// dialog; a test installs a FileDialogRecorder, which captures every request
// and answers it from a script, so no test ever blocks on a modal dialog.

#include <QString>
#include <QStringList>

#include <deque>
#include <mutex>
#include <vector>

class QWidget;

namespace plat::ui {

struct FileDialogRequest {
    enum class Mode { Open, OpenMany, Save };
    Mode mode = Mode::Open;
    QString title;
    // The folder shown first, and a name in it to preselect (may be empty).
    QString folder;
    QString selected;
    // "Net Files (*.nt2)"; several filters separated by ";;".
    QString filter;
    // Added to a saved name that has no extension.
    QString defaultSuffix;
    // Save: the dialog asks before a file that exists is taken. A caller
    // that checks the file chosen first (and may refuse it) asks itself.
    bool confirmOverwrite = true;
};

// The chosen paths (one for Open and Save); empty when the user cancelled.
// Without a QApplication and a recorder nothing can be shown: the answer is
// empty.
QStringList fileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);

class FileDialogRecorder {
public:
    // Installs itself for its lifetime; the previous handler comes back after.
    FileDialogRecorder();
    ~FileDialogRecorder();
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    // The answers of the next dialogs, in order; an empty list cancels.
    // Once spent, each dialog is cancelled.
    void scriptAnswer(QStringList paths);
    std::vector<FileDialogRequest> requests() const;

private:
    friend QStringList fileDialog(const FileDialogRequest&, QWidget*);
    QStringList record(const FileDialogRequest& request);

    mutable std::mutex m_mutex;
    std::vector<FileDialogRequest> m_requests;
    std::deque<QStringList> m_script;
    FileDialogRecorder* m_previous;
};

}  // namespace plat::ui
