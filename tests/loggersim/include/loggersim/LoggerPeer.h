#pragma once
// The logger that end-to-end tests talk to. It listens on a loopback TCP port
// and/or serves the far side of a pseudo-terminal, parses the frames the
// library sends as a logger would, records every request with its bytes on
// the wire, and answers by message code: with the replies a test sets, or
// else from the default table (DefaultReplies.h) over its LoggerModel. It
// also sends what a logger sends unasked, plays a dial-up modem on request,
// and injects faults (lost, corrupted, late or missing replies, cut links,
// refused connections).
//
// One service thread waits on the links with poll(); the peer keeps real
// time (it is the outside world). Every method may be called from any thread.
// Reply handlers run on the service thread: they must not wait, and the link
// operations they call (listen, open, cut, hang up, refuse, accept) take
// effect once the handler is done (ListenTcp and OpenPty then answer false).
// Waits are bounded by the time given.

#include "loggersim/FrameReceiver.h"
#include "loggersim/LoggerModel.h"
#include "loggersim/Reply.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <termios.h>
#include <vector>

namespace loggersim {

struct PeerOptions {
    bool bigEndian = true;  // byte order of replies and of the requests parsed
    bool withCrc = false;   // replies carry a CRC; requests are taken with either trailer
};

// The simulated modem on a link: in command mode it answers each line that
// starts with "AT" ("OK" unless `responses` says otherwise); a dial command
// ("ATD...") is answered with `dialResponse` after `dialDelay`, and an answer
// beginning with "CONNECT" enters data mode, where frames pass until "+++"
// returns to command mode.
struct ModemSettings {
    std::string dialResponse = "CONNECT 38400";
    std::chrono::milliseconds dialDelay{0};
    // Command after "AT" (upper case) -> answer line; the longest matching
    // prefix wins; an empty answer means none.
    std::map<std::string, std::string> responses;
    bool echo = false;  // repeat each command line first
};

// A frame the peer sent.
struct SentFrame {
    std::uint16_t word = 0;
    std::uint16_t sequence = 0;
    Bytes payload;
    Bytes wire;
    Channel channel = Channel::Tcp;
};

class PeerService;

class LoggerPeer {
public:
    using Duration = std::chrono::milliseconds;
    static constexpr Duration kDefaultWait{60000};  // only a guard against a hang

    explicit LoggerPeer(PeerOptions options = {});
    ~LoggerPeer();
    LoggerPeer(const LoggerPeer&) = delete;
    LoggerPeer& operator=(const LoggerPeer&) = delete;

    // --- links
    // Listens on 127.0.0.1 (port 0: an ephemeral port). One connection is
    // served at a time; the next is accepted when it closes.
    bool ListenTcp(std::uint16_t port = 0);
    std::uint16_t TcpPort() const;
    bool IsConnected() const;        // a TCP connection is open
    int ConnectionCount() const;     // TCP connections accepted so far
    int ClosedConnectionCount() const;
    bool WaitForConnection(int count, Duration timeout = kDefaultWait);
    bool WaitForClosedConnection(int count, Duration timeout = kDefaultWait);
    // A new pseudo-terminal pair in raw mode; the library opens PtyPath() as
    // its serial port. False when none could be made.
    bool OpenPty();
    std::string PtyPath() const;
    // The pseudo-terminal's line as the library set it (rate, frame, flow
    // control), as the device at its other end finds it; none without one.
    std::optional<termios> PtyLine() const;

    // --- protocol settings (links already open follow at once)
    void SetBigEndian(bool bigEndian);
    void SetCrc(bool withCrc);

    // --- replies, by message code
    void SetReply(std::uint16_t code, Reply reply);          // standing answer
    void SetHandler(std::uint16_t code, ReplyHandler handler);
    void QueueReply(std::uint16_t code, Reply reply);        // used once, before the standing answer
    // Transmissions of a request before the `attempt`-th (counted by code and
    // sequence number in a row) are recorded but not answered.
    void AnswerOnAttempt(std::uint16_t code, int attempt);
    void ResetReply(std::uint16_t code);                     // back to the default table
    void SetUnknownReply(Reply reply);                       // codes without any answer (default: none)
    void SetReplyDelay(Duration delay);                      // added to every reply
    // A slow logger: replies made from now on wait until released; released,
    // the ones waiting go out in order.
    void HoldReplies(bool hold);
    // Runs `f` on the logger's contents with the peer locked.
    void WithModel(const std::function<void(LoggerModel&)>& f);
    LoggerModel Model() const;

