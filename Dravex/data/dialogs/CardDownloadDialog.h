#pragma once
// "Compact Flash Card DownloadDialog": the sessions on the card, which the
// user saves as text or raw files, or erases. The dialog only asks: the
// card manager's worker does the work and reports each step by a posted
// message, so the dialog never waits for the card.

#include "CardManager.h"

#include "plat/Message.h"

#include "DialogChores.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class CFileChildDialog;
class CFolderSettings;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
namespace plat::ui {
class ClockTimer;
class QtWindow;
}  // namespace plat::ui

class CCardDownloadDialog : public CInitOnceDialog {
public:
    static constexpr int IDD = 471;
    static constexpr int IDC_SESSION_LIST = 1011;
    static constexpr int IDC_PROGRESS = 1425;
    static constexpr int IDC_STATUS = 1427;
    static constexpr int IDC_DOWNLOAD = 1036;
    static constexpr int IDC_CANCEL_DOWNLOAD = 1256;
    static constexpr int IDC_ERASE = 1257;
    static constexpr int IDOK = 1;
    static constexpr int IDHELP = 57670;
    static constexpr int kHelpContext = 231;
    static constexpr std::uint32_t kFillDelayMs = 50;

    // folders: where the save dialog starts and what it remembers; none: the
    // current folder.
    CCardDownloadDialog(CCardManager& manager, CFolderSettings* folders, QWidget* parent);
    ~CCardDownloadDialog() override;

    void RefreshList();
    void OnDownloadData();
    void OnCancelDownload();
    void OnEraseSelected();

    // --- for tests
    QString GetStatusText() const;
    int GetProgress() const;
    CFileChildDialog* GetSaveDialog() const { return m_pSaveDialog; }
    plat::WindowHandle GetWindowHandle() const;

protected:
    // "Close": cancels what runs. Escape ends the dialog and lets it run on.
    void accept() override;

private:
    void OnInitDialog() override;
    void windowProc(plat::Message& m);
    void OnSaveDialogDone(bool ok, const std::vector<std::string>& sessions);
    // A queued download has ended, written or not; the last ends the run.
    void OnSessionEnded();
    // The end of the run: the sessions not written and why, in the status
    // and a box, or that all were written (and erased).
    void EndRun();
    void SetDownloadRunning(bool running);
    void SetStatus(const QString& text, int progress = 0);
    QStringList SelectedColumn(int column) const;
    // The selected sessions' folder names on the card, as the card names them.
    std::vector<std::string> SelectedSessions() const;
    // The files a download of sessions writes for the chosen path: the
    // first of each session's, under its own name when there are several.
    static std::vector<std::string> OutputFilesOf(const std::string& chosen, const std::vector<std::string>& sessions,
                                                  int naming);

    CCardManager& m_Manager;
    CFolderSettings* m_Folders;
    bool m_FillOnTick = true;
    CFileChildDialog* m_pSaveDialog = nullptr;
    // The path of the download queued last: its folder is remembered once
    // a file is written there.
    std::string m_DownloadPath;

    // The run of downloads queued: its identity, which its cancel names,
    // those not yet ended, whether the erase after the last one ended is
    // awaited, and what its end tells.
    struct NotWritten {
        QString session;
        QString why;
    };
    CardRun m_Run = 0;
    int m_RunLeft = 0;
    bool m_RunErasing = false;
    bool m_RunErased = false;
    bool m_RunEraseIncomplete = false;
    bool m_RunCancelled = false;
    std::vector<NotWritten> m_NotWritten;

    QTreeWidget* m_List;
    QProgressBar* m_Progress;
    QLabel* m_Status;
    QPushButton* m_Download;
    QPushButton* m_CancelDownload;
    QPushButton* m_Erase;
    plat::ui::ClockTimer* m_FillTimer;
    plat::ui::QtWindow* m_Window;
};
