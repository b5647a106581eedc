/*
 * Drives two small state machines from one timer: one asks for the logger's state, the other reads
 * the probe list and then its values again and again. A request that goes out puts its machine in
 * an "asked" state, and a reply is taken only there; a refusal or a timeout puts it back so that a
 * later tick can ask anew. List replies append to m_Entries, value replies fill those entries by
 * position, and the list widget is rebuilt when the last part of a cycle has come. The stopped and
 * paused flags hold back new value cycles, while state polling goes on.
 */
#include "ProbeValuesDialog.h"

#include "DialogHelpers.h"
#include "LoggerReply.h"
#include "LoggerState.h"
#include "PictureBitmaps.h"
#include "ProbeValueList.h"
#include "ReplyErrors.h"
#include "StatusBar.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

// The timer runs on the communications window, not on this dialog, so its id is what tells these
// ticks from the window's other messages.
constexpr std::uintptr_t kPollTimer = 1;
constexpr int kStoppedIcon = 476;
constexpr int kPausedIcon = 475;
constexpr int kIndicatorSide = 20;

const QString kProbeValuesDialogTitle = QStringLiteral("Probe Point Values");

QLabel* IndicatorIcon(QWidget* parent, int id, int picture)
{
    auto* icon = plat::ui::withControlId(new QLabel(parent), id);
    icon->setPixmap(PictureBitmapIcon(picture).pixmap(kIndicatorSide, kIndicatorSide));
    icon->setFixedSize(kIndicatorSide, kIndicatorSide);
    // A blinking icon keeps its place in the row.
    QSizePolicy policy = icon->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    icon->setSizePolicy(policy);
    return icon;
}

// The code is padded to four hex digits: 26 reads "Error (0x001A)". The logger's own text follows
// after a blank line.
QString ErrorText(const ReplyError& error)
{
    return QString::asprintf("Error (0x%04X) encountered while processing request\n\n", unsigned{error.code}) +
           error.text;
}

}  // namespace

CProbeValuesDialog::CProbeValuesDialog(QWidget* parent) : CCommsDialog(parent)
{
    setWindowTitle(kProbeValuesDialogTitle);

    m_LastPolled = plat::ui::withControlId(new QLabel(QStringLiteral("[ Unknown Time/Date ]"), this), IDC_LAST_POLLED);
    m_List = plat::ui::withControlId(new CProbeValueList(this), IDC_LIST);
    m_List->setMinimumSize(640, 260);
    m_StoppedIcon = IndicatorIcon(this, IDC_STOPPED_ICON, kStoppedIcon);
    m_StoppedNote = plat::ui::withControlId(new QLabel(QStringLiteral("NOTE: Old Values - Logger Stopped"), this),
                                            IDC_STOPPED_NOTE);
    m_PausedIcon = IndicatorIcon(this, IDC_PAUSED_ICON, kPausedIcon);
    m_PausedNote = plat::ui::withControlId(new QLabel(QStringLiteral("Updates paused - Click Start to resume:"), this),
                                           IDC_PAUSED_NOTE);
    m_Pause = plat::ui::withControlId(new QPushButton(QStringLiteral("Pause"), this), IDC_PAUSE);
    m_Pause->setAutoDefault(false);
    const auto [close, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::CloseButton(IDC_CLOSE).Default(),
               plat::ui::HelpButton(IDC_HELP, [this] { OpenHelpFile(this, 0, kProbeValuesDialogTitle); })});
    connect(m_Pause, &QPushButton::clicked, this, [this] { OnPause(); });

    auto* polled = new QHBoxLayout;
    polled->addWidget(new QLabel(QStringLiteral("Logger Last Polled At:"), this));
    polled->addWidget(m_LastPolled, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_StoppedIcon);
    bottom->addWidget(m_StoppedNote);
    bottom->addWidget(m_PausedNote);
    bottom->addWidget(m_PausedIcon);
    bottom->addStretch();
    bottom->addWidget(m_Pause);
    bottom->addWidget(close);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(polled);
    layout->addWidget(m_List, 1);
    layout->addLayout(bottom);
    // Both flags start false, so this hides the two notes and their icons before the dialog is
    // first shown.
    UpdateIndicators();
}

// Covers a dialog destroyed without passing through done(); the window's timer would otherwise
// outlive it.
CProbeValuesDialog::~CProbeValuesDialog()
{
    CommsWindow().killTimer(kPollTimer);
}

// Stops the ticks as soon as the dialog ends, since the object itself may be deleted some time
// later.
void CProbeValuesDialog::done(int result)
{
    CommsWindow().killTimer(kPollTimer);
    CCommsDialog::done(result);
}