    // --- what arrived
    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount() const;
    // The request at `index` (0 = the first since the last ClearRequests),
    // waiting for it to arrive; empty when it has not arrived in time.
    std::optional<ReceivedRequest> WaitForRequest(std::size_t index, Duration timeout = kDefaultWait);
    // The `nth` (0 = first) request with `code`.
    std::optional<ReceivedRequest> WaitForRequestWithCode(std::uint16_t code, std::size_t nth = 0,
                                                          Duration timeout = kDefaultWait);
    void ClearRequests();
    std::vector<SentFrame> SentFrames() const;
    bool WaitForSentFrames(std::size_t count, Duration timeout = kDefaultWait);
    Bytes ReceivedBytes() const;  // every byte received on any link, in order
    bool WaitForReceivedBytes(std::size_t count, Duration timeout = kDefaultWait);
    int ReceiveErrorCount() const;  // bad CRCs, bad starts, short frames... as the frame parser reports them
    std::vector<FrameError> ReceiveErrors() const;
    // Until the peer has nothing left to do for what it was sent: every byte
    // that came taken, on a connection it has not accepted yet too (one
    // made while another is open waits for that one to end), every reply
    // due sent (one held back by a delay is still to come); the value
    // stream does not count. False when that did not come within timeout.
    bool WaitForIdle(Duration timeout = kDefaultWait);
    // Called on the service thread for every request, e.g. to print it.
    void SetRequestObserver(std::function<void(const ReceivedRequest&)> observer);

    // --- what a logger sends unasked: on the TCP connection when one is
    // open, else on the pty. False when there is no link.
    bool SendStreamBlock(std::uint32_t streamId, std::uint32_t blockTime, std::uint16_t blockNumber,
                         std::span<const StreamEntry> entries);
    // `code`: 0xE000 fatal, 0xE001 error, 0xE002 warning; 32 bytes a record.
    bool SendExceptions(std::uint16_t code, std::span<const ExceptionRecord> records);
    bool SendNotifyValue(std::uint32_t value);
    bool SendTraceText(std::string_view text);
    // Any frame, the word as given; without a sequence number the peer's own
    // counter numbers it.
    bool SendMessage(std::uint16_t word, std::span<const std::uint8_t> payload,
                     std::optional<std::uint16_t> sequence = std::nullopt);
    bool SendRaw(std::span<const std::uint8_t> bytes);
    bool SendModemLine(std::string_view line);  // the line, then CR LF

    // --- the simulated modem: open links switch at once (on: to command
    // mode), and links opened later start in command mode.
    void SetModemMode(bool on, ModemSettings settings = {});
    bool InModemDataMode() const;
    std::vector<std::string> ModemLines() const;  // command lines heard
    std::optional<std::string> WaitForModemLine(std::size_t index, Duration timeout = kDefaultWait);

    // --- faults
    // The next frames received are recorded as dropped and never answered;
    // they do not count as attempts.
    void DropIncomingFrames(int count);
    void DropOutgoingFrames(int count);   // the next frames the peer would send are lost
    void CorruptNextCrc();                // the next frame goes with a wrong CRC (and trailer 0x13)
    // The next frame goes with the byte at `offset` of its wire bytes XORed with `mask`.
    void CorruptNextFrame(std::size_t offset, std::uint8_t mask = 0xFF);
    // The next frame goes cut short: DLE STX, word, sequence number and the
    // first `payloadBytes` bytes of its payload, stuffed, and nothing more
    // (no trailer), as a link that loses the rest of a frame delivers it.
    void CutNextFrame(std::size_t payloadBytes);
    // A run of bytes lost across the next two frames, as a serial-to-network
    // bridge can lose it: the first goes cut as CutNextFrame cuts it, and the
    // second without its start, its wire bytes from byte
    // `resumedAtPayloadByte` of its payload on (stuffed, trailer and all).
    // Without a CRC the far end takes the two for one frame.
    void SpliceNextFrames(std::size_t keptPayloadBytes, std::size_t resumedAtPayloadByte);
    void CutConnection();                 // closes the TCP connection; replies still due for it are dropped
    // Closes the TCP connection as a logger that drops a streaming link
    // does: its value stream ends with it, and the reconnection that
    // follows is accepted without one.
    void CutConnectionEndingStream();
    void HangUpPty();                     // closes the pty; OpenPty makes a new one under a new path
    // Stops listening, so that connections are refused, and listens again
    // after `duration`. The port stays the peer's meanwhile: no listener or
    // connection of another test takes it. A peer that cannot listen again
    // ends the test program, naming the port.
    void RefuseConnections(Duration duration);
    void AcceptConnections();             // ends a refusal now

private:
    std::unique_ptr<PeerService> m_Service;
};

}  // namespace loggersim
