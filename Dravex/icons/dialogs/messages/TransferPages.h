#pragma once
// The two property pages the e-mail and FTP sheets share, each editing the
// sheet's working copy of the icon's TransferSettings: "Data Files" (which
// logged data is attached or sent, since when, in which format and under
// which file name) and "Settings" (the message length limit, the logger's
// details or the session subdirectory, the characters allowed in file
// names). Their texts and controls follow the owner (TransferSettings::ftp).
//
// Each page stores into the working copy when it is left and when the
// sheet stores; only the dialog's OK hands the copy to the icon.

#include "TransferSettings.h"

#include "plat/ui/PropertySheet.h"

#include <cstdint>
#include <string>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CDataFilesPage final : public plat::ui::PropertyPage {
public:
    enum { IDD = 360 };
    enum ControlId {
        IDC_APPEND_DATE_TIME = 1004,
        IDC_APPEND_SERIAL = 1005,
        IDC_TIME_UNITS = 1050,
        IDC_NOTE = 1088,
        IDC_CSV = 1204,
        IDC_TAB = 1205,
        IDC_FILE_NAME = 1206,
        IDC_TIME_AGO = 1207,
        IDC_SPACE = 1208,
        IDC_RAW = 1209,
        IDC_ERASE = 1219,
        IDC_SINCE_LAST = 1246,
        IDC_SINCE_SESSION = 1247,
        IDC_SINCE_TIME_AGO = 1248,
        IDC_NONE = 1249,
        IDC_ALL_SEQUENTIAL = 1250,
        IDC_HISTOGRAM = 1251,
        IDC_RECENT = 1252,
        IDC_DATA_GROUP = 1384,
        IDC_NAME_GROUP = 1385,
        IDC_FILE_NAME_LABEL = 1426,
        IDC_FORMAT_GROUP = 11062,
    };
    // Which data, since when, the format: the radio groups' indexes.
    enum { kNone = 0, kAllSequential = 1, kHistogram = 2, kRecent = 3 };
    enum { kSinceLast = 0, kSinceSession = 1, kSinceTimeAgo = 2 };
    enum { kCsv = 0, kTab = 1, kSpace = 2, kRaw = 3 };
    static constexpr const char* kTitle = "Data Files";

    CDataFilesPage();

    // The working copy the page edits; it loads from it when next shown.
    void SetSettings(TransferSettings* settings);

    void OnSetActive() override;
    bool OnKillActive() override;
    // The checks of OK; namesFlags: the characters allowed as the Settings
    // page has them now. False after the refusal's box; a file name those
    // characters do not allow stays in its edit as typed.
    bool Check(std::uint16_t namesFlags);
    // Into the working copy; the file name base cut to what namesFlags
    // allow (leaving the page: those of the working copy).
    void Store(std::uint16_t namesFlags);

    // A radio of the three groups was clicked.
    void OnChoiceClicked();

private:
    void Load();
    // False when the file name held a character the logger cannot keep (told).
    bool UpdateData(bool saveAndValidate);
    void EnableControls();
    bool FileNameControlsEnabled() const;

    TransferSettings* m_pSettings = nullptr;
    bool m_Loaded = false;
    int m_Which = kNone;
    int m_Since = -1;
    int m_Format = -1;
    bool m_Erase = false;
    bool m_Serial = false;
    bool m_DateTime = false;
    LoggerText m_FileName;
    std::uint32_t m_TimeAgo = 0;
    int m_TimeUnit = 0;  // Seconds, Minutes, Hours, Days

    QGroupBox* m_DataGroup;
    QGroupBox* m_FormatGroup;
    QGroupBox* m_NameGroup;
    QCheckBox* m_EraseCheck;
    QLineEdit* m_TimeAgoEdit;
};

class CTransferSettingsPage final : public plat::ui::PropertyPage {
public:
    enum { IDD = 359 };
    enum ControlId {
        IDC_DETAILS = 21,
        IDC_ALL_CHARACTERS = 1007,
        IDC_WIN32 = 1008,
        IDC_DOS = 1010,
        IDC_FTP_NOTE = 1080,
        IDC_LIMIT_LABEL = 1250,
        IDC_LIMIT_UNITS = 1251,
        IDC_LIMIT = 1442,
        IDC_FAILURE_GROUP = 1561,
        IDC_DO_NOTHING = 1562,
        IDC_RESTART = 1563,
        IDC_RESET = 1564,
    };
    enum { kAllCharacters = 0, kWin32 = 1, kDos = 2 };
    static constexpr std::uint32_t kHeaderRoomLimit = 150;
    static constexpr std::uint32_t kMaxMessageLimit = 2880;

    CTransferSettingsPage();

    // The working copy the page edits, and the message template a smaller
    // limit would cut (null for the FTP sheet).
    void SetSettings(TransferSettings* settings, const LoggerText* messageTemplate);

    void OnSetActive() override;
    bool OnKillActive() override;
    bool Check();
    void Store();
    // The characters-allowed bits as the page shows them.
    std::uint16_t NamesFlags() const;

    // The limit edit lost the focus: the limit's own rules.
    void OnLimitKillFocus();

private:
    void Load();
    void UpdateData(bool saveAndValidate);
    // The limit the edit holds, and whether it was past the largest, which
    // it is then brought to; a text that holds no number is no limit (0).
    std::pair<std::uint32_t, bool> TypedLimit() const;

    TransferSettings* m_pSettings = nullptr;
    const LoggerText* m_pTemplate = nullptr;
    bool m_Loaded = false;
    std::uint32_t m_Limit = 0;
    bool m_Check = false;
    int m_Names = kWin32;
    int m_Failure = 0;

    QLineEdit* m_LimitEdit;
    QCheckBox* m_CheckBox;
};
