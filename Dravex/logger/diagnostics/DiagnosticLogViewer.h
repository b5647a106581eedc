#pragma once
// "Diagnostic Log Viewer": lists the events of a saved .DLF file with their
// times, and copies the list to the clipboard or saves it as tab-separated
// text. The caller sets the file's path and runs the dialog; it does not
// talk to the logger.
//
// The file is read once the dialog is on the screen, a 1024-byte block at a
// time on a 10 ms timer, with the list hidden while rows are added: the
// dialog stays responsive however long the log is.

#include "DiagnosticLogFile.h"

#include <QDialog>
#include <QFile>
#include <QString>

#include <vector>

class CFolderSettings;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QShowEvent;
class QTreeWidget;

namespace plat::ui {
class ClockTimer;
}

class CDiagnosticLogViewer final : public QDialog {
public:
    enum ControlId {
        IDC_CLOSE = 2,
        IDC_EVENT_LIST = 1001,
        IDC_PROGRESS = 1002,
        IDC_COPY_TO_CLIPBOARD = 1003,
        IDC_SAVE_TO_FILE = 1004,
        IDC_HELP = 57670,
    };
    static constexpr int kHelpTopic = 2121;
    static constexpr int kPieceIntervalMs = 10;

    // folders: where the save dialog starts (none: the current folder).
    explicit CDiagnosticLogViewer(QWidget* parent = nullptr, CFolderSettings* folders = nullptr);
    ~CDiagnosticLogViewer() override;

    void SetFilePath(const QString& path) { m_FilePath = path; }
    const std::vector<DiagnosticLogRow>& GetRows() const { return m_Rows; }
    // True once the whole file has been read (or could not be opened).
    bool IsReadingDone() const { return m_ReadingDone; }

    void OnCopyToClipboard();
    void OnSaveToFile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartReading();
    // One piece of the file, parsed as a block; the last one ends the reading.
    void ReadNextPiece();
    void EndReading();
    void AddRows(std::size_t from);

    QString m_FilePath;
    std::vector<DiagnosticLogRow> m_Rows;
    QFile m_File;
    qint64 m_FileLength = 0;
    qint64 m_Consumed = 0;
    bool m_ReadingStarted = false;
    bool m_ReadingDone = false;
    QTreeWidget* m_List;
    QProgressBar* m_Progress;
    QPushButton* m_Copy;
    QPushButton* m_Save;
    plat::ui::ClockTimer* m_Timer;
    CFolderSettings* m_Folders;
};
