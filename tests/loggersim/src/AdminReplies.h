#pragma once
// The peer's answers to the administration messages: user management (and
// the passwords switch of configuration item 19) in UserAdmin.cpp, the
// diagnostic log in DiagnosticLog.cpp. Registered in the default table.

#include "loggersim/Reply.h"

#include <cstdint>

namespace loggersim {

// TSM_PASSMAN: functions 0 read by index, 1 add, 2 edit, 3 delete by name,
// 4 delete the last user (passwords go off).
Reply PassMan(const ReceivedRequest& request, ReplyContext& c);

// Wraps the configuration write: once item 19 is written, passwords go off
// (two rights words: the rights everybody has) or on (no value).
ReplyHandler WithPasswordSwitch(ReplyHandler configSet);

// TSM_DBFCTL: value, operation (2 start with a category mask and clear the
// log, 3 flush, 4 resume, 5 query). TSM_DBFGET: a 1024-byte block of the log.
Reply DbFCtl(const ReceivedRequest& request, ReplyContext& c);
Reply DbFGet(const ReceivedRequest& request, ReplyContext& c);

}  // namespace loggersim

namespace loggersim {

// The logger's own codes of user management.
constexpr std::uint16_t kErrorUserExists = 0x010B;   // an added user's name is taken
// The peer's own: no user at that index or of that name (the end of a list read).
constexpr std::uint16_t kErrorNoSuchUser = 0x0001;

}  // namespace loggersim
