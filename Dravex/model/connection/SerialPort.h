#pragma once
// Direct access to a COM port, apart from Comweave, for the boot-loader and
// factory tools: the byte port under the boot loader's packet link, and the
// byte-level steps of the boot-loader dialogue (command bytes, echoed and
// DLE-escaped writes, two-byte acknowledgements).
//
// Set-up operations answer true when they failed. Byte-level operations
// answer a negative number for a failure:
//   -4 the read failed, -5 a read brought another number of bytes than
//   asked, -6 a byte that had to be DLE (0x10) was not, -7 an echoed byte
//   differed, -8 nothing arrived before the time-out.
// An acknowledgement with another code than the one expected answers
// kOtherCode with the code in its low byte.

#include "plat/serial/SerialPort.h"

#include <cstdint>


// The port side of the boot loader's packet link: the four operations a
// concrete port supplies, and the link's receive state.
class CPacketLink {
public:
    CPacketLink() { ResetReceiver(); }

    virtual bool Write(const std::uint8_t* bytes, int count) = 0;  // true when it failed
    virtual int Read(std::uint8_t* buffer, int count) = 0;         // bytes read, or -1
    virtual void Close() = 0;
    virtual bool Open(const char* portName) = 0;  // true when it failed
    virtual ~CPacketLink() = default;

    // Forget any half-received packet.
    void ResetReceiver()
    {
        m_nRxState = -1;
        m_nRxLength = 0;
    }

protected:
    int m_nRxState = -1;
    int m_nRxLength = 0;
};

class CSerialPort : public CPacketLink {
public:
    static constexpr int kReadFailed = -4;
    static constexpr int kWrongCount = -5;
    static constexpr int kNotDle = -6;
    static constexpr int kEchoDiffers = -7;
    static constexpr int kNothingReceived = -8;
    // Kept apart from 0, the expected code: a code of 0x00 is no
    // acknowledgement of another one.
    static constexpr int kOtherCode = 0x100;

    static constexpr std::uint8_t kDle = 0x10;

    CSerialPort() = default;
    // Closes the device without dropping DTR and without the pause of Close.
    ~CSerialPort() override = default;

    // The packet link's open: 115200 baud, not overlapped.
    bool Open(const char* portName) override;
    // Opens "COMn" (through the COM port map) or a device path at the rate:
    // 8 data bits, no parity, one stop bit, no flow control, DTR raised.
    // Read time-outs: 5000 ms for the whole read; overlapped, a read returns
    // as soon as bytes are there, or after 500 ms. Writes may take 10 ms a
    // byte and 2000 ms more. A port already open is closed first.
    bool Open(const char* portName, std::uint32_t baudRate, bool overlapped);
    // Drops DTR and closes the device when open, then pauses 600 ms in any
    // case, so that the logger sees the line go down before anything else.
    void Close() override;
    bool IsOpen() const { return m_port.isOpen(); }

    // True when not every byte went out.
    bool Write(const std::uint8_t* bytes, int count) override;
    // Bytes read (fewer than count after a time-out), or -1.
    int Read(std::uint8_t* buffer, int count) override;

    // Fast: 115200 baud, reads may take 8000 ms; slow: 19200 baud, 100 ms.
    // Either with 10 ms at most between bytes. Closes the port and answers
    // true when the device refuses.
    bool SetBootSpeed(bool fast);
    // The same with another limit for a whole read (a programming run told
    // to give up sooner).
    bool SetBootSpeed(bool fast, std::uint32_t readTimeoutMs);

    // Empties both directions, then sends DLE and the code.
    void SendCommandByte(std::uint8_t code);
    // The value high byte first, echoed: 0 or an error.
    int SendWord(std::uint16_t value);
    // Empties both directions, sends the bytes with each DLE doubled and
    // reads them back the same way: 0 when every echo matches, else an error.
    int SendBytesEchoed(const std::uint8_t* bytes, int count);
    // Reads DLE and a code: 0 when the code is the expected one, kOtherCode
    // with the code received for any other, or an error.
    int ReadAck(std::uint8_t expected);
    // The byte read (0 to 255) or an error.
    int ReadByte();
    // True when the byte went out (not escaped).
    bool WriteByte(std::uint8_t byte);
    // True when the byte read is not the expected one, or none could be read.
    bool ReadAndCompare(std::uint8_t expected);

private:
    int ReadEscaped();

    plat::SerialPort m_port;
    plat::SerialTimeouts m_timeouts;
};

