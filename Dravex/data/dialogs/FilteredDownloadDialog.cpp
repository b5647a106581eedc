/*
 * Saves chosen channels and a time span of one logger session as a text file. With a requester and
 * a parent listing, OnInitDialog() asks the logger for the session's first file and
 * OnFileGetReply() stores its blocks in a temporary work folder; otherwise that folder is read at
 * once. LoadChannelList() then fills the list from the folder. On saving, BuildFilter() puts the
 * times and channel ids into the shared SessionListEntry before the save dialog opens, and
 * OnSaveDialogDone() starts either a download through the parent or ConvertOffline(). Once
 * m_Closing is set, late replies and answers are dropped.
 */
#include "FilteredDownloadDialog.h"

#include "DialogHelpers.h"
#include "DataListingDialog.h"
#include "FileChildDialog.h"
#include "SessionList.h"
#include "SessionReader.h"
#include "SessionTranslation.h"
#include "TabStopDelegate.h"
#include "TransferBlock.h"

#include "AppFolders.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LoggerString.h"
#include "WholeCharacters.h"
#include "StatusBar.h"

#include "Comweave.h"
#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

using plat::ui::Buttons;
using plat::ui::ButtonsIn;
using plat::ui::CancelButton;
using plat::ui::HelpButton;
using plat::ui::Icon;
using plat::ui::MakeDialogButtons;
using plat::ui::withControlId;

namespace {

// The largest 31-bit time. As a stop time it means that none could be read, and ReadPickers() uses
// it as its upper limit.
constexpr std::uint32_t kUnknownTime = 0x7FFFFFFFu;

QString AsQString(const std::string& s)
{
    return QString::fromStdString(s);
}

// The channel list's tab stops, in dialog units.
constexpr int kChannelTabStops[] = {4, 20, 50, 80};

// Where the fields of the channel lines start: each at the first tab stop
// that clears the widest field before it by two blanks, so that a name never
// runs into its units; past the last stop, two blanks after that field.
QList<qreal> ChannelColumnStops(const QStringList& lines, const QFontMetrics& metrics)
{
    // One width per column, grown as longer lines turn up, so lines may have different numbers of
    // fields.
    QList<qreal> widest;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (widest.size() <= i)
                widest << 0;
            widest[i] = std::max<qreal>(widest[i], metrics.horizontalAdvance(fields[i]));
        }
    }
    const qreal gap = metrics.horizontalAdvance(QStringLiteral("  "));
    QList<qreal> stops;
    qreal start = 0;
    // The last field needs no stop, as nothing follows it. Take an average character width of 8
    // pixels and a gap of 8: the tab stops lie at 8, 40, 100 and 160. A first field 24 wide must
    // be cleared at 32, so the second starts at 40; if that one is 70 wide, 118 must be cleared
    // and the third starts at 160.
    for (qsizetype i = 0; i + 1 < widest.size(); ++i) {
        const qreal clear = start + widest[i] + gap;
        start = clear;
        for (int units : kChannelTabStops) {
            // A horizontal dialog unit is a quarter of the average character width.
            const qreal stop = units * metrics.averageCharWidth() / 4.0;
            if (stop >= clear) {
                start = stop;
                break;
            }
        }
        stops << start;
    }
    return stops;
}

void FilteredDownloadDialogBox(QWidget* parent, const QString& text, const char* title, Icon icon = Icon::None)
{
    plat::ui::messageBox(text, QString::fromLatin1(title), Buttons::Ok, icon, parent);
}

std::uint32_t FilteredDownloadDialogNowSeconds()
{
    // Cut to 31 bits, like the session times it stands in for.
    return static_cast<std::uint32_t>(std::chrono::system_clock::to_time_t(plat::clock().wallNow())) & 0x7FFFFFFFu;
}

}  // namespace

