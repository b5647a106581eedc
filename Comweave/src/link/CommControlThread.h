#pragma once
// The library's control thread: owns everything between a packet leaving and
// its outcome reaching the caller. It parses received bytes into frames,
// keeps the pending requests, resends them on the retry tick and times them
// out, and routes each received message: a reply to the window that made
// the request, a logger-initiated message to the registered comms thread.
// In modem line mode it gathers text lines instead of frames.

#include "Comweave.h"
#include "link/LinkHost.h"
#include "link/PendingRequest.h"
#include "protocol/FrameReceiver.h"

#include "plat/MessageThread.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace comweave {

class CCommLog;

class CCommControlThread final : public plat::MessageThread, private CFrameReceiverEvents {
public:
    static constexpr std::uintptr_t kRetryTimerId = 1;

    // The retry tick runs from construction with the given period.
    CCommControlThread(CLinkHost& host, CCommLog& log, std::uint16_t retryTimeMs);
    ~CCommControlThread() override;

    void OnRxChar(std::uint8_t byte);
    void OnTimer(std::uintptr_t timerId);
    // Converts the message to host order and hands it on; takes ownership.
    void RouteMessage(CReplyMessage* reply, std::uint16_t messageWord);

    std::uint16_t ConvertOrder16(std::uint16_t v) const;
    std::uint32_t ConvertOrder32(std::uint32_t v) const;

    // For tests and the state query.
    std::size_t GetPendingCount() const { return m_Pending.size(); }

protected:
    void onMessage(plat::Message& m) override;
    void onTimer(std::uintptr_t id) override { OnTimer(id); }

private:
    void OnAddRequest(plat::Message& m);
    void OnSetEndian(std::intptr_t flag);
    void OnSetRetryTime(std::intptr_t ms);
    void OnSetModemMode(plat::WindowHandle target, bool on);
    void OnSetModemEol(std::intptr_t character);
    // told: the talker told it unasked (a connection made or lost).
    void OnTalkerState(bool told, std::intptr_t connected);
    void OnTalkerReceived(std::size_t length, const std::uint8_t* block);

    // Receiver events.
    void OnFrameComplete(const std::uint8_t* frame, std::size_t length) override;
    void OnFrame(std::uint16_t word, std::uint16_t sequence, const std::uint8_t* data, std::uint32_t size) override;
    void OnReceiveError(RxError error, const std::uint8_t* held, std::size_t length) override;
    void OnModemLine(const std::uint8_t* line, std::size_t length) override;

    void DumpFrame(const std::uint8_t* frame, std::size_t length);

    CLinkHost& m_Host;
    CCommLog& m_Log;
    CFrameReceiver m_Receiver;
    std::vector<std::unique_ptr<CPendingRequest>> m_Pending;  // in the order of arrival
    plat::WindowHandle m_ModemTarget = 0;
};

}  // namespace comweave
