#pragma once
// Comweave's network link to a peer on this machine, started as the link
// benchmarks need it.

#include "BenchApp.h"

#include "Comweave.h"

#include <cstdint>
#include <string>

namespace bench {

// Starts the library's network link to 127.0.0.1:port with the program's
// default settings (big-endian peer, no communication log), its log files
// named under logFolder, never the folder the benchmark runs from; true
// once the link says it is connected.
inline bool StartLoopbackLink(const std::string& logFolder, std::uint16_t port)
{
    CxSetLogPrefixString((logFolder + "/Serial").c_str());
    CxInitComweave();
    CxSetEndian(1);
    CxSetLoggingFlags(0);
    CxSetCommunicationType(1);
    CxSetNetworkServer("127.0.0.1", port);
    CxStartupComms();
    return WaitFor([] { return (CxGetCommsStatus() & TS_LINK_NET_CONNECTED) != 0; }, std::chrono::seconds(10));
}

}  // namespace bench