// entry must not be null and must outlive the dialog: its times are read here, and BuildFilter()
// and the save steps write their results back into it. The top bit of the times is masked off,
// which leaves values from 0 to kUnknownTime.
CFilteredDownloadDialog::CFilteredDownloadDialog(std::uint32_t defaultStop, plat::WindowHandle requester,
                                                 SessionListEntry* entry, const QString& folderName,
                                                 CDataListingDialog* parent, QWidget* owner,
                                                 CFolderSettings* folders)
    : CInitOnceDialog(owner, InitAt::kAfterShow), m_Requester(requester), m_pParent(parent), m_Folders(folders), m_pEntry(entry),
      m_Start(entry->startTime & 0x7FFFFFFFu), m_Stop(entry->stopTime & 0x7FFFFFFFu), m_DefaultStop(defaultStop)
{
    // Clears the count of an earlier selection; BuildFilter() sets it again.
    entry->channelCount = 0;
    // Online, the logger's own bytes are kept in m_SessionName for requests and folder names,
    // while m_Name holds the same name as readable text. Offline there is only the folder name.
    if (requester) {
        m_SessionName = entry->name.Left(kSessionNameWidth);
        m_Name = FromLoggerText(m_SessionName);
    } else {
        m_Name = LeftCharacters(folderName, kMaxNameChars);
    }
    setWindowModality(Qt::WindowModal);

    m_Channels = withControlId(new QListWidget, IDC_CHANNELS);
    m_Channels->setSelectionMode(QAbstractItemView::MultiSelection);
    m_Columns = new CTabStopDelegate(m_Channels);
    m_Channels->setItemDelegate(m_Columns);
    m_Channels->setMinimumSize(380, 180);
    auto* selectAll = withControlId(new QPushButton(QStringLiteral("Select ALL")), IDC_SELECT_ALL);
    auto* deselectAll = withControlId(new QPushButton(QStringLiteral("Deselect ALL")), IDC_DESELECT_ALL);
    m_StartDate = withControlId(new QDateEdit, IDC_START_DATE);
    m_StartTime = withControlId(new QTimeEdit, IDC_START_TIME);
    m_StartAm = withControlId(new QRadioButton(QStringLiteral("am")), IDC_START_AM);
    m_StartPm = withControlId(new QRadioButton(QStringLiteral("pm")), IDC_START_PM);
    m_StopDate = withControlId(new QDateEdit, IDC_STOP_DATE);
    m_StopTime = withControlId(new QTimeEdit, IDC_STOP_TIME);
    m_StopAm = withControlId(new QRadioButton(QStringLiteral("am")), IDC_STOP_AM);
    m_StopPm = withControlId(new QRadioButton(QStringLiteral("pm")), IDC_STOP_PM);
    auto* reset = withControlId(new QPushButton(QStringLiteral("Reset Time Range")), IDC_RESET_TIME);
    m_TimeError = withControlId(new QLabel(QStringLiteral("Error reading time")), IDC_TIME_ERROR);
    m_CurrentNote = withControlId(
        new QLabel(QStringLiteral("Stop Time for Current Session may be later than the Time of Last Sample")),
        IDC_CURRENT_NOTE);
    m_CurrentNote->setWordWrap(true);
    m_SaveAs = withControlId(new QPushButton(QStringLiteral("Save File As...")), IDC_SAVE_AS);
    m_SaveAs->setDefault(true);
    const auto [cancel, help] = MakeDialogButtons(
        this,
        {CancelButton(2, [this] { Close(QDialog::Rejected); }),
         HelpButton(IDHELP, [this] { OpenHelpFile(this, 0, windowTitle()); }).AutoDefault(true)},
        ButtonsIn::kLayout);
    // The pickers work in UTC, as SetPickers() and ReadPickers() do, so no local offset or
    // daylight saving change shifts a session time.
    for (QDateEdit* d : {m_StartDate, m_StopDate}) {
        d->setTimeSpec(Qt::UTC);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {m_StartTime, m_StopTime}) {
        t->setTimeSpec(Qt::UTC);
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    }
    // Each am/pm pair is a group of its own.
    auto* startHalf = new QWidget;
    // Radio buttons exclude each other within one parent widget. If both pairs shared a parent,
    // choosing pm for the stop would clear the choice for the start.
    auto* startHalfLayout = new QHBoxLayout(startHalf);
    startHalfLayout->setContentsMargins(0, 0, 0, 0);
    startHalfLayout->addWidget(m_StartAm);
    startHalfLayout->addWidget(m_StartPm);
    auto* stopHalf = new QWidget;
    auto* stopHalfLayout = new QHBoxLayout(stopHalf);
    stopHalfLayout->setContentsMargins(0, 0, 0, 0);
    stopHalfLayout->addWidget(m_StopAm);
    stopHalfLayout->addWidget(m_StopPm);

    auto* times = new QGridLayout;
    times->addWidget(new QLabel(QStringLiteral("Start On:")), 0, 0);
    times->addWidget(m_StartDate, 0, 1);
    times->addWidget(m_StartTime, 0, 2);
    times->addWidget(startHalf, 0, 3);
    times->addWidget(new QLabel(QStringLiteral("Stop On:")), 1, 0);
    times->addWidget(m_StopDate, 1, 1);
    times->addWidget(m_StopTime, 1, 2);
    times->addWidget(stopHalf, 1, 3);
    // Lies over the same cells as the stop pickers; ApplyTimeDefaults() shows either the label or
    // the pickers.
    times->addWidget(m_TimeError, 1, 1, 1, 3);
    times->addWidget(reset, 2, 1);
    times->addWidget(m_CurrentNote, 3, 0, 1, 4);

    auto* side = new QVBoxLayout;
    side->addWidget(selectAll);
    side->addWidget(deselectAll);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_Channels, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_SaveAs);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(times);
    layout->addLayout(buttons);
    m_TimeError->setVisible(false);

    connect(selectAll, &QPushButton::clicked, this, [this] { m_Channels->selectAll(); });
    connect(deselectAll, &QPushButton::clicked, this, [this] { m_Channels->clearSelection(); });
    connect(reset, &QPushButton::clicked, this, [this] { ResetTimeRange(); });
    connect(m_SaveAs, &QPushButton::clicked, this, [this] { OnSaveFileAs(); });
    connect(m_StartTime, &QTimeEdit::timeChanged, this, [this] { FollowHour(m_StartTime, m_StartPm, m_StartAm); });
    connect(m_StopTime, &QTimeEdit::timeChanged, this, [this] { FollowHour(m_StopTime, m_StopPm, m_StopAm); });
    // These use clicked, which setChecked() does not emit. When FollowHour() marks a button after
    // a change of time, the time is therefore not moved a second time.
    connect(m_StartAm, &QRadioButton::clicked, this, [this] { MoveHalfDay(m_StartTime, false); });
    connect(m_StartPm, &QRadioButton::clicked, this, [this] { MoveHalfDay(m_StartTime, true); });
    connect(m_StopAm, &QRadioButton::clicked, this, [this] { MoveHalfDay(m_StopTime, false); });
    connect(m_StopPm, &QRadioButton::clicked, this, [this] { MoveHalfDay(m_StopTime, true); });
}

