#pragma once
// The link over a COM port. InitPort opens and configures the device that
// the COM port map gives for the number; StartMonitoring runs a reader thread
// that posts every received byte to the owner thread as WM_SERIAL_RXCHAR, and
// a writer thread that drains the transmit buffer filled by Write.
//
// Both threads sleep in poll() until the device, a write request or the
// shutdown event wakes them, so an idle port costs nothing. Each is one of
// the program's threads on the clock captured when the port was made
// (plat::ClockThread), its poll a wait on it: a test's manual clock counts
// the program idle only while both are blocked with nothing ready, never
// while received bytes wait in the device or in the reader's hands, nor
// while the writer holds bytes the device takes. Bytes the writer holds
// while the device will not take output, or while the peer's DSR holds
// them back, wait on the peer: the writer counts as waiting then.

#include "plat/Clock.h"
#include "plat/Message.h"
#include "plat/serial/SerialDcb.h"
#include "plat/serial/SerialPort.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace comweave {

// Where the port's warnings go: the communication log's AddEvent (text,
// direction, category). The port only needs that one call, so it takes a
// function instead of the log itself.
using PortLogHook = std::function<void(const char* text, int direction, int category)>;

class COverlappedPort {
public:
    // The longest frame the link builds: DLE STX, then word, sequence, a
    // 1024-byte payload and CRC with every byte stuffed, then the trailer.
    // The transmit buffer always holds one.
    static constexpr std::size_t kLargestFrame = 2064;

    // Comm event bits of the event mask.
    static constexpr std::uint32_t kEvRxChar = 0x0001;
    static constexpr std::uint32_t kEvCts = 0x0008;

    // Log direction and category of the port's lines: event, comms.
    static constexpr int kLogEvent = 2;
    static constexpr int kLogComms = 2;

    explicit COverlappedPort(PortLogHook log = {});
    ~COverlappedPort();
    COverlappedPort(const COverlappedPort&) = delete;
    COverlappedPort& operator=(const COverlappedPort&) = delete;

    // Stops the threads, opens "COM<comPort>" through the port map and sets
    // the line: rate, parity character (N, O, E, M or S), data bits, stop
    // bits (1 or 2), the two handshake choices, no XON/XOFF. 1 on success;
    // 0 when the port is missing or busy, or (after a warning in the log)
    // when the device refuses the settings. ownerWindow is not used.
    int InitPort(plat::WindowHandle ownerWindow, unsigned comPort, unsigned baud, char parity, unsigned dataBits,
                 unsigned stopBits, std::uint32_t eventMask, std::size_t bufferSize);
    // Starts the writer, then the reader; 1 when both run.
    int StartMonitoring();
    // Stops both threads, drops what was not sent and closes the device.
    void ClosePort();

    // Queues a frame (or any bytes) for sending, whole: bytes that do not fit
    // into the free space are not queued at all, and the log says so. False
    // then, and when the port is closed.
    bool Write(const std::uint8_t* bytes, std::size_t length);

    void SetOwnerThread(plat::ThreadId thread) { m_ownerThread = thread; }
    plat::ThreadId GetOwnerThread() const { return m_ownerThread; }

    // Raises or drops DTR; false when the port is closed or has no DTR line.
    bool SetDtr(bool on);

    // Keeps the record for reference and takes the handshake choices from
    // it; the device gets them at the next InitPort.
    void SetDcb(const plat::SerialDcb& dcb);
    // The device's settings while the port is open, else the kept record.
    plat::SerialDcb GetDcb();

    void SetRtsCtsFlow(bool on) { m_bRtsCtsFlow = on; }
    bool GetRtsCtsFlow() const { return m_bRtsCtsFlow; }
    void SetDsrDtrFlow(bool on) { m_bDsrDtrFlow = on; }
    bool GetDsrDtrFlow() const { return m_bDsrDtrFlow; }

    // Post each byte to the owner thread as if received (WM_SERIAL_RXCHAR) or
    // as an echo of a sent byte (WM_SERIAL_TXECHO); nothing without an owner.
    void PostDummyRx(const std::uint8_t* bytes, std::size_t length) const;
    void PostDummyTx(const std::uint8_t* bytes, std::size_t length) const;

    bool IsOpen() const;
    unsigned GetComPort() const { return m_nPortNr; }
    // Bytes the transmit buffer holds at most (0 while closed).
    std::size_t GetTxBufferSize() const;

private:
    void ReaderLoop();
    void WriterLoop();
    void ReceiveChars(short revents, bool& readFailed);
    void WriteChars(short revents);
    void ConsumeTx(std::size_t count);
    void StopThreads();
    void PostBytes(std::uint32_t message, const std::uint8_t* bytes, std::size_t length) const;
    void ReportError(const char* call, int error) const;
    void Log(const std::string& text) const;

    PortLogHook m_log;
    plat::Clock& m_clock;
    std::atomic<bool> m_bRtsCtsFlow{false};
    std::atomic<bool> m_bDsrDtrFlow{false};

    std::thread m_writerThread;
    std::thread m_readerThread;
    // eventfds: shutdown stays signalled until both threads have ended;
    // a write request wakes the writer.
    int m_hShutdownEvent = -1;
    int m_hWriteEvent = -1;

    mutable std::mutex m_csPortLock;  // the device, its settings, the transmit buffer
    plat::SerialPort m_port;
    plat::SerialDcb m_dcb;
    std::atomic<unsigned> m_nPortNr{0};
    std::uint32_t m_dwCommEvents = 0;
    std::vector<std::uint8_t> m_txBuffer;  // capacity: the larger of the asked size and one frame
    std::size_t m_txWaiting = 0;           // bytes at the front of m_txBuffer not yet sent
    std::atomic<plat::ThreadId> m_ownerThread{0};
};

}  // namespace comweave
