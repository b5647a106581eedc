#pragma once
// The bench meter's connection, with the calls of an NI-488.2 GPIB library
// that the meter code makes, over SCPI on a raw TCP socket (port 5025) or a
// serial line instead of a GPIB bus. A line feed ends every message both
// ways. Every wait (connecting, writing, reading) has its deadline on the
// platform clock and goes through the link's waiter. No windows: each call
// answers what happened.
//
// Not thread-safe; the meter is used from one thread. Several owners may
// share one link (one connection to the meter), each with its descriptors;
// an owner claims the link for an operation of several calls, so that
// another owner's operation, started from the events a waiter handles,
// finds it busy instead of mixing its commands in.

#include "MeterAddress.h"

#include "plat/serial/SerialPort.h"

#include <cstdint>
#include <functional>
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
        GivenUp,         // the waiter gave the wait up
    };

    // How a wait ends.
    enum class WaitEnd { Ready, TimedOut, Failed, GivenUp };
    // Waits until fd shows one of events (or an error or hang-up) or the
    // platform clock reaches deadlineMs (< 0: no deadline); with fd < 0 it
    // waits for the deadline alone, which then ends it as Ready.
    using Waiter = std::function<WaitEnd(int fd, short events, std::int64_t deadlineMs)>;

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
    // many came. The rest of a longer message stays for the next read. A
    // read never connects: with the connection gone (the meter closed it
    // after the question) it fails at once, as there is nothing to wait for.
    int ibrd(int ud, void* buffer, long count);

    // The waiter of the calls from now on; empty: the calling thread blocks
    // (plat::waitForFd).
    void SetWaiter(Waiter waiter) { m_Waiter = std::move(waiter); }
    // ms on the platform clock through the waiter: false when it gave up.
    bool Pause(std::int64_t ms);

    // An operation of an owner: false while another owner's is under way.
    bool Claim();
    void Release() { m_Claimed = false; }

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
    WaitEnd Wait(int fd, short events, std::int64_t deadline);
    // The problem of a wait that did not end Ready (a failed one drops the
    // connection).
    int FinishWait(WaitEnd end);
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
    Waiter m_Waiter;
    bool m_Claimed = false;
};