QString CFilteredDownloadDialog::WrittenText(const std::string& path, std::optional<std::size_t> rows)
{
    // Without a row count the session was copied as it is. A count of 0 is still a count and reads
    // "0 rows written to".
    if (!rows)
        return QStringLiteral("Session copied to %1").arg(AsQString(path));
    return (*rows == 1 ? QStringLiteral("%1 row written to %2") : QStringLiteral("%1 rows written to %2"))
        .arg(*rows)
        .arg(AsQString(path));
}

QString CFilteredDownloadDialog::WorkFolder() const
{
    // Online the name is the logger's session name; offline the name of a
    // work folder that an unpacked file's title gave.
    std::string temp;
    const std::string name =
        m_Requester ? SafeSessionFolderName(m_SessionName) : MakeSafeBaseName(m_Name.toStdString());
    // An empty result tells the caller that there is no folder to work in.
    if (name.empty() || !GetTempFolder(temp))
        return {};
    // Joined without a separator, so temp has to end in one.
    return AsQString(temp + "BKW/" + name);
}

void CFilteredDownloadDialog::SetStatus(const QString& text)
{
    m_StatusText = text;
    SetStatusText(text);
}

void CFilteredDownloadDialog::Close(int result)
{
    // Set before done() runs, so a second call, even one made from a handler of the finished
    // signal, does nothing, and the first result stands.
    if (m_Closing)
        return;
    m_Closing = true;
    done(result);
}

