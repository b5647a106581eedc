/*
 * Moves a TransferSettings working copy into the controls of two property pages and back.
 * SetSettings hands a page its copy, OnSetActive loads it into members and controls, and Store
 * packs the members into the flag word again, on leaving the page or when called directly. Both
 * pages write the same flag word, so each Store has to preserve bits it does not edit. The Data
 * Files page loads once per SetSettings, while the Settings page reloads each time it is shown.
 * Check is meant to run before the final Store, since it alone reads the time ago.
 */
#include "TransferPages.h"

#include "IconDialogParts.h"
#include "LoggerTextEdit.h"
#include "NumberEdit.h"
#include "RangeChecks.h"
#include "TimeUnits.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, 4> kTimeUnits{"Seconds", "Minutes", "Hours", "Days"};
// The unit list starts at seconds.
constexpr int kUnitOffset = kTimeUnitSeconds;

// The position in this table is the value of m_Which, so the order has to follow kNone,
// kAllSequential, kHistogram, kRecent, and the button texts the same order.
constexpr int kWhichIds[] = {CDataFilesPage::IDC_NONE, CDataFilesPage::IDC_ALL_SEQUENTIAL,
                             CDataFilesPage::IDC_HISTOGRAM, CDataFilesPage::IDC_RECENT};
constexpr int kSinceIds[] = {CDataFilesPage::IDC_SINCE_LAST, CDataFilesPage::IDC_SINCE_SESSION,
                             CDataFilesPage::IDC_SINCE_TIME_AGO};
// Shares its order with kFormatBits, the button texts and the format enum: m_Format 2 is kSpace,
// the IDC_SPACE radio and kFormatSpace. Reordering one of them alone would store a different
// format from the one shown.
constexpr int kFormatIds[] = {CDataFilesPage::IDC_CSV, CDataFilesPage::IDC_TAB, CDataFilesPage::IDC_SPACE,
                              CDataFilesPage::IDC_RAW};
constexpr int kNamesIds[] = {CTransferSettingsPage::IDC_ALL_CHARACTERS, CTransferSettingsPage::IDC_WIN32,
                             CTransferSettingsPage::IDC_DOS};
// The index of this group goes into the flags as it is, without a table of bits between, so moving
// an entry would change the meaning of settings already stored.
constexpr int kFailureIds[] = {CTransferSettingsPage::IDC_DO_NOTHING, CTransferSettingsPage::IDC_RESET,
                               CTransferSettingsPage::IDC_RESTART};
constexpr std::uint16_t kFormatBits[] = {transfer::kFormatComma, transfer::kFormatTab, transfer::kFormatSpace,
                                         transfer::kFormatRaw};

constexpr const char* kEmailDetailsText =
    "Include datalogger details in body of message (Serial Number, Unit Name, etc)";
constexpr const char* kFtpFolderText = "Create subdirectory using Session Name for FTP'ed data";

std::uint16_t TransferPagesWithFlag(std::uint16_t flags, std::uint16_t flag, bool on)
{
    // Both arms are promoted to int, hence the cast back; bits other than flag pass through
    // unchanged.
    return static_cast<std::uint16_t>(on ? flags | flag : flags & ~flag);
}

void Enable(QWidget* page, int id, bool on)
{
    // An id that is not on the page is passed over silently.
    if (QWidget* control = plat::ui::findControl(page, id))
        control->setEnabled(on);
}

void Show(QWidget* page, int id, bool on)
{
    if (QWidget* control = plat::ui::findControl(page, id))
        control->setVisible(on);
}

// Builds one radio for each id, so texts must hold at least as many entries as ids. The group box
// as common parent makes its radios exclude one another and not those of other groups. An id of 0
// leaves the box without a control id.
QGroupBox* RadioGroup(QWidget* parent, int id, const QString& title, std::span<const int> ids,
                      std::span<const char* const> texts)
{
    auto* group = new QGroupBox(title, parent);
    if (id != 0)
        plat::ui::setControlId(group, id);
    auto* layout = new QVBoxLayout(group);
    for (std::size_t i = 0; i < ids.size(); ++i)
        layout->addWidget(IdRadio(group, ids[i], QString::fromLatin1(texts[i])));
    return group;
}

}  // namespace

// ---------------------------------------------------------------- Data Files

