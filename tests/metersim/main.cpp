// The meter peer as a program, for trying the factory pages by hand:
//   metersim [--tcp PORT] [--pty] [--volts V] [--hertz F]
// It prints where it listens and answers until interrupted.

#include "metersim/MeterPeer.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The handler writes this flag and the loop in main reads it; volatile sig_atomic_t is the type
// the language lets a signal handler write.
volatile std::sig_atomic_t g_MetersimStop = 0;

void OnMetersimSignal(int)
{
    g_MetersimStop = 1;
}

// The whole text must be a number: for "4.7V" from_chars stops at the "V", ptr is not end and the
// result is false. The point is the decimal mark in any locale.
bool ReadMetersimNumber(const char* text, double& value)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

int MetersimUsage()
{
    std::fprintf(stderr, "usage: metersim [--tcp PORT] [--pty] [--volts V] [--hertz F]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    metersim::MeterPeer peer;
    bool tcp = false;
    bool pty = false;
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0;
        if (arg == "--tcp" && i + 1 < argc) {
            char* end = nullptr;
            // A port with trailing text ("5025x") leaves end on the "x" and is refused. 0 is in
            // range and asks for any free port.
            port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535)
                return MetersimUsage();
            tcp = true;
        } else if (arg == "--pty") {
            pty = true;
        } else if ((arg == "--volts" || arg == "--hertz") && i + 1 < argc && ReadMetersimNumber(argv[++i], value)) {
            // The ++i in the condition has moved past the value, but arg is a copy and still names
            // the option. The reading stands before the peer listens, so the first "READ?" gets
            // it.
            peer.SetReading(arg == "--volts" ? metersim::MeterFunction::VoltsDc : metersim::MeterFunction::Frequency,
                            value);
        } else {
            return MetersimUsage();
        }
    }
    if (!tcp && !pty)
        tcp = true, port = 5025;
    if (tcp) {
        if (!peer.ListenTcp(static_cast<std::uint16_t>(port))) {
            std::fprintf(stderr, "metersim: cannot listen on port %ld\n", port);
            return 1;
        }
        // The port is asked of the peer, since with "--tcp 0" the number is known only once it
        // listens.
        std::printf("metersim: listening on 127.0.0.1:%u\n", unsigned{peer.TcpPort()});
    }
    if (pty) {
        if (!peer.OpenPty()) {
            std::fprintf(stderr, "metersim: cannot open a pseudo-terminal\n");
            return 1;
        }
        std::printf("metersim: serial line at %s\n", peer.PtyPath().c_str());
    }
    // Into a pipe or a file stdout is buffered in full; unflushed, the port and the path would
    // stay unseen while the program waits.
    std::fflush(stdout);
    std::signal(SIGINT, OnMetersimSignal);
    std::signal(SIGTERM, OnMetersimSignal);
    while (!g_MetersimStop)
        ::pause();
    return 0;
}