void CFilteredDownloadDialog::EndWithOk()
{
    Close(QDialog::Accepted);
}

// A special-icon session starts at the file the listing's file counter
// designates; any other at its HEADER, with the counter back to 0.
std::string CFilteredDownloadDialog::FirstSessionFile(bool special)
{
    // Both branches go through m_pParent, so callers make sure of it first. FileCursor() gives a
    // reference, and the assignment below resets the parent's own counter.
    if (special)
        return m_pParent->GetCurrentSessionFileName(m_pParent->FileCursor());
    m_pParent->FileCursor() = 0;
    return "HEADER";
}

void CFilteredDownloadDialog::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Filtered Download of %1 Data").arg(m_Name));
    // am is the starting state; setting a time from 12:00 on moves the mark to pm through
    // FollowHour(). A time of 00:00:00 equals the picker's initial value and signals no change, so
    // am stays.
    m_StartAm->setChecked(true);
    m_StopAm->setChecked(true);
    SetPickers(m_Start, m_StartDate, m_StartTime);
    SetPickers(m_Stop, m_StopDate, m_StopTime);
    m_Channels->clear();
    m_ChannelIds.clear();

    if (m_Requester && m_pParent) {
        SetStatus(QStringLiteral("Downloading from %1").arg(m_Name));
        const std::string folder = SafeSessionFolderName(m_SessionName);
        // The folder has to exist before the request, because the blocks of the reply are written
        // into it.
        if (folder.empty() || !CreateTempSubfolder(folder.c_str())) {
            FilteredDownloadDialogBox(this, QStringLiteral("Unable to create directory %1").arg(m_Name), "Filtered Data");
            Close(QDialog::Rejected);
            return;
        }
        const bool special = (m_pEntry->kind & kSessionHistogram) != 0;
        const std::string file = FirstSessionFile(special);
        // Reset before the request: the first reply is measured from this offset.
        m_HeaderOffset = 0;
        // Success here means only that the request went out. The channel list stays empty until
        // OnFileGetReply() has the whole header.
        if (!m_pParent->RequestLoggerFile(false, m_SessionName, file)) {
            FilteredDownloadDialogBox(this,
                special ? QStringLiteral("Unable to retrieve special session data")
                        : QStringLiteral("Unable to retrieve session data"),
                "Filtering Data", Icon::Warning);
            Close(QDialog::Rejected);
            return;
        }
    } else {
        // Offline the work folder is read directly, with no transfer to wait for.
        LoadChannelList();
    }
    ResetTimeRange();
}

void CFilteredDownloadDialog::OnFileGetReply(const TransferBlock& block)
{
    // A reply can still arrive after the dialog has begun to close.
    if (m_Closing || !m_pParent)
        return;
    const std::uint32_t next = block.nextOffset;
    const std::size_t received = block.data.size();
    // The size in the listing helps FileBlockLength() to find the block's true length; 0 is passed
    // when the entry lists no files.
    const std::uint32_t listed = m_pEntry->files.empty() ? 0 : m_pEntry->files[0].size;
    // back() on an empty block would be undefined, so an empty one passes 0 as its last byte.
    const std::size_t length =
        FileBlockLength(m_HeaderOffset, next, received, listed, received > 0 ? block.data.back() : 0);
    // A failed write ends the transfer but not the dialog: the list is filled from whatever the
    // work folder holds, and no further block is requested.
    if (!m_pParent->WriteBlock("HEADER", length, block.data.data(), m_SessionName)) {
        m_pParent->CloseDownloadFile("HEADER", 0);
        LoadChannelList();
        SetStatus(QStringLiteral("Filter"));
        return;
    }
    // nextOffset is both the start of the following block and the sign that there is one. Replies
    // carrying 512, 1024 and 0 make three blocks, starting at 0, 512 and 1024, and the last one
    // falls through to the close below.
    if (next != 0) {
        m_HeaderOffset = next;
        // CxFileGet() gets bare pointers without lengths, so both names are sent as fields of
        // fixed width.
        const auto session = FixedWidthField<kSessionNameWidth>(m_SessionName);
        const auto file = FixedWidthField<kLoggerFileNameWidth>("HEADER");
        if (CxFileGet(m_Requester, next, session.data(), file.data()) != TS_COMM_OK) {
            m_pParent->CloseDownloadFile("HEADER", 2);
            SetStatus(QStringLiteral("Comm error in download"));
            FilteredDownloadDialogBox(this, QStringLiteral("Unable to get Channel List from Logger"), "Filtering Data");
            Close(QDialog::Rejected);
        }
        return;
    }
    // Closed before LoadChannelList() reads the folder. A failed close is reported, and the list
    // is tried all the same.
    if (!m_pParent->CloseDownloadFile("HEADER", 0))
        FilteredDownloadDialogBox(this, QStringLiteral("Unable to close file %1").arg(QStringLiteral("HEADER")), "Data Download",
            Icon::Warning);
    LoadChannelList();
    SetStatus(QStringLiteral("Session header download completed"));
}

