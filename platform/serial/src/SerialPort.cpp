/*
 * Owns the descriptor of one open terminal and does settings, modem lines and timed transfers on
 * it. Settings pass through TermiosMapping, and m_applied remembers the last record applied,
 * because termios cannot hold all of it and the DSR checks depend on it. open must succeed first:
 * on a closed port the calls fail instead of reaching the device. open, readSettings and
 * applySettings return 0 or an errno value, while the transfers return a byte count or -1. The
 * timed transfers loop over readSome and writeSome, waiting on the descriptor in between.
 */
#include "plat/serial/SerialPort.h"

#include "plat/Clock.h"
#include "plat/FdWait.h"

#include "TermiosMapping.h"

// The kernel's termios2 carries any rate as a number; glibc's termios only
// the B constants. The two headers cannot meet, so this file uses the
// kernel's alone.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat {
namespace {

detail::TermiosFields fieldsOf(const termios2& t)
{
    detail::TermiosFields f;
    f.iflag = t.c_iflag;
    f.oflag = t.c_oflag;
    f.cflag = t.c_cflag;
    f.lflag = t.c_lflag;
    f.vmin = t.c_cc[VMIN];
    f.vtime = t.c_cc[VTIME];
    f.ispeed = t.c_ispeed;
    f.ospeed = t.c_ospeed;
    return f;
}

}  // namespace

SerialPort::~SerialPort()
{
    close();
}

// Closes the port already held before trying the new one, so after a failure the object is closed,
// not back on the old device.
int SerialPort::open(const std::string& devicePath)
{
    close();
    // O_NONBLOCK keeps the open from waiting for a carrier and gives readSome and writeSome their
    // EAGAIN; O_NOCTTY keeps the terminal from becoming the process's controlling one.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    if (!::isatty(fd))
        err = ENOTTY;
    else if (::ioctl(fd, TIOCEXCL) != 0)
        err = errno;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        err = errno == EWOULDBLOCK ? EBUSY : errno;
    if (err != 0) {
        ::close(fd);
        return err;
    }
    m_fd = fd;
    m_path = devicePath;
    // Start from a default record with DTR and RTS as the device has them now, so that
    // readSettings is right before the first applySettings.
    m_applied = SerialDcb{};
    if (auto lines = modemLines()) {
        m_applied.DtrControl = lines->dtr ? LineControl::Enable : LineControl::Disable;
        m_applied.RtsControl = lines->rts ? LineControl::Enable : LineControl::Disable;
    }
    return 0;
}

void SerialPort::close()
{
    // Makes a second close harmless, which open and the destructor rely on.
    if (m_fd < 0)
        return;
    // The exclusive use belongs to the terminal, not to this descriptor: it
    // would outlive the close while another holds the terminal open (a
    // pseudo-terminal's peer), and refuse the next open to every user but
    // root. The flock ends with the descriptor.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

int SerialPort::readSettings(SerialDcb& out) const
{
    termios2 t{};
    if (m_fd < 0)
        return EBADF;
    if (::ioctl(m_fd, TCGETS2, &t) != 0)
        return errno;
    const auto lines = modemLines();
    // A device without modem lines counts as having RTS low. out is written only here, so a failed
    // read leaves it alone.
    out = detail::decodeTermios(fieldsOf(t), m_applied, lines && lines->rts);
    return 0;
}

int SerialPort::applySettings(const SerialDcb& dcb)
{
    if (m_fd < 0)
        return EBADF;
    if (!detail::lineSettingsValid(dcb))
        return EINVAL;
    // Read first and then modified, so that whatever encodeTermios does not touch, such as the
    // other control characters, goes back unchanged.
    termios2 t{};
    if (::ioctl(m_fd, TCGETS2, &t) != 0)
        return errno;
    detail::TermiosFields f = fieldsOf(t);
    detail::encodeTermios(dcb, f);
    t.c_iflag = f.iflag;
    t.c_oflag = f.oflag;
    t.c_cflag = f.cflag;
    t.c_lflag = f.lflag;
    t.c_cc[VMIN] = f.vmin;
    t.c_cc[VTIME] = f.vtime;
    t.c_ispeed = f.ispeed;
    t.c_ospeed = f.ospeed;
    if (::ioctl(m_fd, TCSETS2, &t) != 0)
        return errno;

    // A device without modem lines ignores these.
    setDtr(dcb.DtrControl != LineControl::Disable);
    setRts(dcb.RtsControl != LineControl::Disable);
    // Remembered only once the device took the settings, so a refused record does not change what
    // maySend and acceptsInput go by.
    m_applied = dcb;
    return 0;
}

bool SerialPort::changeLines(int bits, bool on)
{
    if (m_fd < 0)
        return false;
    // These requests set or clear just the lines named in bits and leave the others alone.
    return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

bool SerialPort::setDtr(bool on)
{
    return changeLines(TIOCM_DTR, on);
}

bool SerialPort::setRts(bool on)
{
    return changeLines(TIOCM_RTS, on);
}

std::optional<ModemLines> SerialPort::modemLines() const
{
    int bits = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCMGET, &bits) != 0)
        return std::nullopt;
    ModemLines l;
    l.dtr = bits & TIOCM_DTR;
    l.rts = bits & TIOCM_RTS;
    l.cts = bits & TIOCM_CTS;
    l.dsr = bits & TIOCM_DSR;
    l.dcd = bits & TIOCM_CAR;
    l.ri = bits & TIOCM_RNG;
    return l;
}