void CProbeValuesDialog::OnInitDialog()
{
    // The list is asked for at once rather than half a second later; the first state request waits
    // for the first tick.
    CommsWindow().setTimer(kPollTimer, kTickMs);
    PollValues();
}

void CProbeValuesDialog::OnWindowMessage(plat::Message& m)
{
    if (m.message == plat::WM_TIMER && m.wParam == kPollTimer && !IsEnded())
        OnTick();
}

void CProbeValuesDialog::OnTick()
{
    // The state goes first, so its request is sent ahead of a value request made on the same tick.
    PollState();
    PollValues();
    m_Blink = !m_Blink;
    UpdateIndicators();
}

// An answered state costs one idle tick. Asked on tick 1 and answered before tick 2, it is set
// back to kStateAsk on tick 2 and asked again on tick 3, so with 500 ms ticks the requests are at
// least a second apart. While a reply is outstanding, ticks do nothing here.
void CProbeValuesDialog::PollState()
{
    if (m_StatePoll == kStateAsk) {
        // A request that cannot go out is tried again on the next tick.
        if (CxStateGet(GetCommsWindow()) == TS_COMM_OK)
            m_StatePoll = kStateAsked;
    } else if (m_StatePoll == kStateAnswered) {
        m_StatePoll = kStateAsk;
    }
}

// Makes the next step of the value machine, called on each tick and also straight from
// OnListReply, so that the first values need not wait for a tick. A state changes to "asked" only
// if the request went out; otherwise the next tick tries again.
void CProbeValuesDialog::PollValues()
{
    switch (m_ValuePoll) {
    case kListAsk:
        if (CxRttId(GetCommsWindow(), 0) == TS_COMM_OK)
            m_ValuePoll = kListAsked;
        break;
    case kValuesReady:
        // Pausing holds back a new cycle only. One already under way still reads its remaining
        // parts and is shown.
        if (m_Paused || m_LoggerStopped)
            break;
        // A cycle broken off by an error or a timeout leaves these partway, and the new one starts
        // from the first entry.
        m_FillIndex = 0;
        m_ReceivedCount = 0;
        if (CxRtGet(GetCommsWindow(), 0) == TS_COMM_OK)
            m_ValuePoll = kValuesAsked;
        break;
    // One tick passes between showing the values and asking for the next ones.
    case kValuesShown:
        m_ValuePoll = kValuesReady;
        break;
    case kListAsked:
    case kValuesAsked:
        break;
    }
}

// A reply whose machine is not waiting for it is dropped, for example one that arrives after its
// timeout was already handled.
void CProbeValuesDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded())
        return;
    switch (reply.m_MessageCode) {
    case TSM_STATEGET:
        if (m_StatePoll == kStateAsked)
            OnStateReply(reply);
        break;
    case TSM_RTTID:
        if (m_ValuePoll == kListAsked)
            OnListReply(reply);
        break;
    case TSM_RTGET:
        if (m_ValuePoll == kValuesAsked)
            OnValueReply(reply);
        break;
    default:
        break;
    }
}

// Tests and sets the flag in one call, so it is already set when the caller opens its box, and a
// further failure meanwhile goes without a box.
bool CProbeValuesDialog::FirstFailure()
{
    const bool first = !m_FailureShown;
    m_FailureShown = true;
    return first;
}

void CProbeValuesDialog::OnStateReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        // Set back before any box opens, so polling can go on whether or not the user has answered
        // it.
        m_StatePoll = kStateAsk;
        const ReplyError error = ReadReplyError(reply);
        if (FirstFailure())
            ShowRequestError(this, error.code, error.text);
        else
            SetStatus(ErrorText(error), 0);
        return;
    }
    const std::optional<LoggerState> state = LoggerState::FromPayload(ReplyPayload(reply));
    if (!state) {
        m_StatePoll = kStateAsk;
        if (FirstFailure())
            plat::ui::messageBox(QStringLiteral("Reply with insufficient data received"),
                                 QStringLiteral("Bad Reply From Logger"), plat::ui::Buttons::Ok,
                                 plat::ui::Icon::Error, this);
        return;
    }
    GoodReply();
    // PollValues sees the new flag at its next call; the notes and icons follow on the next tick.
    m_LoggerStopped = !state->IsEnabled();
    m_StatePoll = kStateAnswered;
}

// Entries are appended part by part, so those already read must go before the list is asked for
// from id 0 again, or they would appear twice.
void CProbeValuesDialog::RestartList()
{
    m_Entries.clear();
    m_FillIndex = 0;
    m_ReceivedCount = 0;
    m_ValuePoll = kListAsk;
}