CDataFilesPage::CDataFilesPage() : plat::ui::PropertyPage(IDD, QStringLiteral("Data Files"))
{
    static constexpr const char* kWhichTexts[] = {"None", "All sequential data", "Histogram data",
                                                  "Most recent readings"};
    static constexpr const char* kSinceTexts[] = {"Last succesful transfer", "Session began",
                                                  "Specified time ago..."};
    static constexpr const char* kFormatTexts[] = {"CSV (comma-separated)", "Tab-separated", "Space-separated",
                                                   "Raw data"};

    m_DataGroup = RadioGroup(this, IDC_DATA_GROUP, QString(), kWhichIds, kWhichTexts);
    // The cast relies on RadioGroup giving its box a QVBoxLayout; the erase check and the note go
    // below the radios.
    auto* dataLayout = static_cast<QVBoxLayout*>(m_DataGroup->layout());
    m_EraseCheck = IdCheck(m_DataGroup, IDC_ERASE, QStringLiteral("ERASE data after  successful transfer."));
    dataLayout->addWidget(m_EraseCheck);
    auto* note = IdLabel(m_DataGroup,
                         IDC_NOTE,
                         QStringLiteral("(Refer to Help if using multiple FTP and/or Email with Data icons in the "
                                        "Program Net)"));
    note->setWordWrap(true);
    dataLayout->addWidget(note);

    auto* since = RadioGroup(this, 0, QString(), kSinceIds, kSinceTexts);
    auto* timeRow = new QHBoxLayout;
    m_TimeAgoEdit = IdDigitsEdit(since, IDC_TIME_AGO);
    timeRow->addWidget(m_TimeAgoEdit);
    timeRow->addWidget(IdCombo(since, IDC_TIME_UNITS, kTimeUnits));
    static_cast<QVBoxLayout*>(since->layout())->addLayout(timeRow);

    m_FormatGroup = RadioGroup(this, IDC_FORMAT_GROUP, QString(), kFormatIds, kFormatTexts);

    m_NameGroup = plat::ui::withControlId(new QGroupBox(this), IDC_NAME_GROUP);
    auto* nameLayout = new QGridLayout(m_NameGroup);
    nameLayout->addWidget(IdLabel(m_NameGroup, IDC_FILE_NAME_LABEL, QStringLiteral("Filename:")), 0, 0);
    nameLayout->addWidget(
        IdLoggerTextEdit(m_NameGroup, IDC_FILE_NAME, static_cast<int>(transfer::kMaxFileNameBaseChars)), 0,
                          1);
    nameLayout->addWidget(IdCheck(m_NameGroup, IDC_APPEND_SERIAL, QStringLiteral("Append serial number to Filename")),
                          1, 0, 1, 2);
    nameLayout->addWidget(
        IdCheck(m_NameGroup, IDC_APPEND_DATE_TIME, QStringLiteral("Append unique date/time to Filename")), 2, 0, 1, 2);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_DataGroup, 0, 0);
    grid->addWidget(since, 0, 1);
    grid->addWidget(m_FormatGroup, 1, 0);
    grid->addWidget(m_NameGroup, 1, 1);

    for (const std::span<const int> ids : {std::span<const int>(kWhichIds), std::span<const int>(kSinceIds),
                                           std::span<const int>(kFormatIds)})
        for (const int id : ids)
            if (auto* radio = qobject_cast<QRadioButton*>(plat::ui::findControl(this, id)))
                connect(radio, &QRadioButton::clicked, this, [this] { OnChoiceClicked(); });
}

// Keeps the pointer, not a copy, so the settings must outlive the page's use of them. Clearing
// m_Loaded makes the next OnSetActive read them, and until then Check and Store do nothing. Null
// is accepted and gets the attachment titles.
void CDataFilesPage::SetSettings(TransferSettings* settings)
{
    m_pSettings = settings;
    m_Loaded = false;
    const bool ftp = settings && settings->ftp;
    m_DataGroup->setTitle(ftp ? QStringLiteral("Data File(s) to Transfer") : QStringLiteral("Data File(s) to Attach"));
    m_FormatGroup->setTitle(ftp ? QStringLiteral("Data Format") : QStringLiteral("Attached Data Format"));
    m_NameGroup->setTitle(ftp ? QStringLiteral("FTP Filename Base") : QStringLiteral("Attached Data Filename Base"));
}