// False also when the lines cannot be read, so a device without modem lines is never held up by
// the DSR handshake.
bool SerialPort::dsrDown() const
{
    const auto lines = modemLines();
    return lines && !lines->dsr;
}

// termios has no DSR flow control and writeSome does not check it, so the sender has to ask here
// first.
bool SerialPort::maySend() const
{
    return !(m_applied.OutxDsrFlow && dsrDown());
}

bool SerialPort::acceptsInput() const
{
    return !(m_applied.DsrSensitivity && dsrDown());
}

bool SerialPort::purge(bool input, bool output)
{
    if (m_fd < 0)
        return false;
    if (!input && !output)
        return true;
    const int which = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
    return ::ioctl(m_fd, TCFLSH, which) == 0;
}

ssize_t SerialPort::readSome(std::uint8_t* buffer, std::size_t count)
{
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    // Answered before the read, because a read of 0 bytes would be taken for a hang-up below.
    if (count == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, count);
        if (n > 0)
            return n;
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

// A return of 0 means the output buffer is full for now, not an error; fewer than count bytes may
// be taken.
ssize_t SerialPort::writeSome(const std::uint8_t* bytes, std::size_t count)
{
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (count == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::write(m_fd, bytes, count);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

ssize_t SerialPort::readTimed(std::uint8_t* buffer, std::size_t count, const SerialTimeouts& t)
{
    constexpr std::uint32_t kNoWait = SerialTimeouts::kNoWait;
    // Three cases: atOnce returns what is already there; firstByte waits up to the constant and
    // returns with the first bytes; otherwise the total and interval limits apply, and a limit of
    // 0 is none.
    const bool atOnce = t.ReadInterval == kNoWait && t.ReadTotalMultiplier == 0 && t.ReadTotalConstant == 0;
    const bool firstByte = t.ReadInterval == kNoWait && t.ReadTotalMultiplier == kNoWait &&
                           t.ReadTotalConstant != 0 && t.ReadTotalConstant != kNoWait;
    const bool useInterval = t.ReadInterval != 0 && t.ReadInterval != kNoWait;

    Clock& c = clock();
    const std::int64_t start = c.nowMs();
    std::int64_t totalDeadline = -1;
    if (firstByte) {
        totalDeadline = start + t.ReadTotalConstant;
    } else if (!atOnce) {
        // Widened before multiplying, since a 32-bit product could wrap. With multiplier 2,
        // constant 100 and 10 bytes the total is 120 ms.
        const std::uint64_t total =
            std::uint64_t(t.ReadTotalMultiplier) * count + std::uint64_t(t.ReadTotalConstant);
        if (total != 0)
            totalDeadline = start + static_cast<std::int64_t>(total);
    }

    std::size_t got = 0;
    std::int64_t lastByte = start;
    for (;;) {
        const ssize_t n = readSome(buffer + got, count - got);
        if (n < 0)
            return -1;
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            lastByte = c.nowMs();
        }
        if (got == count || atOnce || (firstByte && got > 0))
            return static_cast<ssize_t>(got);

        std::int64_t deadline = totalDeadline;
        // The interval runs only once a byte has come, and the earlier limit wins. With a total of
        // 120 ms and an interval of 20, a byte at 50 ms moves the deadline to 70 ms.
        if (useInterval && got > 0) {
            const std::int64_t intervalEnd = lastByte + t.ReadInterval;
            deadline = deadline < 0 ? intervalEnd : std::min(deadline, intervalEnd);
        }
        const FdWaitResult w = waitForFd(m_fd, POLLIN, deadline);
        if (w == FdWaitResult::Failed)
            return -1;
        if (w == FdWaitResult::TimedOut) {
            // Take what arrived at the last moment.
            const ssize_t last = readSome(buffer + got, count - got);
            if (last > 0)
                got += static_cast<std::size_t>(last);
            return static_cast<ssize_t>(got);
        }
    }
}

ssize_t SerialPort::writeTimed(const std::uint8_t* bytes, std::size_t count, const SerialTimeouts& t)
{
    Clock& c = clock();
    const std::uint64_t total = std::uint64_t(t.WriteTotalMultiplier) * count + t.WriteTotalConstant;
    // A total of 0 means no deadline. Running out of time is not an error: the count written so
    // far is returned, and the caller must compare it with count.
    const std::int64_t deadline = total == 0 ? -1 : c.nowMs() + static_cast<std::int64_t>(total);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = writeSome(bytes + done, count - done);
        if (n < 0)
            return -1;
        done += static_cast<std::size_t>(n);
        if (done == count)
            break;
        const FdWaitResult w = waitForFd(m_fd, POLLOUT, deadline);
        if (w == FdWaitResult::Failed)
            return -1;
        if (w == FdWaitResult::TimedOut)
            break;
    }
    return static_cast<ssize_t>(done);
}

}  // namespace plat
