#pragma once
// Logged sessions for the peer to serve, read from session folders on disk
// (those SessionWriter writes), and faults on demand in the session messages:
// the list of sessions, the file lists, the current-data request, the file
// blocks and the erase. A fault hits the n-th request of its code and
// leaves the others to the default table.

#include "loggersim/LoggerModel.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace loggersim {

class LoggerPeer;

// A session as the logger lists it: "HEADER" first, then the data files in
// name order, each with the time its 8-character name codes. The session is
// named by the time code of startTime; stopTime 0 for one still logging.
LoggedSession LoadSessionFolder(const std::filesystem::path& folder, std::uint32_t startTime,
                                std::uint32_t stopTime, std::uint16_t flags = 0);

// The UTC time an 8-character session or data file name codes.
std::uint32_t SessionCodeTime(const std::string& code);

enum class SessionFault {
    Drop,     // the first transmission goes unanswered; a retry is answered
    Error,    // an error reply (kErrorNotFound, "Fault")
    Short,    // the answer cut to its first 3 bytes
    TimeOut,  // no transmission of that request is ever answered
};

// The nth (1 = the first) request with code, counted from this call, meets
// the fault; every other request of the code gets the default answer.
void InjectSessionFault(LoggerPeer& peer, std::uint16_t code, int nth, SessionFault fault);

}  // namespace loggersim