void CFilteredDownloadDialog::LoadChannelList()
{
    CreateTempSubfolder();
    const std::string folder = WorkFolder().toStdString();
    auto reader = std::make_unique<SessionReader>();
    // Clearing the bytes as a whole is allowed only while SessionReader stays trivially copyable;
    // a member such as std::string would be ruined by it.
    std::memset(reader.get(), 0, sizeof(SessionReader));
    std::int16_t result = -1;
    if (!folder.empty() &&
        openSessionRange(reader.get(), folder.c_str(), 0, 0, kUnknownTime, 0, ',', nullptr) == kSessionOk) {
        // Reads one header record per pass and goes on while the result is 0. The pending text is
        // reset each time, as only the channel table is wanted here.
        do {
            reader->pendingLength = 0;
            reader->copyPosition = 0;
            reader->pending[0] = 0;
            result = parseHeaderRecord(reader.get());
        } while (result == 0);
        closeSessionReader(reader.get());
    }
    // Only a header read to its end counts. After any other result the list and its ids stay as
    // they were.
    if (result != kSessionEnd)
        return;
    // Bounded by the table's size as well, so a channelCount read from a file cannot lead past its
    // end.
    for (int i = 0; i < reader->channelCount && i < kMaxSessionChannels; ++i) {
        // Id 0 is skipped because a 0 ends the selection BuildFilter() hands on. An id seen before
        // is skipped too, so a repeated header entry or a second call adds no double lines.
        const SessionChannel& c = reader->channels[i];
        if (c.id == 0 || std::find(m_ChannelIds.begin(), m_ChannelIds.end(), c.id) != m_ChannelIds.end())
            continue;
        if (static_cast<int>(m_ChannelIds.size()) >= kMaxChannelLines)
            break;
        // Id, name and units, parted by the tabs that ChannelColumnStops() splits on. Name and
        // units go in with one call, so a "%3" in a name is not replaced by the units.
        const QString line = QStringLiteral("%1\t%2\t%3")
                                 .arg(c.id)
                                 .arg(FromLoggerText(LoggerText::FromField(c.name)),
                                      FromLoggerText(LoggerText::FromField(c.units)));
        if (!m_Channels->findItems(line, Qt::MatchExactly).isEmpty())
            continue;
        // The id and its line are added together: row i of the list must always belong to
        // m_ChannelIds[i], which is how BuildFilter() turns rows into ids. Sorting or removing
        // lines alone would select the wrong channels.
        m_ChannelIds.push_back(c.id);
        m_Channels->addItem(line);
    }
    // Measures every line in the list, not just those added now, since the columns are shared.
    QStringList lines;
    for (int i = 0; i < m_Channels->count(); ++i)
        lines << m_Channels->item(i)->text();
    m_Columns->SetStops(ChannelColumnStops(lines, m_Channels->fontMetrics()));
    m_Channels->selectAll();
}

// --- time pickers

