#pragma once
// The peer's answer to the value stream's login (TSM_HTTPASS), from
// `model.streamLogin` (StreamLogin.cpp). Registered in the default table.

#include "loggersim/Reply.h"

namespace loggersim {

Reply StreamLoginReply(const ReceivedRequest& request, ReplyContext& c);

}  // namespace loggersim
