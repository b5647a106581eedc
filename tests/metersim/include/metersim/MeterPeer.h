#pragma once
// A bench multimeter that speaks SCPI, for the tests of the program's meter
// code: it listens on loopback TCP (an ephemeral port) and/or holds the far
// side of a pseudo-terminal, records every command line as its bytes came,
// keeps the instrument's state and answers "READ?" from scripted readings,
// or with the faults a test asks for. Its own thread serves both channels.

#include "metersim/ScpiText.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace metersim {

// How "READ?" is answered.
enum class Answer {
    Reading,    // the next reading, "+2.00000000E+00\n"
    Silent,     // nothing at all
    NoLineEnd,  // the reading without its line feed
    Oversized,  // three readings in one line, more than 32 bytes
    Garbage,    // a text that is no number, "ABC?!\n"
    Overload,   // the instrument's overload value, "+9.90000000E+37\n"
    Cut,        // the first bytes of the reading, then the connection is cut
    CutAfterRead,  // the connection is cut as "READ?" comes, nothing sent
};

// What the meter sent for the last line it dealt with.
struct SentAnswer {
    std::size_t bytes = 0;  // 0: nothing, by choice
    bool lineEnd = false;   // the answer ended with its line feed
    bool cut = false;       // the connection was cut as the line came
};

struct MeterState {
    MeterFunction function = MeterFunction::VoltsDc;
    bool statistics = false;
    int resets = 0;
    // Errors queued for unknown commands, oldest first.
    std::vector<std::string> errors;
};

class MeterPeer {
public:
    MeterPeer();
    ~MeterPeer();
    MeterPeer(const MeterPeer&) = delete;
    MeterPeer& operator=(const MeterPeer&) = delete;

    // 127.0.0.1 on port (0: any free one). One connection is served at a
    // time: a new one replaces the old.
    bool ListenTcp(std::uint16_t port = 0);
    std::uint16_t TcpPort() const;
    // A pseudo-terminal whose other side is the meter's serial line.
    bool OpenPty();
    std::string PtyPath() const;

    // Stops listening (connecting is refused) and cuts the connection; false
    // listens again. The port stays the meter's meanwhile: no listener or
    // connection of another test takes it. Throws, naming the port, when
    // the meter cannot stop listening or listen again.
    void RefuseConnections(bool refuse);
    // Closes the TCP connection (and hangs up the pty).
    void CutConnection();

    // Readings for "READ?": queued ones first, each once, then the standing
    // one of the function the meter is configured for (0 unless set).
    void QueueReading(MeterFunction function, double value);
    void SetReading(MeterFunction function, double value);
    void SetAnswer(Answer answer);
    // A slow meter: answers wait until released.
    void HoldAnswers(bool hold);

    // Whether the meter has taken every byte that came and answered every
    // line, holding nothing back: it sends nothing more until it is sent
    // something (a test moves the program's clock only then).
    bool Idle() const;

    std::vector<std::string> Lines() const;
    // Until at least count lines came, for at most limit of real time.
    bool WaitForLines(std::size_t count, std::chrono::milliseconds limit) const;
    // The lines dealt with: answered, or left unanswered by choice; a held
    // answer's line counts once the answer is sent. A line counts only once
    // all its answer has gone out, so a test that has seen the count reach
    // the lines sent knows that nothing more is coming for them.
    std::size_t LinesHandled() const;
    bool WaitForLinesHandled(std::size_t count, std::chrono::milliseconds limit) const;
    // What was sent for the last line dealt with.
    SentAnswer LastAnswer() const;
    MeterState State() const;
    int ConnectionsAccepted() const;

private:
    struct Link;
    void Run();
    void Wake();
    void OnInput(Link& link);
    void OnLine(Link& link, const std::string& line);
    void Respond(Link& link, const std::string& bytes);
    void SendNow(Link& link, const std::string& bytes);
    void AnswerRead(Link& link);
    bool OpenListener();
    void CloseLink(std::unique_ptr<Link>& link);
    double NextReading();

    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_LinesCame;
    int m_WakeRead = -1;
    int m_WakeWrite = -1;
    bool m_Stop = false;
    int m_Listener = -1;
    std::uint16_t m_Port = 0;
    bool m_Refusing = false;
    std::unique_ptr<Link> m_Tcp;
    std::unique_ptr<Link> m_Pty;
    int m_PtySlave = -1;
    std::string m_PtyPath;
    MeterState m_State;
    std::deque<double> m_Queued[2];
    double m_Standing[2] = {0, 0};
    Answer m_Answer = Answer::Reading;
    bool m_Hold = false;
    std::vector<std::string> m_Lines;
    std::size_t m_Handled = 0;
    std::size_t m_HeldLines = 0;  // dealt with but for their held answers
    SentAnswer m_LastAnswer;
    int m_Accepted = 0;
    std::thread m_Thread;
};

}  // namespace metersim
