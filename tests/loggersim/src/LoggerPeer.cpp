/*
 * Fronts the PeerService that it owns: a test calls in here, and the service holds the links, the
 * model and the records of traffic. State is read and set under the service's mutex, and getters
 * hand out copies that stay usable once the lock is gone. Opening, closing and refusing
 * connections are passed to Exec as jobs instead. The waiting methods test a predicate over that
 * same state until it holds or the timeout passes. Fault settings are only stored here, for the
 * service to apply to later frames.
 */
#include "loggersim/LoggerPeer.h"

#include "loggersim/LoggerMessages.h"

#include "PeerService.h"

#include "loggersim/MessageCodes.h"

namespace loggersim {

LoggerPeer::LoggerPeer(PeerOptions options) : m_Service(std::make_unique<PeerService>(options)) {}

// Defined here, where PeerService is a complete type, because the unique_ptr needs that to delete
// it.
LoggerPeer::~LoggerPeer() = default;

bool LoggerPeer::ListenTcp(std::uint16_t port)
{
    // The job shares ownership of the flag, so the bool outlives whichever side finishes first. It
    // starts false, which is the answer if the job has not set it.
    auto ok = std::make_shared<bool>(false);
    m_Service->Exec([service = m_Service.get(), port, ok] { *ok = service->Listen(port); });
    return *ok;
}

std::uint16_t LoggerPeer::TcpPort() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_Port;
}

bool LoggerPeer::IsConnected() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_Tcp != nullptr;
}

int LoggerPeer::ConnectionCount() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_Connections;
}

int LoggerPeer::ClosedConnectionCount() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_ClosedConnections;
}

bool LoggerPeer::WaitForConnection(int count, Duration timeout)
{
    // count is compared with the counter itself, not with new arrivals: to wait for one more
    // connection, pass ConnectionCount() + 1. Using >= also accepts a counter that has moved past
    // the number.
    return m_Service->WaitUntil(timeout, [&] { return m_Service->m_Connections >= count; });
}

bool LoggerPeer::WaitForClosedConnection(int count, Duration timeout)
{
    return m_Service->WaitUntil(timeout, [&] { return m_Service->m_ClosedConnections >= count; });
}

bool LoggerPeer::OpenPty()
{
    auto ok = std::make_shared<bool>(false);
    m_Service->Exec([service = m_Service.get(), ok] { *ok = service->OpenPty(); });
    return *ok;
}

std::string LoggerPeer::PtyPath() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_PtyPath;
}

std::optional<termios> LoggerPeer::PtyLine() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    // Empty both when no pty is open and when its settings cannot be read, so a caller cannot tell
    // the two apart from the result.
    termios line{};
    // The master's settings are its terminal's: the line the library set.
    if (!m_Service->m_Pty || ::tcgetattr(m_Service->m_Pty->Fd(), &line) != 0)
        return std::nullopt;
    return line;
}

void LoggerPeer::SetBigEndian(bool bigEndian)
{
    // The order is kept in two places: m_Options serves the payloads built in this class, and each
    // link has its own setting. Both change under one lock, so SendStreamBlock, SendExceptions and
    // SendNotifyValue cannot build a payload between the two steps.
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_Options.bigEndian = bigEndian;
    m_Service->ForEachLink([&](PeerLink& link) { link.SetBigEndian(bigEndian); });
}

void LoggerPeer::SetCrc(bool withCrc)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_Options.withCrc = withCrc;
}

void LoggerPeer::SetReply(std::uint16_t code, Reply reply)
{
    // A fixed reply is a handler that ignores the request and returns a fresh copy each time. It
    // therefore takes the same slot as SetHandler, and the later of the two calls for a code wins.
    SetHandler(code, [reply](const ReceivedRequest&, ReplyContext&) { return reply; });
}

void LoggerPeer::SetHandler(std::uint16_t code, ReplyHandler handler)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_Handlers[code] = std::move(handler);
}

void LoggerPeer::QueueReply(std::uint16_t code, Reply reply)
{
    // Replies for one code are appended, so calling this twice keeps both in call order, unlike
    // SetReply, which replaces.
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_Queued[code].push_back(std::move(reply));
}

void LoggerPeer::AnswerOnAttempt(std::uint16_t code, int attempt)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_AnswerOnAttempt[code] = attempt;
}

void LoggerPeer::ResetReply(std::uint16_t code)
{
    // Handler, queue and attempt number go under a single lock, so no request can meet a
    // half-reset code. Settings that are not per code, such as the unknown reply and the delay,
    // stay.
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_Handlers.erase(code);
    m_Service->m_Queued.erase(code);
    m_Service->m_AnswerOnAttempt.erase(code);
}

