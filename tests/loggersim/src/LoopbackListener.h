#pragma once

#include <cstdint>

namespace loggersim {

// A non-blocking listener on 127.0.0.1:port (0: any free port); the port
// bound goes to `bound`. Answers the socket, or -1. It is bound to the
// port's number even when any port was asked for: the kernel lets go a
// port it picked itself as soon as the socket stops listening.
int OpenLoopbackListener(std::uint16_t port, std::uint16_t& bound, int backlog);

// Stops a listener listening and keeps its port: a connection to the port is
// refused, and no other socket can bind it, until it listens again or is
// closed. Connections it accepted stay. False, errno set, when it could not.
bool StopListening(int listener);
// Listens again on a listener that stopped, on its own port. False, errno
// set, when it could not.
bool ListenAgain(int listener, int backlog);

}  // namespace loggersim
