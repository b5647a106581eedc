#pragma once
// The one rule by which a logger's host name becomes what is dialled, for
// the packet link and for the web server alike. "loopback", the name the
// programs start with for this machine, is no name the system's resolver
// knows: it is dialled as this machine's address, 127.0.0.1, in any case.

#include <string>
#include <string_view>

// "127.0.0.1" for "loopback" in any case; any other host as it is.
std::string DialledHost(std::string_view host);