// Fills the members only; UpdateData(false) and EnableControls bring them to the screen.
// m_pSettings must not be null, which OnSetActive tests first.
void CDataFilesPage::Load()
{
    const TransferSettings& s = *m_pSettings;
    const std::uint16_t flags = s.flags;
    m_FileName = s.fileNameBase;
    CutFileNameBase(m_FileName, flags);

    m_TimeUnit = 0;
    m_TimeAgo = 0;
    // Multiplied in 64 bits, because a large number of seconds can pass 32 bits once turned into
    // ticks. Such a value leaves the time at 0 Seconds instead of wrapping to a wrong but
    // plausible one.
    const std::uint64_t ticks = std::uint64_t{s.timeAgo} * transfer::kTicksPerSecond;
    if (ticks <= UINT32_MAX) {
        // The clamp keeps the index on one of the four entries of kTimeUnits, whatever the search
        // returns.
        m_TimeUnit = std::clamp(FindLargestTimeUnit(static_cast<std::uint32_t>(ticks), kUnitOffset), 0, 3);
        if (!ConvertTimeUnits(m_TimeAgo, false, static_cast<std::uint32_t>(ticks), m_TimeUnit, kUnitOffset))
            m_TimeAgo = 0;
    }
    m_Erase = (flags & transfer::kEraseAfter) != 0;
    m_DateTime = (flags & transfer::kAppendDateTime) != 0;
    m_Serial = (flags & transfer::kAppendSerial) != 0;

    // No format bit means different things to the two owners: an e-mail then attaches nothing,
    // while FTP falls back to space-separated. Comma and any mix of bits not listed read as CSV.
    switch (flags & transfer::kFormatMask) {
    case transfer::kFormatSpace: m_Format = kSpace; break;
    case transfer::kFormatTab: m_Format = kTab; break;
    case transfer::kFormatRaw: m_Format = kRaw; break;
    case 0: m_Format = s.ftp ? kSpace : -1; break;
    default: m_Format = kCsv; break;
    }
    if (m_Format < 0) {
        m_Which = kNone;
    } else {
        // Zero data bits mean all sequential data, so they cannot express None. An e-mail without
        // a format bit is therefore None even if a data bit is set, and the format bit decides
        // first. Data bits outside the known values also give None, and the format is then dropped
        // to match.
        switch (flags & transfer::kDataMask) {
        case transfer::kDataHistogram: m_Which = kHistogram; break;
        case transfer::kDataRecent: m_Which = kRecent; break;
        case 0: m_Which = kAllSequential; break;
        default: m_Which = kNone; break;
        }
        if (m_Which == kNone)
            m_Format = -1;
    }
    // Since the last transfer has no bit of its own: Store writes none for it, and zero or an
    // unknown pattern comes back as that choice.
    switch (flags & transfer::kSinceMask) {
    case transfer::kSinceSession: m_Since = kSinceSession; break;
    case transfer::kSinceTimeAgo: m_Since = kSinceTimeAgo; break;
    default: m_Since = kSinceLast; break;
    }
    m_Loaded = true;
}

bool CDataFilesPage::UpdateData(bool saveAndValidate)
{
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kWhichIds, m_Which);
    plat::ui::ddxRadio(dx, kSinceIds, m_Since);
    plat::ui::ddxRadio(dx, kFormatIds, m_Format);
    ddxLoggerText(dx, IDC_FILE_NAME, m_FileName);
    if (saveAndValidate) {
        m_Erase = IsChecked(this, IDC_ERASE);
        m_Serial = IsChecked(this, IDC_APPEND_SERIAL);
        m_DateTime = IsChecked(this, IDC_APPEND_DATE_TIME);
        // The time ago is read by the check alone, when it is chosen.
        plat::ui::ddxCBIndex(dx, IDC_TIME_UNITS, m_TimeUnit);
    } else {
        SetChecked(this, IDC_ERASE, m_Erase);
        SetChecked(this, IDC_APPEND_SERIAL, m_Serial);
        SetChecked(this, IDC_APPEND_DATE_TIME, m_DateTime);
        // The full 32-bit range lets any loaded value be shown; the limit for the chosen unit is
        // applied in Check.
        ddxWhole(dx, IDC_TIME_AGO, m_TimeAgo, 0, 0xFFFFFFFF);
        plat::ui::ddxCBIndex(dx, IDC_TIME_UNITS, m_TimeUnit);
    }
    return dx.succeeded();
}

