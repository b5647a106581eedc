/*
 * Sets up and reads a bench meter over a link that is shared by address. Setup calls go through
 * Configure and readings through ReadMeter; both hold back the owner's logger messages, claim the
 * link with an Operation, talk to the meter, let the link go and only then show a box for a
 * failure. On a thread with events the Operation keeps them running during waits, with the owner
 * disabled, and gives up when its window closes. m_nDevice is set by Configure and used by
 * ReadMeter, so a setup call has to come before the first reading.
 */
#include "GpibMeter.h"

#include "FactoryPageWindow.h"
#include "MeterResponse.h"
#include "Waiting.h"

#include "plat/Clock.h"
#include "plat/FdWait.h"
#include "plat/PrivateProfile.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PropertySheet.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>

const char kMeterWaitName[] = "bench meter";

namespace {

// The bus address of the meter and the choices of opening it: primary
// address 1, no secondary address, the end marked on the last byte written,
// no end-of-string character, the 3 s time-out.
constexpr int kMeterPrimaryAddress = 1;
constexpr int kMeterSecondaryAddress = 0;
constexpr int kMeterSendEoi = 1;
constexpr int kMeterEos = 0;
// Commands are assembled in a buffer of this size.
constexpr std::size_t kMeterCommandMax = 32;
// The meter's pauses: after a reset, and between "READ?" and its answer.
constexpr std::int64_t kMeterResetPauseMs = 500;
constexpr std::int64_t kMeterReadPauseMs = 100;

const QString kBenchMeterTitle = QStringLiteral("Bench Meter");

// The name of a wait (kMeterWaitName), if it has one.
const char* MeterWaitName(int fd, short events)
{
    return fd < 0 || (events & POLLIN) ? kMeterWaitName : nullptr;
}

// A wait on a thread without events: it blocks.
ScpiMeterLink::WaitEnd BlockingMeterWait(int fd, short events, std::int64_t deadline)
{
    // No descriptor means a plain pause: reaching the deadline is what was asked for, so it ends
    // as Ready, not TimedOut.
    if (fd < 0) {
        plat::sleepUntilOnClock(deadline, kMeterWaitName);
        return ScpiMeterLink::WaitEnd::Ready;
    }
    switch (plat::waitForFd(fd, events, deadline, MeterWaitName(fd, events))) {
    case plat::FdWaitResult::Ready:
        return ScpiMeterLink::WaitEnd::Ready;
    case plat::FdWaitResult::TimedOut:
        return ScpiMeterLink::WaitEnd::TimedOut;
    case plat::FdWaitResult::Failed:
        break;
    }
    return ScpiMeterLink::WaitEnd::Failed;
}

// The link to an address, shared by the meters that use it while any does.
std::shared_ptr<ScpiMeterLink> SharedMeterLink(const MeterAddress& address)
{
    // The map keeps weak pointers, so a link ends with its last meter; its entry stays and gets a
    // new link at the next call. Look-up and creation share one lock, or two threads could each
    // make a link to the same address.
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<ScpiMeterLink>> links;
    // The separators keep neighbouring fields apart: port 12 with COM 3 gives "12|3", port 1 with
    // COM 23 gives "1|23".
    const std::string key = std::to_string(static_cast<int>(address.kind)) + '|' + address.host + '|' +
                            std::to_string(address.port) + '|' + std::to_string(address.comNumber) + '|' +
                            std::to_string(address.baud);
    std::lock_guard lock(mutex);
    std::shared_ptr<ScpiMeterLink> link = links[key].lock();
    if (!link) {
        link = std::make_shared<ScpiMeterLink>(address);
        links[key] = link;
    }
    return link;
}

// Whether the meters without an address have said so, shared while any of
// them lives: the pages of one sheet say it once between them.
std::shared_ptr<bool> SharedNotSetUpNotice()
{
    static std::mutex mutex;
    static std::weak_ptr<bool> notice;
    std::lock_guard lock(mutex);
    std::shared_ptr<bool> told = notice.lock();
    if (!told) {
        told = std::make_shared<bool>(false);
        notice = told;
    }
    return told;
}

QString MeterAddressText(const MeterAddress& address)
{
    if (address.kind == MeterAddress::Kind::Serial)
        return QStringLiteral("COM%1").arg(address.comNumber);
    return QStringLiteral("%1:%2").arg(QString::fromStdString(address.host)).arg(address.port);
}

QString NotSetUpText(const std::string& settingsFile)
{
    const QString path = QString::fromStdString(plat::resolveProfilePath(settingsFile.c_str()));
    return QStringLiteral("Bench meter not set up: %1 [BenchMeter] Address\n\n"
                          "Set Address in section [BenchMeter] of\n%2\n"
                          "to the meter's \"host\", \"host:port\" or \"COMn\" (and Baud for a serial line).")
        .arg(QFileInfo(path).fileName(), path);
}

QString MeterProblemText(ScpiMeterLink::Problem problem)
{
    switch (problem) {
    case ScpiMeterLink::Problem::NotConnected:
        return QStringLiteral("the meter is not connected");
    case ScpiMeterLink::Problem::TimedOut:
        return QStringLiteral("the meter did not take it in time");
    case ScpiMeterLink::Problem::ConnectionLost:
        return QStringLiteral("the connection to the meter was lost");
    default:
        return QStringLiteral("the meter's descriptor is not open");
    }
}

// The meter's text as it came, its control characters shown as '?'.
QString PrintableAnswer(const char* text)
{
    QString shown = QString::fromLatin1(text);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            c = QLatin1Char('?');
    return shown;
}

}  // namespace

