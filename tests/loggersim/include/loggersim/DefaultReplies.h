#pragma once
// The answers of the simulated logger when a test sets none, one handler per
// message code, laid out as the logger lays its replies out. They read and
// change the LoggerModel. A message not in the table gets no answer.
//
// To teach the peer a new message, add a handler here; a test that needs a
// different answer sets its own with LoggerPeer::SetHandler or SetReply.

#include "loggersim/Reply.h"

#include <cstdint>
#include <map>

namespace loggersim {

std::map<std::uint16_t, ReplyHandler> DefaultReplyTable();

}  // namespace loggersim
