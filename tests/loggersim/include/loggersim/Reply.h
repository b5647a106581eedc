#pragma once
// What the peer heard and how it answers.

#include "loggersim/WireBytes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loggersim {

struct LoggerModel;

enum class Channel { Tcp, Pty };

// One frame received from the library, as it came over the wire.
struct ReceivedRequest {
    std::uint16_t word = 0;      // message word as received (bit 0x1000 kept)
    std::uint16_t code = 0;      // the word masked with 0xEFFF
    std::uint16_t sequence = 0;
    Bytes payload;               // the data after the header, pad byte included
    Bytes frame;                 // the frame's bytes on the wire, stuffing included
    bool crcTrailer = false;     // ended with 0x10 0x13 (its CRC was good)
    Channel channel = Channel::Tcp;
    int link = 0;                // TCP: 1 for the first accepted connection, 2 for the next...; pty: 1 for the first pty
    int attempt = 1;             // transmissions of this request in a row (same code and sequence number)
    bool dropped = false;        // lost on purpose: never answered
};

// How the peer answers one request.
struct Reply {
    enum class Kind {
        Data,    // a reply frame with `payload`
        Error,   // an error reply: bit 0x1000, the error code in wire order, then `payload` (the text)
        Silent,  // no answer
        Cut,     // no answer: the link is cut instead
    };

    Kind kind = Kind::Silent;
    Bytes payload;
    std::uint16_t errorCode = 0;
    std::chrono::milliseconds delay{0};       // sent this long after the request arrived
    std::optional<std::uint16_t> code;        // answer under another code (default: the request's)
    std::optional<std::uint16_t> sequence;    // answer under another sequence number (default: the request's)
    // Messages the logger sends unasked right after the answer, in order
    // (code, payload), numbered by the peer's own counter.
    std::vector<std::pair<std::uint16_t, Bytes>> followUps;

    static Reply Data(Bytes payload);
    static Reply Empty() { return Data({}); }
    // The text follows the code with a terminating zero; no text, no terminator.
    static Reply Error(std::uint16_t errorCode, std::string_view text = {});
    static Reply Silent() { return Reply{}; }
    static Reply Cut();

    Reply After(std::chrono::milliseconds d) const;
    Reply WithCode(std::uint16_t c) const;
    Reply WithSequence(std::uint16_t s) const;
    Reply ThenSend(std::uint16_t code, Bytes payload) const;
};

// What a reply handler may use: the logger's contents and the byte order the
// peer answers in. Handlers run on the peer's service thread with the peer
// locked; they may change the model and call the peer.
struct ReplyContext {
    LoggerModel& model;
    bool bigEndian;

    WireReader Read(const ReceivedRequest& request) const { return WireReader(request.payload, bigEndian); }
    WireWriter Write() const { return WireWriter(bigEndian); }
};

using ReplyHandler = std::function<Reply(const ReceivedRequest&, ReplyContext&)>;

// Error codes of the peer's own default replies (the logger's real codes for
// these cases are not known here).
constexpr std::uint16_t kErrorNotFound = 0x0001;     // no such session, file, path or item
constexpr std::uint16_t kErrorBadRequest = 0x0002;   // a request too short for its fields
constexpr std::uint16_t kErrorVerifyFailed = 0x0003; // a web bundle whose length or CRC-32 does not match
constexpr std::uint16_t kErrorTestRefused = 0x0004;  // a hardware test command the logger does not run
// The logger's own codes, as the programs compare them.
constexpr std::uint16_t kErrorNoPasswords = 0x0001;       // password status of a logger without passwords
constexpr std::uint16_t kErrorNotAuthenticated = 0x010A;  // login with an unknown name or a wrong password
constexpr std::uint16_t kErrorClockWhileRunning = 0x020A; // clock set while the logger is enabled
constexpr std::uint16_t kErrorLogMemoryFull = 0x0208;     // run request with no room for a new session

// One entry of a value stream block: probe id and raw 32-bit value.
struct StreamEntry {
    std::uint16_t probe = 0;
    std::uint32_t value = 0;
};

// A 32-byte run-time exception record.
struct ExceptionRecord {
    std::uint16_t word0 = 0;
    std::uint16_t code = 0;     // the exception code
    std::uint16_t word4 = 0;
    std::uint32_t value = 0;    // u32 at offset 6
    std::string text;           // up to 22 bytes from offset 10
};

}  // namespace loggersim
