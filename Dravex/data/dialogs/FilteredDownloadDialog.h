#pragma once
// "Filtered Data Download": one session converted to text for a window of
// time and a set of channels. Online (a session on the connected logger) it
// first fetches the session's HEADER to list the channels, then hands the
// download to the data listing dialog with the window and channels in the
// session's entry. Offline it converts a session folder already on disk.

#include "plat/Window.h"

#include "DialogChores.h"
#include "LoggerText.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDataListingDialog;
class CFileChildDialog;
class CTabStopDelegate;
class CFolderSettings;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimeEdit;
struct SessionListEntry;
struct TransferBlock;

class CFilteredDownloadDialog : public CInitOnceDialog {
public:
    static constexpr int IDD = 392;
    static constexpr int IDC_CHANNELS = 1016;
    static constexpr int IDC_SELECT_ALL = 1037;
    static constexpr int IDC_DESELECT_ALL = 1038;
    static constexpr int IDC_START_DATE = 11013;
    static constexpr int IDC_START_TIME = 11015;
    static constexpr int IDC_START_AM = 1295;
    static constexpr int IDC_START_PM = 1296;
    static constexpr int IDC_STOP_DATE = 11014;
    static constexpr int IDC_STOP_TIME = 11016;
    static constexpr int IDC_STOP_AM = 1297;
    static constexpr int IDC_STOP_PM = 1298;
    static constexpr int IDC_RESET_TIME = 1039;
    static constexpr int IDC_TIME_ERROR = 1411;
    static constexpr int IDC_CURRENT_NOTE = 1415;
    static constexpr int IDC_SAVE_AS = 1376;
    static constexpr int IDHELP = 57670;
    static constexpr int kMaxChannelLines = 256;
    static constexpr int kMaxSelection = 1024;
    static constexpr int kMaxNameChars = 48;

    // requester: the window that receives the logger's answers (0 offline);
    // folderName: the work folder's name offline; folders: where the save
    // dialog starts and what it remembers (none: the current folder).
    CFilteredDownloadDialog(std::uint32_t defaultStop, plat::WindowHandle requester, SessionListEntry* entry,
                            const QString& folderName, CDataListingDialog* parent, QWidget* owner,
                            CFolderSettings* folders = nullptr);

    // A block of the header, handed on by the data listing dialog.
    void OnFileGetReply(const TransferBlock& block);
    // Ends the dialog as its OK does.
    void EndWithOk();

    void OnSaveFileAs();
    // The save dialog of a filtered output, starting at initial: it takes a
    // name of a text format alone (a raw copy would hold every file fetched,
    // not the window), and only where the file can be written.
    static CFileChildDialog* NewSaveDialog(SessionListEntry* entry, const QString& initial, QWidget* parent);
    void ResetTimeRange();
    // The entry's window and channel selection from the controls; the number
    // of channels handed on.
    int BuildFilter();
    void LoadChannelList();

    QString GetStatusText() const { return m_StatusText; }
    // The status line once an output is written: its rows of values (a
    // text output) and its path.
    static QString WrittenText(const std::string& path, std::optional<std::size_t> rows);
    const std::vector<std::uint16_t>& ChannelIds() const { return m_ChannelIds; }
    QString WorkFolder() const;

private:
    void OnInitDialog() override;
    std::string FirstSessionFile(bool special);
    void ApplyTimeDefaults();
    void SetPickers(std::uint32_t time, QDateEdit* date, QTimeEdit* clock);
    std::uint32_t ReadPickers(QDateEdit* date, QTimeEdit* clock, bool& valid) const;
    void FollowHour(QTimeEdit* clock, QRadioButton* pm, QRadioButton* am);
    void MoveHalfDay(QTimeEdit* clock, bool pm);
    void OnSaveDialogDone(bool ok, const QString& path, const QString& extension);
    void ConvertOffline();
    void SetStatus(const QString& text);
    void Close(int result);

    plat::WindowHandle m_Requester;
    CDataListingDialog* m_pParent;
    CFolderSettings* m_Folders;
    SessionListEntry* m_pEntry;
    LoggerText m_SessionName;  // online: the logger's name of the session, as requests carry it
    QString m_Name;            // as shown: the session's name, or the work folder's offline
    std::uint32_t m_Start;
    std::uint32_t m_Stop;
    std::uint32_t m_DefaultStop;
    bool m_Closing = false;
    std::uint32_t m_HeaderOffset = 0;
    std::vector<std::uint16_t> m_ChannelIds;     // by line
    std::array<std::uint16_t, kMaxSelection + 1> m_Selection {};
    QString m_StatusText;

    QListWidget* m_Channels;
    CTabStopDelegate* m_Columns;  // the channel lines' columns
    QDateEdit* m_StartDate;
    QTimeEdit* m_StartTime;
    QRadioButton* m_StartAm;
    QRadioButton* m_StartPm;
    QDateEdit* m_StopDate;
    QTimeEdit* m_StopTime;
    QRadioButton* m_StopAm;
    QRadioButton* m_StopPm;
    QLabel* m_TimeError;
    QLabel* m_CurrentNote;
    QPushButton* m_SaveAs;
};