void CFilteredDownloadDialog::SetPickers(std::uint32_t time, QDateEdit* date, QTimeEdit* clock)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(time, QTimeZone::utc());
    date->setDate(t.date());
    clock->setTime(t.time());
}

std::uint32_t CFilteredDownloadDialog::ReadPickers(QDateEdit* date, QTimeEdit* clock, bool& valid) const
{
    const QDateTime t(date->date(), clock->time(), QTimeZone::utc());
    // Times before 1970 or after 2038-01-19 03:14:07 UTC, which is 0x7FFFFFFF seconds, do not fit.
    // They give valid = false and a time of 0, so callers must look at valid first.
    valid = t.isValid() && t.toSecsSinceEpoch() >= 0 && t.toSecsSinceEpoch() <= kUnknownTime;
    return valid ? static_cast<std::uint32_t>(t.toSecsSinceEpoch()) : 0;
}

void CFilteredDownloadDialog::ResetTimeRange()
{
    // m_Start and m_Stop never follow the pickers, so this brings back the session's own range
    // whatever the user has entered.
    SetPickers(m_Start, m_StartDate, m_StartTime);
    SetPickers(m_Stop, m_StopDate, m_StopTime);
    ApplyTimeDefaults();
}

void CFilteredDownloadDialog::ApplyTimeDefaults()
{
    // Stands in for a missing start or stop: the default stop if it is a real time, otherwise the
    // present moment. 0, 0x7FFFFFFF and 0xFFFFFFFF all lead to the present, the last because its
    // top bit is masked off.
    const std::uint32_t fallback =
        m_DefaultStop == 0 || (m_DefaultStop & 0x7FFFFFFFu) == kUnknownTime ? FilteredDownloadDialogNowSeconds() : m_DefaultStop & 0x7FFFFFFFu;
    if (m_Start == 0)
        SetPickers(fallback, m_StartDate, m_StartTime);
    (m_StartTime->time().hour() >= 12 ? m_StartPm : m_StartAm)->setChecked(true);
    // A stop of 0 gets the fallback time together with the note that the current session may end
    // later than its last sample.
    const bool emptyStop = m_Stop == 0;
    if (emptyStop)
        SetPickers(fallback, m_StopDate, m_StopTime);
    // With an unreadable stop there is nothing sensible to edit, so the pickers give way to the
    // error label.
    const bool unknown = m_Stop == kUnknownTime;
    for (QWidget* w : {static_cast<QWidget*>(m_StopDate), static_cast<QWidget*>(m_StopTime),
                       static_cast<QWidget*>(m_StopAm), static_cast<QWidget*>(m_StopPm)})
        w->setVisible(!unknown);
    m_TimeError->setVisible(unknown);
    (m_StopTime->time().hour() >= 12 ? m_StopPm : m_StopAm)->setChecked(true);
    m_CurrentNote->setVisible(emptyStop);
}

void CFilteredDownloadDialog::FollowHour(QTimeEdit* clock, QRadioButton* pm, QRadioButton* am)
{
    (clock->time().hour() >= 12 ? pm : am)->setChecked(true);
}

void CFilteredDownloadDialog::MoveHalfDay(QTimeEdit* clock, bool pm)
{
    // Pressing the half the time is already in changes nothing. 09:30 with pm becomes 21:30, and a
    // second pm leaves it there; without the test on the hour, addSecs() would wrap past midnight
    // to 09:30. The date is not touched.
    const int hour = clock->time().hour();
    if (pm && hour < 12)
        clock->setTime(clock->time().addSecs(12 * 3600));
    else if (!pm && hour >= 12)
        clock->setTime(clock->time().addSecs(-12 * 3600));
}