void LoggerPeer::SetUnknownReply(Reply reply)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_UnknownReply = std::move(reply);
}

void LoggerPeer::SetReplyDelay(Duration delay)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_ReplyDelay = delay;
}

void LoggerPeer::HoldReplies(bool hold)
{
    m_Service->HoldReplies(hold);
}

void LoggerPeer::WithModel(const std::function<void(LoggerModel&)>& f)
{
    // f runs with the mutex held, so its changes appear to other lock holders as one step. It
    // should be brief and must not keep the reference: after return, the model would be used
    // without the lock.
    PeerService::Lock lock(m_Service->m_Mutex);
    f(m_Service->m_Model);
    // A stream the change starts is timed from now, not from the next request.
    m_Service->Wake();
}

LoggerModel LoggerPeer::Model() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_Model;
}

std::vector<ReceivedRequest> LoggerPeer::Requests() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_Requests;
}

std::size_t LoggerPeer::RequestCount() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_Requests.size();
}

std::optional<ReceivedRequest> LoggerPeer::WaitForRequest(std::size_t index, Duration timeout)
{
    // index counts from 0, so index 0 needs one request in the list. wait_for returns with the
    // lock held again, so the list cannot be cleared between the check and the copy.
    PeerService::Lock lock(m_Service->m_Mutex);
    if (!m_Service->m_Changed.wait_for(lock, timeout, [&] { return m_Service->m_Requests.size() > index; }))
        return std::nullopt;
    return m_Service->m_Requests[index];
}

std::optional<ReceivedRequest> LoggerPeer::WaitForRequestWithCode(std::uint16_t code, std::size_t nth,
                                                                  Duration timeout)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    std::optional<ReceivedRequest> found;
    // Each wake-up counts again from the start, because ClearRequests may have emptied the list in
    // between. On timeout found is still empty.
    m_Service->m_Changed.wait_for(lock, timeout, [&] {
        std::size_t seen = 0;
        for (const ReceivedRequest& r : m_Service->m_Requests) {
            // seen grows only on a matching code, as && skips the rest otherwise. With codes 5, 7,
            // 5 and a search for code 5, nth 1, the first entry compares 0 and raises seen to 1,
            // the 7 is passed over, and the third entry matches.
            if (r.code == code && seen++ == nth) {
                found = r;
                return true;
            }
        }
        return false;
    });
    return found;
}

void LoggerPeer::ClearRequests()
{
    // Indexes given to WaitForRequest and WaitForRequestWithCode start again from 0 after this.
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_Requests.clear();
}

std::vector<SentFrame> LoggerPeer::SentFrames() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_Sent;
}

bool LoggerPeer::WaitForSentFrames(std::size_t count, Duration timeout)
{
    return m_Service->WaitUntil(timeout, [&] { return m_Service->m_Sent.size() >= count; });
}

bool LoggerPeer::WaitForIdle(Duration timeout)
{
    m_Service->Wake();  // a link whose bytes came while the thread looked away is looked at again
    return m_Service->WaitUntil(timeout, [&] { return m_Service->IdleLocked(); });
}

Bytes LoggerPeer::ReceivedBytes() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_Received;
}

bool LoggerPeer::WaitForReceivedBytes(std::size_t count, Duration timeout)
{
    return m_Service->WaitUntil(timeout, [&] { return m_Service->m_Received.size() >= count; });
}

int LoggerPeer::ReceiveErrorCount() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return static_cast<int>(m_Service->m_ReceiveErrors.size());
}

std::vector<FrameError> LoggerPeer::ReceiveErrors() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_ReceiveErrors;
}

void LoggerPeer::SetRequestObserver(std::function<void(const ReceivedRequest&)> observer)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_Observer = std::move(observer);
}

bool LoggerPeer::SendStreamBlock(std::uint32_t streamId, std::uint32_t blockTime, std::uint16_t blockNumber,
                                 std::span<const StreamEntry> entries)
{
    // The lock spans both building and sending, so SetBigEndian cannot switch the byte order after
    // the payload is encoded and before it is handed over.
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->SendFromCaller(
        loggersim::TSM_RTSTREAMDATA,
        StreamBlockPayload(streamId, blockTime, blockNumber, entries, m_Service->m_Options.bigEndian), std::nullopt);
}

bool LoggerPeer::SendExceptions(std::uint16_t code, std::span<const ExceptionRecord> records)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->SendFromCaller(code, ExceptionPayload(records, m_Service->m_Options.bigEndian), std::nullopt);
}

bool LoggerPeer::SendNotifyValue(std::uint32_t value)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->SendFromCaller(loggersim::TSM_NOTIFYVALUE,
                                  WireWriter(m_Service->m_Options.bigEndian).U32(value).Take(), std::nullopt);
}