bool CDataFilesPage::FileNameControlsEnabled() const
{
    // Raw data takes a file name only with all sequential data. Histogram with CSV gives true,
    // histogram with Raw false, all sequential with Raw true, and None false.
    return (m_Which != kNone && m_Format != kRaw) || m_Which == kAllSequential;
}

// Brings the three choices into a combination that is allowed, then enables controls to suit and
// writes the radios back. For example, None clears both format and since to -1; clicking Most
// recent readings after that gives CSV and leaves since at -1, while All sequential data gives CSV
// and the last transfer.
void CDataFilesPage::EnableControls()
{
    if (m_Which == kNone)
        m_Format = -1;
    else if (m_Format < 0)
        m_Format = kCsv;
    for (const int id : {IDC_CSV, IDC_TAB, IDC_SPACE})
        Enable(this, id, m_Which != kNone);

    const bool sinceEnabled = m_Which == kAllSequential || m_Which == kHistogram;
    for (const int id : kSinceIds)
        Enable(this, id, sinceEnabled);
    Enable(this, IDC_RAW, sinceEnabled);
    // A since choice and Raw apply only to sequential and histogram data. With Raw selected, a
    // change to Most recent readings moves the format to CSV, so that no disabled radio stays
    // chosen.
    if (!sinceEnabled) {
        m_Since = -1;
        if (m_Format == kRaw)
            m_Format = kCsv;
    } else if (m_Since < 0) {
        m_Since = kSinceLast;
    }
    const bool timeAgo = sinceEnabled && m_Since == kSinceTimeAgo;
    Enable(this, IDC_TIME_AGO, timeAgo);
    Enable(this, IDC_TIME_UNITS, timeAgo);

    // Asked only after the format has been corrected above: Most recent readings coming from Raw
    // is CSV by now and enables the name, where the old format would have disabled it.
    const bool names = FileNameControlsEnabled();
    for (const int id : {IDC_APPEND_SERIAL, IDC_APPEND_DATE_TIME, IDC_FILE_NAME, IDC_FILE_NAME_LABEL})
        Enable(this, id, names);

    // Check quotes this text in its erase question, so it has to name the kind of data chosen now.
    if (sinceEnabled)
        m_EraseCheck->setText(QStringLiteral("ERASE all prior") +
                              (m_Which == kAllSequential ? QStringLiteral(" Sequential ") : QStringLiteral(" Histogram ")) +
                              QStringLiteral("data after successful transfer"));
    else
        m_EraseCheck->setText(QStringLiteral("Erase data"));
    m_EraseCheck->setEnabled(sinceEnabled);
    // None is open to an e-mail, or when no settings are attached; an FTP transfer cannot choose
    // it.
    Enable(this, IDC_NONE, !(m_pSettings && m_pSettings->ftp));

    // The members may have been corrected above, so the radios are set again from them.
    plat::ui::DataExchange dx(this, false);
    plat::ui::ddxRadio(dx, kWhichIds, m_Which);
    plat::ui::ddxRadio(dx, kSinceIds, m_Since);
    plat::ui::ddxRadio(dx, kFormatIds, m_Format);
}

// Reads the radios alone. A full UpdateData would also take the file name, and could put up its
// refusal while the user is still choosing.
void CDataFilesPage::OnChoiceClicked()
{
    plat::ui::DataExchange dx(this, true);
    plat::ui::ddxRadio(dx, kWhichIds, m_Which);
    plat::ui::ddxRadio(dx, kSinceIds, m_Since);
    plat::ui::ddxRadio(dx, kFormatIds, m_Format);
    EnableControls();
}

void CDataFilesPage::OnSetActive()
{
    if (!m_pSettings)
        return;
    // Loaded once only, so coming back from the other page finds the entries as they were left,
    // even a name or time that Check would refuse.
    if (!m_Loaded) {
        Load();
        UpdateData(false);
        EnableControls();
    }
}