// Copies the controls into the entry and returns the number of channels chosen, 0 meaning that the
// user has been told nothing is selected. The times are stored even then.
int CFilteredDownloadDialog::BuildFilter()
{
    bool valid = false;
    std::uint32_t start = ReadPickers(m_StartDate, m_StartTime, valid);
    if (!valid) {
        // An unusable time is replaced by the default stop, in the picker too, so the user sees
        // the value that is used.
        SetPickers(m_DefaultStop & 0x7FFFFFFFu, m_StartDate, m_StartTime);
        start = m_DefaultStop & 0x7FFFFFFFu;
    }
    // When the stop is unknown its pickers are hidden, and what they hold must not be taken for a
    // choice; the range then stays open up to kUnknownTime.
    std::uint32_t stop = kUnknownTime;
    if (m_Stop != kUnknownTime) {
        stop = ReadPickers(m_StopDate, m_StopTime, valid);
        if (!valid) {
            SetPickers(m_DefaultStop & 0x7FFFFFFFu, m_StopDate, m_StopTime);
            stop = m_DefaultStop & 0x7FFFFFFFu;
        }
    }
    m_pEntry->startTime = start;
    m_pEntry->stopTime = stop;
    FollowHour(m_StartTime, m_StartPm, m_StartAm);
    FollowHour(m_StopTime, m_StopPm, m_StopAm);

    // Qt does not promise the selected rows in list order. Sorting puts the channels in the order
    // shown and makes the cut below keep the topmost ones.
    std::vector<int> rows;
    for (const QModelIndex& index : m_Channels->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.empty()) {
        FilteredDownloadDialogBox(this, QStringLiteral("Nothing selected"), "Download Data");
        m_pEntry->channels = nullptr;
        m_pEntry->channelCount = 0;
        return 0;
    }
    if (rows.size() > static_cast<std::size_t>(kMaxSelection)) {
        FilteredDownloadDialogBox(this, QStringLiteral("Doing the first 1024 only"), "Filtering Data", Icon::Information);
        rows.resize(kMaxSelection);
    }
    // The ids are followed by a 0 as an end mark, so the array needs room for one more than
    // kMaxSelection.
    m_Selection.fill(0);
    std::size_t n = 0;
    for (int row : rows)
        if (row < static_cast<int>(m_ChannelIds.size()))
            m_Selection[n++] = m_ChannelIds[static_cast<std::size_t>(row)];
    m_Selection[n] = 0;
    // The entry only borrows m_Selection: the pointer is good while this dialog lives, and the
    // next BuildFilter() changes what it points to.
    m_pEntry->channels = m_Selection.data();
    m_pEntry->channelCount = static_cast<std::uint32_t>(n);
    return static_cast<int>(n);
}

// --- saving

void CFilteredDownloadDialog::OnSaveFileAs()
{
    // Tested before the entry is touched, so an empty selection leaves its path, extension and
    // times as they were.
    if (m_Channels->selectionModel()->selectedRows().isEmpty()) {
        FilteredDownloadDialogBox(this, QStringLiteral("Nothing selected"), "Download Data");
        return;
    }
    // Placeholders until the save dialog answers; OnSaveDialogDone() fills in the real path and
    // extension.
    m_pEntry->outputPath = "*.csv";
    m_pEntry->extension = "csv";
    m_pEntry->namingMode = -1;
    m_pEntry->eraseAfter = 0;
    if (BuildFilter() == 0)
        return;
    // Without folder settings the bare pattern is passed, and the save dialog starts in the
    // current folder.
    const QString initial = AsQString(m_Folders ? m_Folders->GetDownloadPath("*.csv") : std::string("*.csv"));
    // Refused before anything is fetched or converted.
    CFileChildDialog* dialog = NewSaveDialog(m_pEntry, initial, this);
    if (!m_Requester)
        dialog->setWindowTitle(QStringLiteral("Format Conversion of %1").arg(m_Name));
    // The callback runs inside the save dialog's own finished signal, so the dialog may not be
    // deleted on the spot. deleteLater() also leaves it alive for the two reads that follow.
    dialog->Open([this, dialog](bool ok) {
        dialog->deleteLater();
        OnSaveDialogDone(ok, dialog->GetPathName(), dialog->GetFileExt());
    });
}

