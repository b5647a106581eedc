#pragma once
// Dialling a logger through a modem: what one line from the modem means, and
// the dialling sequence that the "Dialing..." dialog runs on its 2-second
// timer. No widgets and no Comweave here: the sequence asks its host to show
// texts, run the timer and talk to the modem, so that it can be driven step
// by step.
//
// Sequence: initialise the modem, wait for "OK", dial at the next tick, wait
// for "CONNECT", end at the tick after it. A failure answer stops the timer
// with "Connection Error"; after 120 seconds the call times out. A changed
// state takes effect at the next step, that is at the next timer tick.

#include <cstdint>
#include <string>
#include <string_view>

// In the order the texts are looked for; the first found decides.
enum class ModemLineKind {
    Ok,          // "OK"
    Connect,     // "CONNECT", usually with the line speed
    CommandEcho, // "AT": the modem repeating a command
    Busy,        // "BUSY"
    NoCarrier,   // "NO CARRIER"
    NoAnswer,    // "NO ANSWER"
    Error,       // "ERROR"
    Unknown,     // none of these, not empty
    Empty,       // nothing but blanks
};

// The line without the blanks (any white space) at its start.
std::string_view StripLeadingBlanks(std::string_view line);
// Tested as substrings (case matters) after the leading blanks are removed.
ModemLineKind ClassifyModemLine(std::string_view line);
// The line as the dialog shows it: without blanks at either end, which takes
// away the end-of-line characters that come with it.
std::string ModemLineText(std::string_view line);

// The operations a step needs. A message box may run a nested event loop,
// so ticks and modem lines can reach the dialer while ShowFailure runs.
class ModemDialerHost {
public:
    enum class FailureBox {
        Application, // the application's title, OK only
        ModemError,  // "Modem Error" with an error icon
    };

    virtual void ShowCountdown(const std::string& text) = 0;
    virtual void ShowPhoneNumber(const std::string& text) = 0;
    virtual void ShowCallStatus(const std::string& text) = 0;
    virtual void ShowModemResponse(const std::string& text) = 0;
    virtual void ShowFailure(const std::string& text, FailureBox box) = 0;
    // The main frame's status text, and its progress animation stopped with
    // the position back at 0.
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void StopStatusProgress() = 0;
    virtual void StartTimer(std::uintptr_t id, std::uint32_t periodMs) = 0;
    virtual void KillTimer(std::uintptr_t id) = 0;
    // Comweave result codes (0 done).
    virtual int SetModemMode() = 0;  // modem line mode on, lines to the dialog
    virtual int SendModemString(const std::string& text) = 0;
    virtual int StartupComms() = 0;
    // Ends the dialog with OK.
    virtual void EndDialogOk() = 0;

protected:
    ~ModemDialerHost() = default;
};

class ModemDialer {
public:
    enum State : std::int32_t {
        kStart = 0,
        kWaitingForOk = 1,
        kModemReady = 2,
        kWaitingForCall = 3,
        kConnected = 4,
        kTimedOut = 5,
        kCallFailed = 6,
    };

    static constexpr std::int32_t kCountdownSeconds = 120;
    static constexpr std::int32_t kSecondsPerTick = 2;
    static constexpr std::uintptr_t kTimerId = 1;
    static constexpr std::uint32_t kTimerPeriodMs = 2000;

    static constexpr char kDialingText[] = "Dialing...";
    static constexpr char kTimedOutText[] = "Call Timed Out";
    static constexpr char kConnectionErrorText[] = "Connection Error";
    static constexpr char kUnknownResponseText[] = "Unknown Response Received from Modem";
    static constexpr char kSetModemModeFailedText[] = "CxSetModemMode Failed";
    static constexpr char kSendModemStringFailedText[] = "CxSendModemString Failed";
    static constexpr char kStartupCommsFailedText[] = "CxStartupComms Failed";

    // initString and phoneNumber as the directory entry holds them.
    ModemDialer(ModemDialerHost& host, std::string initString, std::string phoneNumber);

    // Opening: countdown "120", the other texts empty, then the first step.
    void Start();
    // One step of the sequence for the current state.
    void Step();
    // Every 2000 ms: two seconds off the countdown, a step, and the time-out
    // once the countdown has run out.
    void OnTimer();
    // One line from the modem, as received (end-of-line characters included).
    void OnModemLine(std::string_view line);

    State GetState() const { return m_State; }
    std::int32_t GetCountdown() const { return m_Countdown; }
    bool IsBusy() const { return m_Busy; }
    // "ATDT" with the number and CR LF.
    std::string DialCommand() const;

private:
    ModemDialerHost& m_Host;
    const std::string m_InitString;
    const std::string m_PhoneNumber;
    State m_State = kStart;
    std::int32_t m_Countdown = kCountdownSeconds;
    // Set while a step that can show a message box runs, so that a tick
    // arriving meanwhile does not start another.
    bool m_Busy = false;
};