// One operation of a meter on its shared link: the link claimed for it, and
// on a thread with events its waits handling them. The first wait makes the
// owner busy: its controls and wizard buttons off; a wait ends early, given
// up, once the owner's window that was shown has closed.
class CGpibMeter::Operation {
public:
    // Needs a meter with a link, which Configure and ReadMeter check first. When the link is
    // already claimed, nothing more is set up, so the running operation keeps its waiter.
    explicit Operation(CGpibMeter& meter)
        : m_Meter(meter), m_Link(*meter.m_pLink), m_bClaimed(m_Link.Claim())
    {
        if (!m_bClaimed)
            return;
        // Noted at the start, so a meter used before its owner is on screen is not taken for one
        // whose window has closed.
        m_bOwnerShown = m_Meter.m_Owner && m_Meter.m_Owner->window()->isVisible();
        m_bEvents = QCoreApplication::instance() && QAbstractEventDispatcher::instance(QThread::currentThread());
        m_Link.SetWaiter([this](int fd, short events, std::int64_t deadline) { return Wait(fd, events, deadline); });
    }
    ~Operation()
    {
        if (!m_bClaimed)
            return;
        // The waiter captures this object, so it goes before the link is released to others.
        m_Link.SetWaiter({});
        m_Link.Release();
        LeaveBusy();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    bool Claimed() const { return m_bClaimed; }

private:
    bool OwnerClosed() const { return m_bOwnerShown && (!m_Meter.m_Owner || !m_Meter.m_Owner->window()->isVisible()); }

    ScpiMeterLink::WaitEnd Wait(int fd, short events, std::int64_t deadline)
    {
        if (!m_bEvents)
            return BlockingMeterWait(fd, events, deadline);
        EnterBusy();
        // Wakes the event loop when the meter's descriptor is ready.
        std::optional<QSocketNotifier> notifier;
        if (fd >= 0)
            notifier.emplace(fd, (events & POLLOUT) ? QSocketNotifier::Write : QSocketNotifier::Read);
        // Only looks, as poll has a zero time-out; the waiting is WaitUntil's. An interrupted poll
        // counts as not ready and is tried again with the next check.
        auto ready = [fd, events] {
            if (fd < 0)
                return false;
            pollfd p{fd, events, 0};
            const int r = ::poll(&p, 1, 0);
            // An error or hang-up counts as ready: the next call reports it.
            return r > 0 || (r < 0 && errno != EINTR);
        };
        bool gaveUp = false;
        const bool ended = WaitUntil(
            [&] {
                // Checked before the window, so an answer that is already there is taken even if
                // the owner has just closed.
                if (ready())
                    return true;
                gaveUp = OwnerClosed();
                return gaveUp;
            },
            deadline, fd < 0 ? plat::ClockWait::kTimer : plat::ClockWait::kTimeOut, MeterWaitName(fd, events));
        if (gaveUp) {
            m_Meter.m_bGivenUp = true;
            return ScpiMeterLink::WaitEnd::GivenUp;
        }
        // Past the deadline a pause has done its job, while a wait on a descriptor has timed out.
        return ended || fd < 0 ? ScpiMeterLink::WaitEnd::Ready : ScpiMeterLink::WaitEnd::TimedOut;
    }

    void EnterBusy()
    {
        QWidget* owner = m_Meter.m_Owner;
        if (m_bBusy || !owner)
            return;
        m_bBusy = true;
        m_bOwnerWasEnabled = !owner->testAttribute(Qt::WA_Disabled);
        owner->setEnabled(false);
        // The buttons belong to the wizard, not to the page, so disabling the page leaves them on;
        // their flags are saved and cleared apart.
        if (auto* page = dynamic_cast<plat::ui::PropertyPage*>(owner); page && page->Wizard()) {
            m_Wizard = page->Wizard();
            m_nWizardFlags = m_Wizard->WizardButtons();
            m_Wizard->SetWizardButtons(0);
        }
    }
    void LeaveBusy()
    {
        if (!m_bBusy)
            return;
        // The events handled during the waits may have destroyed the owner or the wizard, so each
        // is tested before it is restored.
        if (m_Meter.m_Owner)
            m_Meter.m_Owner->setEnabled(m_bOwnerWasEnabled);
        if (m_Wizard)
            m_Wizard->SetWizardButtons(m_nWizardFlags);
    }

    CGpibMeter& m_Meter;
    ScpiMeterLink& m_Link;
    const bool m_bClaimed;
    bool m_bOwnerShown = false;
    // The thread handles events: the waits do too.
    bool m_bEvents = false;
    bool m_bBusy = false;
    bool m_bOwnerWasEnabled = true;
    QPointer<plat::ui::WizardDialog> m_Wizard;
    int m_nWizardFlags = 0;
};

// Keeps the owner's logger messages from an operation's start until its box
// has been answered: a reply handled under the box would move the step on
// behind it (a second modal window), before the step knows of the failure.
class CGpibMeter::MessageHold {
public:
    // Remembers whether messages were held already, so that a hold inside another one does not end
    // the outer. The initialisers build on each other in the order the members are declared:
    // m_Owner, m_pMessages, m_bWasHeld.
    explicit MessageHold(const CGpibMeter& meter)
        : m_Owner(meter.m_Owner), m_pMessages(m_Owner ? meter.m_pMessages : nullptr),
          m_bWasHeld(m_pMessages && m_pMessages->IsHolding())
    {
        if (m_pMessages)
            m_pMessages->Hold(true);
    }
    ~MessageHold()
    {
        // The messages' window belongs to the owner.
        if (m_pMessages && m_Owner)
            m_pMessages->Hold(m_bWasHeld);
    }
    MessageHold(const MessageHold&) = delete;
    MessageHold& operator=(const MessageHold&) = delete;

private:
    const QPointer<QWidget> m_Owner;
    CFactoryPageWindow* const m_pMessages;
    const bool m_bWasHeld;
};

CGpibMeter::CGpibMeter(std::string settingsFile) : m_SettingsFile(std::move(settingsFile))
{
    BindLibrary();
}

CGpibMeter::~CGpibMeter() = default;

void CGpibMeter::SetOwner(QWidget* owner, CFactoryPageWindow* messages)
{
    m_Owner = owner;
    m_pMessages = messages;
}

// Lets go of the old link and reads the address again: 0 with a link, 1 without an address. Of
// m_pLink and m_pNotSetUpTold just one is set afterwards, and the other methods tell by m_pLink
// which case holds.
int CGpibMeter::BindLibrary()
{
    m_pLink.reset();
    m_pNotSetUpTold.reset();
    m_Address = ReadMeterAddress(m_SettingsFile.c_str());
    if (m_Address.kind == MeterAddress::Kind::None) {
        m_pNotSetUpTold = SharedNotSetUpNotice();
        return 1;
    }
    m_pLink = SharedMeterLink(m_Address);
    m_nBoard = 0;
    return 0;
}

// Reads the settings at each call, so a corrected address is taken up while the meter lives.
// Configure and ReadMeter use the link as it stands and do not look again.
bool CGpibMeter::IsSetUp()
{
    // The same address keeps its link (and the connection the link holds).
    if (ReadMeterAddress(m_SettingsFile.c_str()) != m_Address)
        BindLibrary();
    return m_pLink != nullptr;
}

bool CGpibMeter::Ready()
{
    if (IsSetUp())
        return true;
    ShowNotSetUp();
    return false;
}

void CGpibMeter::TellNotSetUp()
{
    if (!m_pNotSetUpTold || *m_pNotSetUpTold)
        return;
    ShowNotSetUp();
}

void CGpibMeter::ShowNotSetUp()
{
    // Set before the box, so that TellNotSetUp of another meter stays quiet while it is open.
    if (m_pNotSetUpTold)
        *m_pNotSetUpTold = true;
    m_bFailureTold = true;
    plat::ui::messageBox(NotSetUpText(m_SettingsFile), kBenchMeterTitle, plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, m_Owner);
}

bool CGpibMeter::OpenDevice()
{
    m_nDevice = m_pLink->ibdev(m_nBoard, kMeterPrimaryAddress, kMeterSecondaryAddress, kMeterTimeout3s,
                               kMeterSendEoi, kMeterEos);
    return m_nDevice >= 0;
}

bool CGpibMeter::Listening()
{
    short listen = 0;
    m_pLink->ibln(m_nDevice, kMeterPrimaryAddress, kMeterSecondaryAddress, &listen);
    if (listen == 0)
        return false;
    // Clearing the device is part of the check, so each reading and each checked setup starts with
    // a device clear.
    m_pLink->ibclr(m_nDevice);
    return true;
}

// Returns 0 once the device is open and, where asked, listening; that says nothing of the
// commands' own success. -1 covers no address, a failure shown in a box, and a wait given up.
int CGpibMeter::Configure(const QString& errorText, bool checkListener, const std::function<void()>& commands)
{
    m_bGivenUp = false;
    m_bFailureTold = false;
    const MessageHold hold(*this);
    if (!m_pLink) {
        TellNotSetUp();
        return -1;
    }
    QString failure;
    {
        // The block ends the operation before the box opens: link released, owner enabled again.
        // The message hold lies outside it and lasts until the box is answered.
        Operation operation(*this);
        if (!operation.Claimed())
            failure = errorText + QStringLiteral("\nThe meter is busy with another step's reading.");
        else if (!OpenDevice())
            failure = errorText;
        else if (checkListener && !Listening())
            failure = QStringLiteral("ERROR: Meter Not Found");
        else
            commands();
    }
    // Comes before the failure check: the owner's window has closed, so no box is shown.
    if (m_bGivenUp)
        return -1;
    if (!failure.isEmpty()) {
        m_bFailureTold = true;
        plat::ui::messageBox(failure, QString(), plat::ui::Buttons::Ok, plat::ui::Icon::Error, m_Owner);
        return -1;
    }
    return 0;
}

int CGpibMeter::SetupMeterVolts()
{
    return Configure(QStringLiteral("Error Initializing Meter - SetupMeterVolts()"), false, [this] {
        WriteCommand("*RST");
        if (m_pLink->Pause(kMeterResetPauseMs))
            WriteCommand("CONF:VOLT:DC");
    });
}

int CGpibMeter::ResetMeter()
{
    return Configure(QStringLiteral("Error Initializing Meter - ResetMeter()"), false, [this] { WriteCommand("*RST"); });
}

int CGpibMeter::NullMeter()
{
    return Configure(QStringLiteral("Error Initializing Meter 1"), true, [this] { WriteCommand("CALC:STAT ON"); });
}

int CGpibMeter::ConfigureVolts()
{
    return Configure(QStringLiteral("Error Initializing Meter 2"), true, [this] { WriteCommand("CONF:VOLT:DC"); });
}

int CGpibMeter::ConfigureFrequency()
{
    return Configure(QStringLiteral("Error Initializing Meter 3"), true, [this] { WriteCommand("CONF:FREQ"); });
}

void CGpibMeter::ShowReadingFailure(const QString& step, const QString& then, const QString& why)
{
    m_bFailureTold = true;
    // The three texts go in by one arg call, so a "%2" in the meter's own answer is not taken for
    // a place to fill.
    plat::ui::messageBox(QStringLiteral("%1: no reading from the bench meter; %2.\n\n%3")
                             .arg(step, then.isEmpty() ? QStringLiteral("the step goes on with 0") : then, why),
                         kBenchMeterTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Error, m_Owner);
}

// A failure gives 0, which a meter can also measure; m_bReadingFailed tells them apart. It starts
// true and is cleared only at the end, so each early return leaves it set.
double CGpibMeter::ReadMeter(const QString& step, const QString& then)
{
    m_bReadingFailed = true;
    m_bGivenUp = false;
    m_bFailureTold = false;
    const MessageHold hold(*this);
    if (!m_pLink) {
        if (m_pNotSetUpTold)
            *m_pNotSetUpTold = true;
        ShowReadingFailure(step, then, NotSetUpText(m_SettingsFile));
        return 0;
    }
    QString why;
    double reading = 0;
    {
        Operation operation(*this);
        why = operation.Claimed() ? TakeReading(reading)
                                  : QStringLiteral("The meter is busy with another step's reading.");
    }
    // Must come before the text is looked at: a given-up reading can leave why empty, which would
    // pass for a success with 0.
    if (m_bGivenUp)
        return 0;
    if (!why.isEmpty()) {
        ShowReadingFailure(step, then, why);
        return 0;
    }
    m_bReadingFailed = false;
    return reading;
}

// The first reading is taken only to be dropped; the second is the result. If the first fails the
// second is not tried, so the operator gets one box, not two.
double CGpibMeter::ReadMeterTwice(const QString& step, const QString& then)
{
    ReadMeter(step, then);
    return m_bReadingFailed ? 0 : ReadMeter(step, then);
}

QString CGpibMeter::TakeReading(double& reading)
{
    if (!Listening())
        return QStringLiteral("ERROR: Meter Not Found: nothing answers at %1.").arg(MeterAddressText(m_Address));
    // OpenDevice chose 3 s; the longer limit is set before "READ?" and covers sending it as well
    // as the answer.
    m_pLink->ibtmo(m_nDevice, kMeterTimeout30s);
    if (WriteCommand("READ?") != 0)
        return QStringLiteral("\"READ?\" could not be sent: %1.").arg(MeterProblemText(m_pLink->LastProblem()));
    if (!m_pLink->Pause(kMeterReadPauseMs))
        return {};
    char response[kMeterResponseMax];
    const bool read = ReadResponse(response, sizeof response) == 0;
    const long count = m_pLink->ibcnt();
    const long seconds = static_cast<long>(m_pLink->TimeoutMs(m_nDevice) / 1000);
    if (read) {
        // count includes the last byte, which ReadResponse has made a zero: "1.5\n" is handed on
        // as four bytes, "1.5" and the zero.
        const std::optional<double> value =
            MeterReadingValue(std::string_view(response, static_cast<std::size_t>(count)), m_pLink->ibsta());
        if (value) {
            reading = *value;
            return {};
        }
        if (response[0] == '\0')
            return QStringLiteral("Its answer is empty.");
        return QStringLiteral("Its answer is no number: \"%1\".").arg(PrintableAnswer(response));
    }
    if (count >= static_cast<long>(kMeterResponseMax))
        return QStringLiteral("Its answer is %1 bytes or more, more than a reading holds.").arg(kMeterResponseMax);
    switch (m_pLink->LastProblem()) {
    case ScpiMeterLink::Problem::GivenUp:
        return {};
    case ScpiMeterLink::Problem::TimedOut:
        return count == 0 ? QStringLiteral("It did not answer within %1 s.").arg(seconds)
                          : QStringLiteral("Its answer did not end with a line feed within %1 s.").arg(seconds);
    case ScpiMeterLink::Problem::ConnectionLost:
        return QStringLiteral("The connection to the meter was lost during the reading.");
    default:
        return QStringLiteral("Its answer could not be read: %1.").arg(MeterProblemText(m_pLink->LastProblem()));
    }
}

int CGpibMeter::WriteCommand(const char* command)
{
    // The command and its line feed must fit the buffer with room for the
    // zero that ends it; a longer one is not sent at all.
    if (!m_pLink || !command)
        return 1;
    const std::size_t length = std::strlen(command);
    // With 32 bytes, 30 characters still go and 31 are refused.
    if (length + 2 > kMeterCommandMax)
        return 1;
    char buffer[kMeterCommandMax];
    std::memcpy(buffer, command, length);
    buffer[length] = '\n';
    // Only the characters and the line feed are counted: "CONF:VOLT:DC" has 12 characters and goes
    // as 13 bytes. Fewer bytes written count as failure even without the error bit.
    const long count = static_cast<long>(length + 1);
    const int status = m_pLink->ibwrt(m_nDevice, buffer, count);
    if (m_pLink->ibcnt() != count || (status & kIbErr))
        return 1;
    return 0;
}

// On success the last byte, the line end, becomes the terminating zero, so "1.5\n" is left as
// "1.5". On failure the buffer gets no terminator here and must not be read as text.
int CGpibMeter::ReadResponse(char* buffer, int size)
{
    if (!m_pLink || !buffer || size <= 1)
        return 1;
    const int status = m_pLink->ibrd(m_nDevice, buffer, size);
    const long count = m_pLink->ibcnt();
    if (count >= size || !MeterResponseUsable(static_cast<std::size_t>(count), status))
        return 1;
    buffer[count - 1] = '\0';
    return 0;
}