bool CDataFilesPage::Check(std::uint16_t namesFlags)
{
    // A page not shown since SetSettings has changed nothing, so there is nothing to refuse.
    if (!m_pSettings || !m_Loaded)
        return true;
    if (!UpdateData(true))
        return false;
    // With no data chosen, neither the erase question nor the name and time rules apply.
    if (m_Which == kNone || m_Which < 0)
        return true;
    if (m_Erase) {
        const QString question = QStringLiteral("The function to '%1' has been checked.\n").arg(m_EraseCheck->text()) +
                                 QStringLiteral("This will delete ALL of that type of data from memory\n") +
                                 QStringLiteral("- including data OLDER than the data that was transferred.\n") +
                                 QStringLiteral("Are you sure?");
        if (plat::ui::messageBox(question, QStringLiteral("Caution!"), plat::ui::Buttons::OkCancel,
                                 plat::ui::Icon::None, this) != plat::ui::Answer::Ok)
            return false;
    }
    if (FileNameControlsEnabled() && m_FileName.empty()) {
        RefuseWarning(this, QStringLiteral("Filename Base is a required field for these Data Files"),
                      QString::fromLatin1(kTitle));
        return false;
    }
    if (m_Since == kSinceTimeAgo) {
        // As long as its unit converts to ticks.
        WholeRefusal timeAgo;
        timeAgo.above = QStringLiteral("Since Time Ago has a 248 day maximum");
        timeAgo.title = QString::fromLatin1(kTitle);
        // A second exchange, because UpdateData leaves the time ago unread. It has to follow that
        // call, which fetched the unit the upper limit depends on: the same number may pass as
        // hours and be refused as days.
        plat::ui::DataExchange dx(this, true);
        if (!ddxWhole(dx, IDC_TIME_AGO, m_TimeAgo, 0, LongestInTimeUnit(m_TimeUnit, kUnitOffset), timeAgo))
            return false;
    }
    // The name stays as typed: the user may choose other characters allowed.
    LoggerText name = m_FileName;
    if (CutFileNameBase(name, namesFlags)) {
        RefuseWarning(this, QStringLiteral("Filename not compatible with selected format"),
                      QString::fromLatin1(kTitle));
        return false;
    }
    return true;
}

bool CDataFilesPage::OnKillActive()
{
    Store(m_pSettings ? m_pSettings->flags : 0);
    // Leaving is never refused here; bad entries wait for Check.
    return true;
}

void CDataFilesPage::Store(std::uint16_t namesFlags)
{
    if (!m_pSettings || !m_Loaded)
        return;
    UpdateData(true);
    TransferSettings& s = *m_pSettings;
    // The format, data and since bits start from zero, so the choices set below cannot mix with
    // those stored before.
    std::uint16_t flags = s.flags & (transfer::kSessionFolder | transfer::kNamesMask | transfer::kDetailsOrPassive);
    flags = TransferPagesWithFlag(flags, transfer::kEraseAfter, m_Erase);
    flags = TransferPagesWithFlag(flags, transfer::kAppendDateTime, m_DateTime);
    flags = TransferPagesWithFlag(flags, transfer::kAppendSerial, m_Serial);
    // None writes no format bit, which is how Load recognizes it for an e-mail. The range test
    // also keeps an m_Format of -1 from indexing the table.
    if (m_Which > kNone && m_Format >= 0 && m_Format <= kRaw)
        flags |= kFormatBits[m_Format];
    if (m_Which == kHistogram)
        flags |= transfer::kDataHistogram;
    else if (m_Which == kRecent)
        flags |= transfer::kDataRecent;
    if (m_Since == kSinceSession)
        flags |= transfer::kSinceSession;
    else if (m_Since == kSinceTimeAgo)
        flags |= transfer::kSinceTimeAgo;
    s.flags = flags;
    LoggerText name = m_FileName;
    CutFileNameBase(name, namesFlags);
    s.fileNameBase = name;
    // The reverse of Load: value and unit become ticks, then whole seconds. A time that does not
    // convert is stored as 0.
    std::uint32_t ticks = 0;
    s.timeAgo = ConvertTimeUnits(ticks, true, m_TimeAgo, m_TimeUnit, kUnitOffset) ? ticks / transfer::kTicksPerSecond
                                                                                 : 0;
}

// ---------------------------------------------------------------- Settings

