#pragma once
// The bench meter's connection, with the calls of an NI-488.2 GPIB library
// that the meter code makes, over SCPI on a raw TCP socket (port 5025) or a
// serial line instead of a GPIB bus. A line feed ends every message both
// ways. Every wait (connecting, writing, reading) has its deadline on the
// platform clock. No windows: each call answers what happened.
//
// Not thread-safe; the meter is used from one thread. Several owners may
// share one link (one connection to the meter), each with its descriptors.

#include "MeterAddress.h"

#include "plat/serial/SerialPort.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Status bits, as NI-488.2 sets them.
constexpr int kIbErr = 0x8000;   // the call failed
constexpr int kIbTimo = 0x4000;  // the time-out passed
constexpr int kIbEnd = 0x2000;   // the read ended with the message's line feed
constexpr int kIbCmpl = 0x0100;  // the call is complete

// Time-out codes of ibtmo and ibdev.
constexpr int kMeterTimeout3s = 12;
constexpr int kMeterTimeout30s = 14;

class ScpiMeterLink {
public:
    // What the last call ran into.
    enum class Problem {
        None,
        NoAddress,       // the settings name no meter
        NotResolved,     // the host name does not resolve
        NoSuchPort,      // the port map has no device for the COM port
        BadDescriptor,   // not a descriptor ibdev handed out
        BadArgument,     // a time-out code or count out of range
        NotConnected,    // connecting failed or was refused
        TimedOut,
        ConnectionLost,  // the meter closed the connection or the device went away
    };

    explicit ScpiMeterLink(MeterAddress address);
    ~ScpiMeterLink();
    ScpiMeterLink(const ScpiMeterLink&) = delete;
    ScpiMeterLink& operator=(const ScpiMeterLink&) = delete;

    // Resolves the address: a descriptor, or -1 when the host does not
    // resolve, the port map has no device for the COM port or the address
    // has no usable baud rate. The board, bus addresses, end-of-message and
    // end-of-string choices mean nothing off the bus; tmo is the I/O
    // time-out code. A connection already open to the same place stays, and
    // so do the descriptors handed out before, each with its time-out.
    int ibdev(int board, int pad, int sad, int tmo, int eot, int eos);
    // Connects when not connected; *listen is 1 when the connection stands.
    int ibln(int ud, int pad, int sad, short* listen);
    // Discards input not yet read.
    int ibclr(int ud);
    // The descriptor's I/O time-out: code 0 (none) to 17 (1000 s), 12 is
    // 3 s, 14 is 30 s.
    int ibtmo(int ud, int code);
    // Writes count bytes; ibcnt() is how many went out.
    int ibwrt(int ud, const void* bytes, long count);
    // Reads up to and with a line feed, at most count bytes; ibcnt() is how
    // many came. The rest of a longer message stays for the next read.
    int ibrd(int ud, void* buffer, long count);

    int ibsta() const { return m_Status; }
    long ibcnt() const { return m_Count; }
    Problem LastProblem() const { return m_Problem; }
    bool IsConnected() const { return m_Fd >= 0; }
    // The descriptor's I/O time-out; -1 for no descriptor.
    std::int64_t TimeoutMs(int ud) const;

private:
    int Finish(int status, Problem problem);
    bool CheckDescriptor(int ud);
    bool Connect(std::int64_t deadline);
    bool ConnectTcp(std::int64_t deadline);
    bool ConnectSerial();
    void Disconnect();
    bool ConnectionStands();
    std::int64_t Deadline(int ud) const;
    // -1 with errno set, 0 when nothing can move now, else bytes moved.
    long ReadSome(std::uint8_t* buffer, std::size_t count);
    long WriteSome(const std::uint8_t* bytes, std::size_t count);

    const MeterAddress m_Address;
    int m_NextDescriptor = 1;
    std::map<int, std::int64_t> m_TimeoutMs;  // by descriptor
    // Where ibdev resolved the address to: socket addresses, or a device.
    std::vector<std::vector<std::uint8_t>> m_Endpoints;
    std::string m_DevicePath;
    // The connection: a socket, or the serial port's descriptor.
    int m_Fd = -1;
    std::vector<std::uint8_t> m_ConnectedTo;
    std::string m_ConnectedDevice;
    plat::SerialPort m_Serial;
    std::vector<std::uint8_t> m_Pending;  // received after a message's line feed
    int m_Status = 0;
    long m_Count = 0;
    Problem m_Problem = Problem::None;
};
