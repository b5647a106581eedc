#include "transport/serial/OverlappedPort.h"

#include "AsciiCase.h"
#include "transport/LinkMessages.h"

#include "plat/ErrorText.h"
#include "plat/MessageQueue.h"
#include "plat/serial/ComPortMap.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <system_error>
#include <sys/eventfd.h>
#include <unistd.h>

namespace comweave {
namespace {

// While the peer holds DSR down under the DSR/DTR handshake the writer looks
// at the line this often; termios cannot wake it on a DSR change.
constexpr int kDsrRecheckMs = 20;

// At most this many bytes are taken from the device per read.
constexpr std::size_t kReadChunk = 200;

void signalEvent(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(fd, &one, sizeof one);
}

void resetEvent(int fd)
{
    std::uint64_t n;
    [[maybe_unused]] ssize_t r = ::read(fd, &n, sizeof n);
}

// The line settings from the link's values, as a "baud=%d parity=%c data=%d
// stop=%d" definition would give them. False for values no line can have.
bool buildLineSettings(plat::SerialDcb& dcb, unsigned baud, char parity, unsigned dataBits, unsigned stopBits)
{
    std::uint8_t parityCode;
    switch (AsciiUpper(parity)) {
    case 'N': parityCode = plat::kNoParity; break;
    case 'O': parityCode = plat::kOddParity; break;
    case 'E': parityCode = plat::kEvenParity; break;
    case 'M': parityCode = plat::kMarkParity; break;
    case 'S': parityCode = plat::kSpaceParity; break;
    default: return false;
    }
    if (baud == 0 || dataBits < 4 || dataBits > 8 || (stopBits != 1 && stopBits != 2))
        return false;
    dcb.BaudRate = baud;
    dcb.Parity = parityCode;
    dcb.ByteSize = static_cast<std::uint8_t>(dataBits);
    dcb.StopBits = stopBits == 2 ? plat::kTwoStopBits : plat::kOneStopBit;
    dcb.Binary = true;
    // The frames carry 0x11 and 0x13 as data.
    dcb.OutX = false;
    dcb.InX = false;
    return true;
}

}  // namespace

COverlappedPort::COverlappedPort(PortLogHook log)
    : m_log(std::move(log)),
      m_clock(plat::clock()),
      m_hShutdownEvent(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      m_hWriteEvent(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

COverlappedPort::~COverlappedPort()
{
    ClosePort();
    if (m_hShutdownEvent >= 0)
        ::close(m_hShutdownEvent);
    if (m_hWriteEvent >= 0)
        ::close(m_hWriteEvent);
}

int COverlappedPort::InitPort(plat::WindowHandle /*ownerWindow*/, unsigned comPort, unsigned baud, char parity,
                              unsigned dataBits, unsigned stopBits, std::uint32_t eventMask,
                              std::size_t bufferSize)
{
    StopThreads();
    if (m_hShutdownEvent < 0 || m_hWriteEvent < 0)
        return 0;
    resetEvent(m_hWriteEvent);

    // Outside the port lock: reads the map file and looks through /dev.
    const std::string path = plat::ComPortMap::load().devicePath(comPort);

    const char* failedCall = nullptr;
    int error = 0;
    {
        std::lock_guard lock(m_csPortLock);
        m_txBuffer.assign(std::max(bufferSize, kLargestFrame), 0);
        m_txWaiting = 0;
        m_nPortNr = comPort;
        m_dwCommEvents = eventMask;
        m_port.close();

        if (path.empty() || m_port.open(path) != 0)
            return 0;  // missing or in use: the caller logs it

        plat::SerialDcb dcb;
        if ((error = m_port.readSettings(dcb)) != 0) {
            failedCall = "GetCommState()";
        } else {
            plat::setRtsCtsHandshake(dcb, m_bRtsCtsFlow);
            plat::setDsrDtrHandshake(dcb, m_bDsrDtrFlow);
            if (!buildLineSettings(dcb, baud, parity, dataBits, stopBits)) {
                failedCall = "BuildCommDCB()";
                error = EINVAL;
            } else if ((error = m_port.applySettings(dcb)) != 0) {
                failedCall = "SetCommState()";
            }
        }
        m_port.purge(true, true);
        if (failedCall) {
            // A port left half set up would stay held until the next start.
            m_port.close();
        } else {
            m_dcb = dcb;
        }
    }
    if (failedCall) {
        ReportError(failedCall, error);
        return 0;
    }
    return 1;
}

int COverlappedPort::StartMonitoring()
{
    if (m_hShutdownEvent < 0 || m_hWriteEvent < 0)
        return 0;
    if (m_writerThread.joinable() && m_readerThread.joinable())
        return 1;
    try {
        // Each on the clock from before it runs until its loop has ended.
        if (!m_writerThread.joinable())
            m_writerThread = std::thread([this, on = std::make_unique<plat::ClockThread>(m_clock)] {
                on->running();
                WriterLoop();
            });
        m_readerThread = std::thread([this, on = std::make_unique<plat::ClockThread>(m_clock)] {
            on->running();
            ReaderLoop();
        });
    } catch (const std::system_error&) {
        return 0;
    }
    return 1;
}

void COverlappedPort::StopThreads()
{
    if (!m_writerThread.joinable() && !m_readerThread.joinable())
        return;
    signalEvent(m_hShutdownEvent);
    if (m_writerThread.joinable())
        m_writerThread.join();
    if (m_readerThread.joinable())
        m_readerThread.join();
    resetEvent(m_hShutdownEvent);
}

void COverlappedPort::ClosePort()
{
    StopThreads();
    std::lock_guard lock(m_csPortLock);
    m_txBuffer.clear();
    m_txBuffer.shrink_to_fit();
    m_txWaiting = 0;
    m_port.close();
}

bool COverlappedPort::IsOpen() const
{
    std::lock_guard lock(m_csPortLock);
    return m_port.isOpen();
}

std::size_t COverlappedPort::GetTxBufferSize() const
{
    std::lock_guard lock(m_csPortLock);
    return m_port.isOpen() ? m_txBuffer.size() : 0;
}

bool COverlappedPort::Write(const std::uint8_t* bytes, std::size_t length)
{
    bool queued = false;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(m_csPortLock);
        if (m_port.isOpen()) {
            if (length <= m_txBuffer.size() - m_txWaiting) {
                if (length > 0)
                    std::memcpy(m_txBuffer.data() + m_txWaiting, bytes, length);
                m_txWaiting += length;
                queued = true;
            } else {
                // Half a frame on the line would be worse than none: the
                // request times out and is sent again.
                dropped = length;
            }
        }
    }
    if (m_hWriteEvent >= 0)
        signalEvent(m_hWriteEvent);
    if (dropped != 0) {
        char text[128];
        std::snprintf(text, sizeof text, "WARNING: Transmit buffer full, %zu bytes not sent Port:%u", dropped,
                      m_nPortNr.load());
        Log(text);
    }
    return queued;
}

bool COverlappedPort::SetDtr(bool on)
{
    std::lock_guard lock(m_csPortLock);
    return m_port.setDtr(on);
}

void COverlappedPort::SetDcb(const plat::SerialDcb& dcb)
{
    std::lock_guard lock(m_csPortLock);
    m_dcb = dcb;
    // Only a record that asks for a handshake turns it on; a line that is
    // merely held high or low is none. So a record read back with GetDcb and
    // set again changes nothing.
    m_bDsrDtrFlow = plat::asksDsrDtrHandshake(dcb);
    m_bRtsCtsFlow = plat::asksRtsCtsHandshake(dcb);
}

plat::SerialDcb COverlappedPort::GetDcb()
{
    std::lock_guard lock(m_csPortLock);
    if (m_port.isOpen()) {
        plat::SerialDcb device;
        if (m_port.readSettings(device) == 0)
            m_dcb = device;
    }
    return m_dcb;
}

void COverlappedPort::PostBytes(std::uint32_t message, const std::uint8_t* bytes, std::size_t length) const
{
    const plat::ThreadId owner = m_ownerThread;
    if (owner == 0)
        return;
    const plat::LPARAM port = static_cast<plat::LPARAM>(m_nPortNr.load());
    for (std::size_t i = 0; i < length; ++i)
        plat::postThreadMessage(owner, message, bytes[i], port);
}

void COverlappedPort::PostDummyRx(const std::uint8_t* bytes, std::size_t length) const
{
    PostBytes(WM_SERIAL_RXCHAR, bytes, length);
}

void COverlappedPort::PostDummyTx(const std::uint8_t* bytes, std::size_t length) const
{
    PostBytes(WM_SERIAL_TXECHO, bytes, length);
}

void COverlappedPort::ReaderLoop()
{
    int fd;
    std::uint32_t events;
    {
        std::lock_guard lock(m_csPortLock);
        fd = m_port.fd();
        events = m_dwCommEvents;
    }
    // After a failed read (the device went away) the reader only waits for
    // the shutdown: a hung-up device would otherwise wake poll() at once,
    // again and again.
    bool readFailed = false;
    for (;;) {
        pollfd fds[2] = {{m_hShutdownEvent, POLLIN, 0}, {fd, POLLIN, 0}};
        const bool watchDevice = fd >= 0 && !readFailed && (events & kEvRxChar);
        const nfds_t count = watchDevice ? 2 : 1;
        int r;
        {
            const plat::ClockWait wait(m_clock, -1, plat::ClockWait::kTimeOut, fds, count);
            r = ::poll(fds, count, -1);
        }
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (watchDevice && fds[1].revents)
            ReceiveChars(fds[1].revents, readFailed);
    }
}

void COverlappedPort::ReceiveChars(short revents, bool& readFailed)
{
    std::uint8_t buffer[kReadChunk];
    for (;;) {
        ssize_t n;
        bool accept;
        int error = 0;
        {
            std::lock_guard lock(m_csPortLock);
            n = m_port.readSome(buffer, sizeof buffer);
            if (n < 0)
                error = errno;
            accept = m_port.acceptsInput();
        }
        if (n == 0 && (revents & (POLLERR | POLLHUP | POLLNVAL))) {
            n = -1;
            error = EIO;
        }
        if (n < 0) {
            ReportError("ReadFile()", error);
            readFailed = true;
            return;
        }
        if (n == 0)
            return;
        if (accept)
            PostBytes(WM_SERIAL_RXCHAR, buffer, static_cast<std::size_t>(n));
        revents = 0;  // the state poll reported is stale once bytes came
    }
}

void COverlappedPort::WriterLoop()
{
    for (;;) {
        int fd = -1;
        bool pending;
        bool maySend = false;
        {
            std::lock_guard lock(m_csPortLock);
            pending = m_port.isOpen() && m_txWaiting > 0;
            if (pending) {
                fd = m_port.fd();
                maySend = m_port.maySend();
            }
        }
        pollfd fds[3] = {{m_hShutdownEvent, POLLIN, 0}, {m_hWriteEvent, POLLIN, 0}, {fd, POLLOUT, 0}};
        const bool watchDevice = pending && maySend;
        const int timeout = pending && !maySend ? kDsrRecheckMs : -1;
        const nfds_t count = watchDevice ? 3 : 2;
        int r;
        {
            // Held back by the peer's DSR, the bytes wait on the peer: the
            // writer counts as waiting between two looks at the line.
            const plat::ClockWait wait(m_clock, -1, plat::ClockWait::kTimeOut, fds, count);
            r = ::poll(fds, count, timeout);
        }
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents)
            resetEvent(m_hWriteEvent);
        if (watchDevice && fds[2].revents)
            WriteChars(fds[2].revents);
    }
}

void COverlappedPort::WriteChars(short revents)
{
    int error = 0;
    {
        std::lock_guard lock(m_csPortLock);
        if (!m_port.isOpen() || m_txWaiting == 0)
            return;
        // No purge before writing: bytes still in the driver's queue are the
        // rest of an earlier frame.
        ssize_t n = m_port.writeSome(m_txBuffer.data(), m_txWaiting);
        if (n < 0)
            error = errno;
        else if (n == 0 && (revents & (POLLERR | POLLHUP | POLLNVAL)))
            error = EIO;
        if (error != 0) {
            // The device refuses: what waits cannot go out, and the requests
            // behind it time out and are sent again after the next start.
            m_txWaiting = 0;
        } else {
            ConsumeTx(static_cast<std::size_t>(n));
        }
    }
    if (error != 0)
        ReportError("WriteFile()", error);
}

void COverlappedPort::ConsumeTx(std::size_t count)
{
    count = std::min(count, m_txWaiting);
    std::memmove(m_txBuffer.data(), m_txBuffer.data() + count, m_txWaiting - count);
    m_txWaiting -= count;
}

void COverlappedPort::ReportError(const char* call, int error) const
{
    const int savedErrno = errno;
    std::string cleaned;
    for (const char c : plat::errorText(error))
        if (c != '\r' && c != '\n')
            cleaned += c;
    // Whole, never cut inside a character of the text.
    Log(std::string("WARNING: ") + call + " Failed with the following error: '" + cleaned + "' (" +
        std::to_string(error) + ") Port:" + std::to_string(m_nPortNr.load()));
    errno = savedErrno;
}

void COverlappedPort::Log(const std::string& text) const
{
    if (m_log)
        m_log(text.c_str(), kLogEvent, kLogComms);
}

}  // namespace comweave