CTransferSettingsPage::CTransferSettingsPage() : plat::ui::PropertyPage(IDD, QStringLiteral("Settings"))
{
    static constexpr const char* kNamesTexts[] = {"All characters",
                                                  "Win 32 Compatible including:    A-Za-z0-9_+-  ~",
                                                  "Dos 8.3 Compatible including:   A-Za-z0-9_+-"};
    static constexpr const char* kFailureTexts[] = {"Do Nothing", "Reset Logger", "Restart FTP Task"};

    auto* message = new QGroupBox(QStringLiteral("Message Settings"), this);
    m_LimitEdit = IdDigitsEdit(message, IDC_LIMIT);
    // Qt sends editingFinished on Enter as well as on loss of focus, so the limit's rules run in
    // both cases.
    connect(m_LimitEdit, &QLineEdit::editingFinished, this, [this] { OnLimitKillFocus(); });
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(IdLabel(message, IDC_LIMIT_LABEL, QStringLiteral("Automatically limit message length to:")));
    limitRow->addWidget(m_LimitEdit);
    limitRow->addWidget(IdLabel(message, IDC_LIMIT_UNITS, QStringLiteral("characters")));
    limitRow->addStretch();
    // One check box serves two settings: Load gives it the session folder text for FTP and the
    // datalogger details text for e-mail, and Store picks the flag the same way.
    m_CheckBox = IdCheck(message, IDC_DETAILS, QString::fromLatin1(kEmailDetailsText));
    auto* note = IdLabel(message, IDC_FTP_NOTE,
                         QStringLiteral("[Typically used when FTP'ing data in 'Raw' Data Format as it groups the "
                                        "resulting multiple files]"));
    note->setWordWrap(true);
    auto* messageLayout = new QVBoxLayout(message);
    messageLayout->addLayout(limitRow);
    messageLayout->addWidget(m_CheckBox);
    messageLayout->addWidget(note);

    auto* names = RadioGroup(this, 0, QString(), kNamesIds, kNamesTexts);
    auto* failure = RadioGroup(this, IDC_FAILURE_GROUP, QStringLiteral("FTP Failure Behavior"), kFailureIds,
                               kFailureTexts);
    // Hidden, but its radios still take part in UpdateData, so m_Failure goes from Load to Store
    // without the user seeing it.
    failure->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(names);
    layout->addWidget(failure);
    layout->addStretch();
}

void CTransferSettingsPage::SetSettings(TransferSettings* settings, const LoggerText* messageTemplate)
{
    m_pSettings = settings;
    m_pTemplate = messageTemplate;
    m_Loaded = false;
}

void CTransferSettingsPage::Load()
{
    const TransferSettings& s = *m_pSettings;
    m_CheckBox->setEnabled(true);
    for (const int id : {IDC_LIMIT_LABEL, IDC_LIMIT, IDC_LIMIT_UNITS}) {
        Show(this, id, !s.ftp);
        Enable(this, id, !s.ftp);
    }
    if (s.ftp) {
        m_Check = (s.flags & transfer::kSessionFolder) != 0;
        m_CheckBox->setText(QString::fromLatin1(kFtpFolderText));
    } else {
        m_Limit = s.limit;
        // The details need a limit of at least 150 characters; OnLimitKillFocus applies the same
        // bound when the limit changes.
        m_CheckBox->setEnabled(m_Limit >= kHeaderRoomLimit);
        m_Check = (s.flags & transfer::kDetailsOrPassive) != 0;
        m_CheckBox->setText(QString::fromLatin1(kEmailDetailsText));
    }
    Show(this, IDC_FTP_NOTE, s.ftp);
    switch (s.flags & transfer::kNamesMask) {
    case transfer::kNamesDos: m_Names = kDos; break;
    case transfer::kNamesAll: m_Names = kAllCharacters; break;
    default: m_Names = kWin32; break;
    }
    const int failure = s.flags & transfer::kFailureMask;
    // Only 1 and 2 name a behaviour besides Do Nothing; other values are read as 0.
    m_Failure = failure == 1 || failure == 2 ? failure : 0;
    m_Loaded = true;
}

// The limit goes through TypedLimit instead of the exchange, so it is brought into range without a
// refusal and this function has no failure to report.
void CTransferSettingsPage::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        if (!m_pSettings->ftp)
            m_Limit = TypedLimit().first;
    } else {
        m_LimitEdit->setText(QString::number(m_Limit));
    }
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kNamesIds, m_Names);
    plat::ui::ddxRadio(dx, kFailureIds, m_Failure);
    if (saveAndValidate)
        m_Check = m_CheckBox->isChecked();
    else
        m_CheckBox->setChecked(m_Check);
}

void CTransferSettingsPage::OnSetActive()
{
    if (!m_pSettings)
        return;
    // Reloading on each showing loses nothing, because OnKillActive has already stored the
    // entries.
    Load();
    UpdateData(false);
}

