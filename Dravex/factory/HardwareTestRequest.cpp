/*
 * Pairs the answers of hardware test commands with the steps that sent them, by a queue. Send
 * appends the step's callbacks once the request has gone out; OnReply and OnTimeout pass a
 * TSM_HTEST answer to Answered, which takes the front entry. Forget strips the entries but leaves
 * them queued, since removing them would hand their late answers to commands sent afterwards.
 */
#include "HardwareTestRequest.h"

#include "FactoryPageWindow.h"
#include "ReplyErrors.h"

#include "Comweave.h"

HardwareTestRequest::HardwareTestRequest(const CLoggerSession* session, QWidget* parent)
    : m_pSession(session), m_Parent(parent)
{
}

bool HardwareTestRequest::Send(plat::WindowHandle window, std::uint16_t command,
                               std::function<void()> acknowledged, std::function<void()> failed,
                               std::function<void(bool taken)> answered)
{
    if (!SendFactoryRequest(m_pSession, m_Parent, [&] { return CxHTest(window, command); }))
        return false;
    m_Unanswered.push_back({std::move(acknowledged), std::move(failed), std::move(answered)});
    return true;
}

bool HardwareTestRequest::OnReply(const CReplyMessage& reply)
{
    if (reply.m_MessageCode != TSM_HTEST)
        return false;
    Answered(&reply);
    return true;
}

bool HardwareTestRequest::OnTimeout(std::uint16_t code)
{
    if (code != TSM_HTEST)
        return false;
    Answered(nullptr);
    return true;
}

bool HardwareTestRequest::IsAwaiting() const
{
    for (const Unanswered& command : m_Unanswered)
        if (command.awaited)
            return true;
    return false;
}

void HardwareTestRequest::Forget()
{
    for (Unanswered& command : m_Unanswered) {
        command.acknowledged = {};
        command.failed = {};
        command.awaited = false;
    }
}

void HardwareTestRequest::Answered(const CReplyMessage* reply)
{
    if (m_Unanswered.empty())
        return;
    // The entry leaves the queue before its callbacks run, so a callback may call Send or Forget
    // without disturbing the command being answered.
    const Unanswered command = std::move(m_Unanswered.front());
    m_Unanswered.pop_front();
    const bool accepted = reply && !reply->IsErrorReply();
    if (command.answered)
        command.answered(accepted);
    if (!command.awaited)
        return;
    if (accepted) {
        if (command.acknowledged)
            command.acknowledged();
        return;
    }
    if (reply)
        ShowReplyError(m_Parent, *reply);
    // Runs for a time-out too, where reply is null and no box was shown above.
    if (command.failed)
        command.failed();
}
