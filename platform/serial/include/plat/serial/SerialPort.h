#pragma once
// One serial device on termios: opened raw, not as a controlling terminal,
// non-blocking and for this process alone; configured from a SerialDcb; with
// the modem lines and the time-out rules of a Win32 comm handle for callers
// that read and write synchronously.
//
// Not thread-safe: a caller that shares a port between threads locks it.

#include "plat/serial/SerialDcb.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace plat {

struct ModemLines {
    bool dtr = false;
    bool rts = false;
    bool cts = false;
    bool dsr = false;
    bool dcd = false;
    bool ri = false;
};

// Win32-style comm time-outs, in ms. A read waits at most
// ReadTotalMultiplier * count + ReadTotalConstant in all, and ends early when
// more than ReadInterval passes between two bytes. ReadInterval at
// kNoWait with both read totals 0 returns at once with what has arrived;
// ReadInterval and ReadTotalMultiplier at kNoWait with a constant returns as
// soon as a byte is there, or after the constant. Totals of 0 mean no limit.
struct SerialTimeouts {
    static constexpr std::uint32_t kNoWait = 0xFFFFFFFF;

    std::uint32_t ReadInterval = 0;
    std::uint32_t ReadTotalMultiplier = 0;
    std::uint32_t ReadTotalConstant = 0;
    std::uint32_t WriteTotalMultiplier = 0;
    std::uint32_t WriteTotalConstant = 0;
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens a tty device for reading and writing, exclusively (TIOCEXCL, and
    // an flock() that also holds against root). 0 or an errno value; a path
    // that is not a terminal gives ENOTTY. Closes a port already open first.
    int open(const std::string& devicePath);
    // Ends the exclusive use with the port, also where another process holds
    // the terminal open.
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }

    // The device's settings: what termios holds (rate, frame, RTS/CTS flow,
    // XON/XOFF, parity check) together with the choices termios cannot hold
    // (DTR and RTS held high or low, DSR/DTR handshake), as last applied.
    // 0 or an errno value.
    int readSettings(SerialDcb& out) const;

    // Raw mode with the record's settings. EINVAL for a frame or a line
    // control the device cannot do (4 data bits, 1.5 stop bits with more than
    // 5 data bits, two with 5, parity code above 4, RTS toggle, rate 0).
    // A device without modem lines (a pseudo-terminal) ignores the DTR and
    // RTS choices. 0 or an errno value.
    int applySettings(const SerialDcb& dcb);

    // Raise or drop DTR or RTS; false on a device without modem lines.
    bool setDtr(bool on);
    bool setRts(bool on);
    // The modem lines; none on a device without them.
    std::optional<ModemLines> modemLines() const;

    // With the DSR/DTR handshake asked for, sending waits for DSR and
    // received bytes are dropped while DSR is down. termios has no DSR flow
    // control, so the callers that move bytes ask these. A device without
    // modem lines never holds anything back.
    bool maySend() const;
    bool acceptsInput() const;

    // Discards what waits in the driver's queues.
    bool purge(bool input, bool output);

    // Non-blocking transfers: bytes moved (0 when nothing can move now), or
    // -1 with errno set. A hang-up (the device went away) reads as EIO.
    ssize_t readSome(std::uint8_t* buffer, std::size_t count);
    ssize_t writeSome(const std::uint8_t* bytes, std::size_t count);

    // Blocking transfers with the time-out rules above, waiting on the
    // platform clock: bytes moved (possibly fewer than asked after a
    // time-out), or -1 with errno set.
    ssize_t readTimed(std::uint8_t* buffer, std::size_t count, const SerialTimeouts& t);
    ssize_t writeTimed(const std::uint8_t* bytes, std::size_t count, const SerialTimeouts& t);

private:
    bool changeLines(int bits, bool on);
    bool dsrDown() const;

    int m_fd = -1;
    std::string m_path;
    SerialDcb m_applied;  // the choices termios cannot hold
};

}  // namespace plat
