/*
 * Opens a serial port with eight data bits, no parity and one stop bit, and builds a small byte
 * protocol on timed reads and writes. m_timeouts, set by Open and changed by SetBootSpeed, governs
 * both directions. A command starts with kDle, so a kDle within echoed data is sent twice and
 * ReadEscaped folds the pair back into one. For Open, Write, SetBootSpeed and ReadAndCompare true
 * means failure, whereas WriteByte returns true on success.
 */
#include "SerialPort.h"

#include "plat/FdWait.h"
#include "plat/serial/ComPortMap.h"

#include <vector>

namespace {

constexpr std::uint32_t kNoWait = plat::SerialTimeouts::kNoWait;
constexpr std::int64_t kClosePauseMs = 600;
constexpr std::int64_t kSpeedSettleMs = 10;

}  // namespace

bool CSerialPort::Open(const char* portName)
{
    return Open(portName, 115200, false);
}

bool CSerialPort::Open(const char* portName, std::uint32_t baudRate, bool overlapped)
{
    if (m_port.isOpen())
        Close();

    // A null name is looked up as an empty text; a name without a path fails before a device is
    // opened.
    const std::string path = plat::ComPortMap::load().resolve(portName ? portName : "");
    if (path.empty() || m_port.open(path) != 0)
        return true;

    plat::SerialDcb dcb;
    if (m_port.readSettings(dcb) != 0) {
        // Nothing can be done with a device whose settings cannot be read:
        // do not keep it held.
        m_port.close();
        return true;
    }
    dcb.BaudRate = baudRate;
    dcb.ByteSize = 8;
    dcb.Parity = plat::kNoParity;
    dcb.StopBits = plat::kOneStopBit;
    dcb.RtsControl = plat::LineControl::Disable;
    dcb.DtrControl = plat::LineControl::Disable;
    dcb.OutxCtsFlow = false;
    dcb.OutxDsrFlow = false;
    dcb.DsrSensitivity = false;
    dcb.OutX = false;
    dcb.InX = false;
    if (m_port.applySettings(dcb) != 0) {
        m_port.close();
        return true;
    }
    // DTR goes up only once the settings have been accepted; Close lowers it again before it lets
    // go of the port.
    m_port.setDtr(true);

    if (overlapped)
        m_timeouts = {kNoWait, kNoWait, 500, 10, 2000};
    else
        m_timeouts = {0, 0, 5000, 10, 2000};
    ResetReceiver();
    return false;
}

void CSerialPort::Close()
{
    if (m_port.isOpen()) {
        m_port.setDtr(false);
        m_port.close();
    }
    // The pause comes even when no port was open, and reopening an open port goes through it as
    // well.
    plat::sleepOnClock(kClosePauseMs);
}

bool CSerialPort::Write(const std::uint8_t* bytes, int count)
{
    // With nothing to send, the result only tells whether the port is closed.
    if (count <= 0)
        return !m_port.isOpen();
    // A write cut short by its time-out failed as well: the peer did not get
    // what it was sent.
    return m_port.writeTimed(bytes, static_cast<std::size_t>(count), m_timeouts) != count;
}

int CSerialPort::Read(std::uint8_t* buffer, int count)
{
    if (!m_port.isOpen())
        return -1;
    if (count <= 0)
        return 0;
    const ssize_t n = m_port.readTimed(buffer, static_cast<std::size_t>(count), m_timeouts);
    return n < 0 ? -1 : static_cast<int>(n);
}

bool CSerialPort::SetBootSpeed(bool fast)
{
    return SetBootSpeed(fast, fast ? 8000 : 100);
}

bool CSerialPort::SetBootSpeed(bool fast, std::uint32_t readTimeoutMs)
{
    plat::SerialDcb dcb;
    if (m_port.readSettings(dcb) != 0) {
        m_port.close();
        return true;
    }
    dcb.BaudRate = fast ? 115200 : 19200;
    plat::SerialTimeouts t = m_timeouts;
    t.ReadInterval = 10;
    t.ReadTotalMultiplier = 0;
    t.ReadTotalConstant = readTimeoutMs;
    if (m_port.applySettings(dcb) != 0) {
        m_port.close();
        return true;
    }
    // Taken over only after the device accepted the speed. Just the three read values differ; the
    // others stay as they were.
    m_timeouts = t;
    plat::sleepOnClock(kSpeedSettleMs);
    return false;
}

void CSerialPort::SendCommandByte(std::uint8_t code)
{
    m_port.purge(true, true);
    const std::uint8_t bytes[2] = {kDle, code};
    Write(bytes, 2);
}

int CSerialPort::SendWord(std::uint16_t value)
{
    // High byte first: 0x1234 goes out as 0x12, 0x34.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return SendBytesEchoed(bytes, 2);
}

int CSerialPort::SendBytesEchoed(const std::uint8_t* bytes, int count)
{
    // Old input has to go first, or a leftover byte would be taken for the first echo.
    m_port.purge(true, true);
    std::vector<std::uint8_t> escaped;
    escaped.reserve(static_cast<std::size_t>(count > 0 ? count : 0) * 2);
    for (int i = 0; i < count; ++i) {
        escaped.push_back(bytes[i]);
        if (bytes[i] == kDle)
            escaped.push_back(kDle);
    }
    // A write that fails shows as a missing echo below.
    Write(escaped.data(), static_cast<int>(escaped.size()));
    // ReadEscaped undoes the doubling, so there is one result per original byte and the comparison
    // is with bytes, not with escaped.
    for (int i = 0; i < count; ++i) {
        const int echo = ReadEscaped();
        if (echo < 0)
            return echo;
        if (echo != bytes[i])
            return kEchoDiffers;
    }
    return 0;
}

int CSerialPort::ReadEscaped()
{
    std::uint8_t b = 0;
    int n = Read(&b, 1);
    if (n < 0)
        return kReadFailed;
    if (n != 1)
        return kWrongCount;
    if (b != kDle)
        return b;
    n = Read(&b, 1);
    if (n < 0)
        return kReadFailed;
    // A kDle must be followed by a second one to count as data; a missing or different second byte
    // gives kNotDle.
    return n == 1 && b == kDle ? kDle : kNotDle;
}

int CSerialPort::ReadAck(std::uint8_t expected)
{
    std::uint8_t reply[2] = {0, 0};
    const int n = Read(reply, 2);
    if (n < 0)
        return kReadFailed;
    if (n == 0)
        return kNothingReceived;
    if (n != 2)
        return kWrongCount;
    if (reply[0] != kDle)
        return kNotDle;
    // A mismatch returns the code received, ORed into kOtherCode.
    return reply[1] == expected ? 0 : kOtherCode | reply[1];
}

int CSerialPort::ReadByte()
{
    std::uint8_t b = 0;
    const int n = Read(&b, 1);
    if (n < 0)
        return kReadFailed;
    if (n == 0)
        return kNothingReceived;
    return b;
}

bool CSerialPort::WriteByte(std::uint8_t byte)
{
    return !Write(&byte, 1);
}

bool CSerialPort::ReadAndCompare(std::uint8_t expected)
{
    // A failed or empty read counts as a difference too.
    const int b = ReadByte();
    return b < 0 || b != expected;
}

