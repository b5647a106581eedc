#pragma once

#include "plat/Message.h"

#include <cstdint>

namespace comweave {

// What the control thread needs of the link manager that owns it.
class CLinkHost {
public:
    virtual plat::ThreadId GetCommsThreadId() const = 0;
    virtual bool IsNetworkSelected() const = 0;
    virtual plat::ThreadId GetTalkerThreadId() const = 0;  // 0 while there is no talker
    virtual int SendRequest(std::uint16_t code, const std::uint8_t* payload, std::uint32_t length,
                            plat::WindowHandle window, bool resend, std::uint16_t sequence) = 0;
    virtual void SetStatus(std::uint32_t status) = 0;
    // Nonzero: frames sent carry a CRC.
    virtual std::uint16_t GetCrcFlag() const = 0;
    virtual void AddBytesReceived(std::uint32_t count) = 0;
    virtual void AddReceiveErrors(std::uint32_t count) = 0;
    virtual void AddTimeouts(std::uint32_t count) = 0;
    // The talker has made a connection (a reconnection too).
    virtual void AddConnection() = 0;
    // The connected logger's version, kept by the library and updated by the
    // logger state reply.
    virtual std::uint32_t GetConnectedLoggerVersion() const = 0;
    virtual void SetConnectedLoggerVersion(std::uint32_t version) = 0;

protected:
    ~CLinkHost() = default;
};

}  // namespace comweave
