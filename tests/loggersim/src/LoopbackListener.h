#pragma once

#include <cstdint>

namespace loggersim {

// A non-blocking listener on 127.0.0.1:port (0: any free port); the port
// bound goes to `bound`. Answers the socket, or -1.
int OpenLoopbackListener(std::uint16_t port, std::uint16_t& bound, int backlog);

}  // namespace loggersim