// Collects the list part by part: a nonzero nextId asks for the part starting there, and the
// machine stays in kListAsked until a part with nextId 0 ends the list. If that leaves no entries,
// it also stays in kListAsked, where ticks send nothing more for the list or the values.
void CProbeValuesDialog::OnListReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        RestartList();
        const ReplyError error = ReadReplyError(reply);
        if (FirstFailure())
            ShowRequestError(this, error.code, error.text);
        else
            SetStatus(ErrorText(error), 0);
        return;
    }
    std::optional<ProbeListPart> part = ReadProbeListPart(ReplyPayload(reply));
    if (!part) {
        RestartList();
        return;
    }
    GoodReply();
    std::move(part->entries.begin(), part->entries.end(), std::back_inserter(m_Entries));
    if (part->nextId != 0) {
        if (CxRttId(GetCommsWindow(), part->nextId) != TS_COMM_OK)
            RestartList();
        return;
    }
    // A net without probe points has nothing to poll.
    if (m_Entries.empty())
        return;
    m_ValuePoll = kValuesReady;
    PollValues();
}

// Lays one part of the values over m_Entries, matching by position and not by name. A refused or
// unreadable part ends the cycle without rebuilding the list, so the rows and the polling time on
// screen remain those of the last full cycle. A refusal here sets the status text and opens no
// box.
void CProbeValuesDialog::OnValueReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        m_ValuePoll = kValuesReady;
        SetStatus(ErrorText(ReadReplyError(reply)), 0);
        return;
    }
    const std::optional<ProbeValuePart> part = ReadProbeValuePart(ReplyPayload(reply));
    if (!part) {
        m_ValuePoll = kValuesReady;
        return;
    }
    GoodReply();
    // This part's records stand for the entries from the count received so far.
    const std::size_t first = m_ReceivedCount;
    // With parts of 40 and 25 records, the first covers entries 0 to 39; the second has first =
    // 40, so its record 0 goes to entry 40 and the count ends at 65.
    m_ReceivedCount += part->records.size();
    m_FillIndex = std::max(m_FillIndex, first);
    // The second test drops records beyond the list: with 60 entries and 65 records, the last five
    // are ignored.
    while (m_FillIndex < m_ReceivedCount && m_FillIndex < m_Entries.size()) {
        SetProbeValue(m_Entries[m_FillIndex], part->records[m_FillIndex - first]);
        ++m_FillIndex;
    }
    if (part->nextIndex != 0) {
        if (CxRtGet(GetCommsWindow(), part->nextIndex) != TS_COMM_OK)
            m_ValuePoll = kValuesReady;
        return;
    }
    ShowValues();
}

// Ends a full cycle. The time shown is when its last part arrived, not when it was asked for.
void CProbeValuesDialog::ShowValues()
{
    m_FillIndex = 0;
    m_List->Rebuild(m_Entries);
    const auto now = std::chrono::system_clock::to_time_t(plat::clock().wallNow());
    m_LastPolled->setText(QString::fromLatin1(LastPolledText(now).c_str()));
    m_ValuePoll = kValuesShown;
}

// Puts the machine that timed out back to asking, then pauses the updates, whichever request it
// was. New value cycles wait for the user to click Start, but the state, and a list not yet read,
// are still asked for on later ticks.
void CProbeValuesDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    switch (code) {
    case TSM_STATEGET:
        m_StatePoll = kStateAsk;
        break;
    case TSM_RTTID:
        RestartList();
        break;
    case TSM_RTGET:
        m_ValuePoll = kValuesReady;
        break;
    default:
        break;
    }
    SetStatus(QStringLiteral("Timeout"), 0);
    SetPaused(true);
    UpdateIndicators();
    if (FirstFailure())
        plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
}

void CProbeValuesDialog::OnPause()
{
    SetPaused(!m_Paused);
    UpdateIndicators();
}

void CProbeValuesDialog::SetPaused(bool paused)
{
    m_Paused = paused;
    m_Pause->setText(paused ? QStringLiteral("Start") : QStringLiteral("Pause"));
}

// A stopped logger takes precedence over a pause: its note replaces the paused one and the button
// disappears. m_Paused keeps its value, so a pause shows again once the logger runs. The icons
// follow m_Blink, which flips each tick: half a second on, half a second off.
void CProbeValuesDialog::UpdateIndicators()
{
    m_StoppedNote->setVisible(m_LoggerStopped);
    m_StoppedIcon->setVisible(m_LoggerStopped && m_Blink);
    m_Pause->setVisible(!m_LoggerStopped);
    const bool paused = m_Paused && !m_LoggerStopped;
    m_PausedNote->setVisible(paused);
    m_PausedIcon->setVisible(paused && m_Blink);
}