// Applies the limit's rules by comparing the typed value with m_Limit, the last one accepted.
// Updating m_Limit at the end keeps later calls from Check and Store quiet. With a message of 500
// characters, going from 600 to 400 warns once; running again finds 400 on both sides. A typed
// 5000 is rewritten as 2880, so it is not past the maximum the next time.
void CTransferSettingsPage::OnLimitKillFocus()
{
    if (!m_pSettings || m_pSettings->ftp || !m_pTemplate || !m_Loaded)
        return;
    auto [limit, past] = TypedLimit();
    const std::uint32_t before = m_Limit;
    if (past) {
        m_LimitEdit->setText(QString::number(limit));
        RefuseWarning(this, QStringLiteral("Limiting Request to maximum size"), QStringLiteral("Settings"));
    }
    // Both tests are strict: raising the limit does not warn, nor does a limit exactly as long as
    // the message.
    if (limit < before && limit < m_pTemplate->size())
        RefuseWarning(this, QStringLiteral("New limit will truncate Message"), QStringLiteral("Email Icon"));
    if (limit >= kHeaderRoomLimit) {
        m_CheckBox->setEnabled(true);
    } else {
        // Going from 200 to 149 with the box checked warns, then clears and disables it; 150 still
        // leaves it available.
        if (m_CheckBox->isChecked() && limit != before)
            RefuseWarning(this, QStringLiteral("No room for header"), QStringLiteral("Settings"));
        m_CheckBox->setChecked(false);
        m_CheckBox->setEnabled(false);
    }
    m_Limit = limit;
}

bool CTransferSettingsPage::OnKillActive()
{
    Store();
    return true;
}

bool CTransferSettingsPage::Check()
{
    if (!m_pSettings || !m_Loaded || m_pSettings->ftp)
        return true;
    // The limit is adjusted with a warning and never refused, so this check always passes.
    OnLimitKillFocus();
    return true;
}

std::pair<std::uint32_t, bool> CTransferSettingsPage::TypedLimit() const
{
    std::int64_t limit = 0;
    // With the maximum of 2880, a typed 2881 gives 2880 and true, while an empty edit gives 0 and
    // false.
    switch (PlaceWholeText(m_LimitEdit->text(), 0, kMaxMessageLimit, &limit)) {
    case WholeTextPlace::Within: return {static_cast<std::uint32_t>(limit), false};
    case WholeTextPlace::Above: return {kMaxMessageLimit, true};
    case WholeTextPlace::NoNumber:
    case WholeTextPlace::Below: break;
    }
    return {0, false};
}

std::uint16_t CTransferSettingsPage::NamesFlags() const
{
    // Asks the radios, not m_Names, which is only as recent as the last UpdateData. A choice not
    // yet stored can thus be used to check a file name. With neither radio checked, Win32 is the
    // answer.
    if (IsChecked(const_cast<CTransferSettingsPage*>(this), IDC_DOS))
        return transfer::kNamesDos;
    if (IsChecked(const_cast<CTransferSettingsPage*>(this), IDC_ALL_CHARACTERS))
        return transfer::kNamesAll;
    return transfer::kNamesWin32;
}

void CTransferSettingsPage::Store()
{
    if (!m_pSettings || !m_Loaded)
        return;
    TransferSettings& s = *m_pSettings;
    // Has to come before UpdateData, which overwrites m_Limit with the typed value; the rules
    // would then see no change and give no warning.
    if (!s.ftp)
        OnLimitKillFocus();
    UpdateData(true);
    std::uint16_t flags = s.flags;
    if (s.ftp) {
        flags = TransferPagesWithFlag(flags, transfer::kSessionFolder, m_Check);
    } else {
        // The bound of 2880 also makes the cast to 16 bits lossless.
        s.limit = static_cast<std::uint16_t>(std::min<std::uint32_t>(m_Limit, kMaxMessageLimit));
        flags = TransferPagesWithFlag(flags, transfer::kDetailsOrPassive, m_Check);
    }
    static constexpr std::uint16_t kNamesBits[] = {transfer::kNamesAll, transfer::kNamesWin32, transfer::kNamesDos};
    // The old bits are cleared first, since OR alone would combine two choices. An index of -1,
    // with no radio chosen, stores Win32.
    flags = static_cast<std::uint16_t>((flags & ~transfer::kNamesMask) |
                                       (m_Names >= 0 && m_Names <= kDos ? kNamesBits[m_Names] : transfer::kNamesWin32));
    flags = static_cast<std::uint16_t>((flags & ~transfer::kFailureMask) | (m_Failure > 0 ? m_Failure : 0));
    s.flags = flags;
}
