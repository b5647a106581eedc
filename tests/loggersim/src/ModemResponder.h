#pragma once
// What the simulated modem answers to one command line.

#include "loggersim/LoggerPeer.h"

#include <chrono>
#include <optional>
#include <string>

namespace loggersim {

struct ModemAnswer {
    std::string line;                 // without CR LF
    std::chrono::milliseconds delay{0};
    bool connects = false;            // data mode follows the answer
};

// Empty when the line is not a command ("AT...") or its answer is set empty.
std::optional<ModemAnswer> AnswerModemCommand(const ModemSettings& settings, const std::string& line);

}  // namespace loggersim
