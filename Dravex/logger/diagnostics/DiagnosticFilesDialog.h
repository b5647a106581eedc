#pragma once
// "Diagnostic Files": downloads the logger's 64 KB diagnostic log into a
// .DLF file block by block, and opens saved .DLF files in the viewer.
//
// The download is a chain of replies: the log's state, the flush, the
// blocks, the resume. The .DLF is written under a temporary name beside the
// chosen one and takes that name only once complete, so a download that
// fails or times out part way leaves no half file (and an older file of that
// name stays as it was); the dialog is then ready for another download.

#include "CommsDialog.h"
#include "DiagnosticLogControl.h"
#include "DiagnosticLogFile.h"

#include <QString>

#include <cstdint>
#include <memory>

class CFolderSettings;
class QTemporaryFile;
class QLabel;
class QProgressBar;
class QPushButton;
class QSaveFile;

class CDiagnosticFilesDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_CLOSE = 2,
        IDC_STATUS = 1001,
        IDC_PROGRESS = 1002,
        IDC_DOWNLOAD = 1003,
        IDC_VIEW = 1004,
        IDC_HELP = 57670,
    };
    enum Step {
        kStepIdle = 0,
        kStepQuerySent = 1,
        kStepFlushSent = 2,
        kStepDownloading = 3,
        kStepResumeSent = 4,
    };
    static constexpr int kHelpTopic = 2111;
    static constexpr int kLogSize = kDiagnosticLogSize;
    static constexpr int kBlockSize = static_cast<int>(kDiagnosticBlockSize);

    // The folders of the file dialogs: the application's when none.
    explicit CDiagnosticFilesDialog(QWidget* parent = nullptr, CFolderSettings* folders = nullptr);
    ~CDiagnosticFilesDialog() override;

    int GetStep() const { return m_Step; }
    bool IsBusy() const { return m_Busy != 0; }
    bool IsRolling() const { return m_Rolling; }
    int GetRollOffset() const { return m_RollOffset; }
    int GetOffset() const { return m_Offset; }
    QString GetStatusText() const;

    void OnDownload();
    void OnView();

    void done(int result) override;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void OnQueryReply(const CReplyMessage& reply);
    void OnResumeReply(const CReplyMessage& reply);
    // The output chosen and opened, the flush and the first read sent.
    void StartDownload();
    void OnBlock(const CReplyMessage& reply);
    void EndDownload();
    void ShowProgress();
    // Closes and drops both files, clears the busy mark, hides the progress
    // and goes back to step 0 with the status given.
    void Abandon(const QString& status);
    void CloseRollFile();
    void SetStatusText(const QString& text);
    std::string DiagnosticLogPath(const char* pattern);
    void StoreDiagnosticLogFolder(const QString& path);

    CFolderSettings* m_Folders;
    int m_Step = kStepIdle;
    std::uint8_t m_Busy = 0;
    int m_LogSize = 0;
    int m_Offset = 0;
    int m_RollOffset = 0;
    int m_ProgressPos = 0;
    std::int64_t m_ProgressShownMs = 0;
    bool m_Rolling = false;
    bool m_Switched = false;
    std::unique_ptr<QSaveFile> m_Output;
    std::unique_ptr<QTemporaryFile> m_RollFile;

    QLabel* m_Status;
    QProgressBar* m_Progress;
};
