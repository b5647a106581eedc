#pragma once
// A hardware test command (CxHTest) that a step of a factory window goes on
// from only once the logger has acknowledged it. Until then what the
// command switches (a test signal on the bench meter's terminals, a test of
// the logger's own) may not be there, and a reading taken meanwhile would
// measure whatever is. A command that does not go out, is refused or times
// out ends the step with one box, and nothing is measured for it.

#include "plat/Message.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>

class CLoggerSession;
class CReplyMessage;

class HardwareTestRequest {
public:
    // session as SendFactoryRequest takes it; parent: the boxes' window.
    HardwareTestRequest(const CLoggerSession* session, QWidget* parent);
    HardwareTestRequest(const HardwareTestRequest&) = delete;
    HardwareTestRequest& operator=(const HardwareTestRequest&) = delete;

    // Sends command with window as the receiver of its answer, which a
    // step then awaits. acknowledged runs on the logger's reply; failed
    // after a refusal (its box shown here) or a time-out (which the
    // window's own time-out report tells). answered runs on every answer,
    // first, and even once the step is forgotten, with whether the logger
    // took the command: for what the command leaves on the logger (a DAC
    // driven), which stands whether or not a step waits for it. False when
    // the command did not go out: told in the request error box, and none
    // runs.
    bool Send(plat::WindowHandle window, std::uint16_t command, std::function<void()> acknowledged,
              std::function<void()> failed = {}, std::function<void(bool taken)> answered = {});
    // What came to the window: true when it answered a test command (and
    // was dealt with here). Each command gets exactly one answer, a reply
    // or a time-out, and the logger answers in order: the oldest command
    // unanswered is the one answered.
    bool OnReply(const CReplyMessage& reply);
    bool OnTimeout(std::uint16_t code);
    // A step waits for the answer of its command.
    bool IsAwaiting() const;
    // No step waits any more (a run started again): the answers of the
    // commands sent so far, when they come, do nothing but their answered.
    void Forget();

private:
    struct Unanswered {
        std::function<void()> acknowledged;
        std::function<void()> failed;
        std::function<void(bool taken)> answered;
        bool awaited = true;
    };
    // The answer of the oldest command unanswered: reply, or null for a
    // time-out.
    void Answered(const CReplyMessage* reply);

    const CLoggerSession* m_pSession;
    QPointer<QWidget> m_Parent;
    std::deque<Unanswered> m_Unanswered;
};