CFileChildDialog* CFilteredDownloadDialog::NewSaveDialog(SessionListEntry* entry, const QString& initial,
                                                        QWidget* parent)
{
    // Neither the naming choice nor the erase box is shown: this download writes a single file.
    auto* dialog = new CFileChildDialog(false, false, entry, QStringLiteral(".csv"), initial,
                                        QStringLiteral("Comma separated (*.csv)|*.csv|Tab separated (*.tsv)|*.tsv|"
                                                       "Space justified (*.txt)|*.txt||"),
                                        parent);
    dialog->setWindowTitle(QStringLiteral("Filtered Data Save"));
    // Being a known ending is not enough: one whose output is not text is refused as well, because
    // only rows of text are written here.
    dialog->SetEndingCheck([](const QString& ending) {
        const std::string e = ending.toStdString();
        return IsSessionOutputEnding(e) && SessionOutputOf(e).kind == SessionOutputKind::Text;
    });
    dialog->SetOutputCheck([](const QString& path) { return std::vector<std::string>{path.toStdString()}; });
    return dialog;
}

void CFilteredDownloadDialog::OnSaveDialogDone(bool ok, const QString& path, const QString& extension)
{
    if (m_Closing)
        return;
    // Cancelling online returns to this dialog, where the selection can be changed and saved
    // again. Offline it ends this dialog as well.
    if (!ok) {
        m_pEntry->channels = nullptr;
        SetStatus(QString());
        if (!m_Requester)
            Close(QDialog::Rejected);
        return;
    }
    // Held down while the work runs, so that no second save can start; the failure paths enable it
    // again for another try.
    m_SaveAs->setEnabled(false);
    m_pEntry->outputPath = path.toStdString();
    m_pEntry->extension = extension.toStdString();
    m_pEntry->eraseAfter = 0;
    if (!m_Requester || !m_pParent) {
        ConvertOffline();
        return;
    }
    SetStatus(QStringLiteral("Downloading from %1").arg(m_Name));
    const bool special = (m_pEntry->kind & kSessionHistogram) != 0;
    const std::string file = FirstSessionFile(special);
    SetStatus(
        QStringLiteral("Filtering %1 %2").arg(m_Name, FromLoggerText(LoggerText::FromLoggersOwnBytes(ShownFileName(file)))));
    // After a successful request the button stays disabled, as the transfer is then under way.
    if (!m_pParent->RequestDownload(file)) {
        FilteredDownloadDialogBox(this,
            special ? QStringLiteral("Unable to retrieve special session data")
                    : QStringLiteral("Unable to retrieve session data"),
            "Filtering Data", Icon::Warning);
        m_SaveAs->setEnabled(true);
    }
}

void CFilteredDownloadDialog::ConvertOffline()
{
    // Takes the times and channels from the controls once more, right before WriteTextSession()
    // reads them from the entry.
    BuildFilter();
    const std::string path = m_pEntry->outputPath;
    const SessionOutput output = SessionOutputOf(m_pEntry->extension);
    SessionOutputFile out;
    if (!out.Open(path)) {
        FilteredDownloadDialogBox(this, QStringLiteral("Unable to write to %1.").arg(AsQString(path)), "Opening File", Icon::Warning);
        m_SaveAs->setEnabled(true);
        return;
    }
    SetStatus(QStringLiteral("Converting"));
    const std::string folder = WorkFolder().toStdString();
    // No value means that writing failed. 0 rows is a valid result, and the file is still
    // committed.
    const std::optional<std::size_t> rows = WriteTextSession(*m_pEntry, folder, output.mode, out);
    if (!rows) {
        out.Discard();
        FilteredDownloadDialogBox(this, QStringLiteral("Unable to write to %1.").arg(AsQString(path)), "Writing File", Icon::Warning);
        SetStatus(QString());
        m_SaveAs->setEnabled(true);
        return;
    }
    // The output counts as written only once Commit() succeeds, so the folder is remembered and
    // the row count reported after it.
    if (!out.Commit()) {
        FilteredDownloadDialogBox(this, QStringLiteral("Unable to write to %1.").arg(AsQString(path)), "Writing File", Icon::Warning);
        SetStatus(QString());
        m_SaveAs->setEnabled(true);
        return;
    }
    // The folder is remembered once something is written there.
    if (m_Folders)
        m_Folders->SetDownloadFolder(path);
    SetStatus(WrittenText(path, rows));
    Close(QDialog::Accepted);
}