bool LoggerPeer::SendTraceText(std::string_view text)
{
    return m_Service->SendFromCaller(loggersim::TSM_TRACETEXT, Bytes(text.begin(), text.end()), std::nullopt);
}

bool LoggerPeer::SendMessage(std::uint16_t word, std::span<const std::uint8_t> payload,
                             std::optional<std::uint16_t> sequence)
{
    return m_Service->SendFromCaller(word, Bytes(payload.begin(), payload.end()), sequence);
}

bool LoggerPeer::SendRaw(std::span<const std::uint8_t> bytes)
{
    return m_Service->SendRawFromCaller(bytes);
}

bool LoggerPeer::SendModemLine(std::string_view line)
{
    Bytes bytes(line.begin(), line.end());
    // The caller passes the line without its ending. The bytes go out raw, with no message code or
    // sequence number.
    bytes.insert(bytes.end(), {'\r', '\n'});
    return m_Service->SendRawFromCaller(bytes);
}

void LoggerPeer::SetModemMode(bool on, ModemSettings settings)
{
    // The settings are replaced even when the mode is switched off. Each link is put into Command
    // or None, so one that was in data mode leaves it on either call.
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_ModemMode = on;
    m_Service->m_Modem = std::move(settings);
    m_Service->ForEachLink([&](PeerLink& link) {
        link.SetModemState(on ? PeerLink::ModemState::Command : PeerLink::ModemState::None);
    });
}

bool LoggerPeer::InModemDataMode() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    // No outgoing link counts as not being in data mode.
    const PeerLink* link = m_Service->OutgoingLink();
    return link && link->GetModemState() == PeerLink::ModemState::Data;
}

std::vector<std::string> LoggerPeer::ModemLines() const
{
    PeerService::Lock lock(m_Service->m_Mutex);
    return m_Service->m_ModemLines;
}

std::optional<std::string> LoggerPeer::WaitForModemLine(std::size_t index, Duration timeout)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    if (!m_Service->m_Changed.wait_for(lock, timeout, [&] { return m_Service->m_ModemLines.size() > index; }))
        return std::nullopt;
    return m_Service->m_ModemLines[index];
}

void LoggerPeer::DropIncomingFrames(int count)
{
    // The count overwrites what is left of an earlier one; it does not add to it.
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_DropIncoming = count;
}

void LoggerPeer::DropOutgoingFrames(int count)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_DropOutgoing = count;
}

void LoggerPeer::CorruptNextCrc()
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_CorruptCrc = true;
}

void LoggerPeer::CorruptNextFrame(std::size_t offset, std::uint8_t mask)
{
    // There is one slot for this, so a second call made before the first is used up replaces it.
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_CorruptByte = std::pair{offset, mask};
}

void LoggerPeer::CutNextFrame(std::size_t payloadBytes)
{
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_CutPayloadBytes = payloadBytes;
}

void LoggerPeer::SpliceNextFrames(std::size_t keptPayloadBytes, std::size_t resumedAtPayloadByte)
{
    // The cut goes into the same field as CutNextFrame's, so the two calls overwrite each other's
    // length. Both values are set under one lock, so the service never sees the new cut without
    // its resume point.
    PeerService::Lock lock(m_Service->m_Mutex);
    m_Service->m_CutPayloadBytes = keptPayloadBytes;
    m_Service->m_SpliceResume = resumedAtPayloadByte;
}

void LoggerPeer::CutConnection()
{
    m_Service->Exec([service = m_Service.get()] { service->CloseLink(service->m_Tcp); });
}

void LoggerPeer::CutConnectionEndingStream()
{
    // The stream flag is cleared before the link closes and within the same job, so when the close
    // happens the model already says that nothing is streaming. CutConnection leaves the flag as
    // it was.
    m_Service->Exec([service = m_Service.get()] {
        service->m_Model.streaming = false;
        service->CloseLink(service->m_Tcp);
    });
}

void LoggerPeer::HangUpPty()
{
    m_Service->Exec([service = m_Service.get()] { service->CloseLink(service->m_Pty); });
}

void LoggerPeer::RefuseConnections(Duration duration)
{
    // The deadline is worked out inside the job, so the duration counts from when the job runs,
    // not from when the test asked. AcceptConnections ends the refusal early.
    m_Service->Exec(
        [service = m_Service.get(), duration] { service->RefuseUntil(PeerService::Clock::now() + duration); });
}

void LoggerPeer::AcceptConnections()
{
    m_Service->Exec([service = m_Service.get()] { service->EndRefusal(); });
}

}  // namespace loggersim
