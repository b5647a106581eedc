// Runs the logger peer with its default answers, for trying the programs by
// hand:  loggersim --tcp 4660 [--http PORT [--web-folder DIR]] [--pty] [--little-endian] [--crc] [--modem] [--demo]
//                  [--net FILE] [--user NAME:PASSWORD]... [--module SLOT:TYPE:NAME]...
// Prints the ports and the pty's path, then every request; ends on Ctrl-C.

#include "loggersim/DemoLogger.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Goes to stderr, so that a script reading the ports and the pty path from stdout never meets it.
// Callers then exit with 2, the code for a bad command line; 1 means that something asked for
// could not be read, set up or opened.
void Usage()
{
    std::fprintf(stderr,
                 "usage: loggersim [--tcp PORT] [--http PORT [--web-folder DIR]] [--pty] [--little-endian] [--crc]\n"
                 "                 [--modem] [--quiet]\n"
                 "                 [--demo] [--net FILE] [--user NAME:PASSWORD]... [--module SLOT:TYPE:NAME]...\n"
                 "  --tcp PORT        listen on 127.0.0.1:PORT (0: any free port)\n"
                 "  --http PORT       serve the logger's web pages on 127.0.0.1:PORT (0: any free port)\n"
                 "  --web-folder DIR  the web side also serves the files of DIR (\"/\" its index.htm; names\n"
                 "                    in any case; nothing outside DIR, symbolic links included)\n"
                 "  --pty             open a pseudo-terminal and print its path (the serial port to open)\n"
                 "  --little-endian   answer little-endian (default big-endian)\n"
                 "  --crc             answer with CRC-16\n"
                 "  --modem           play a dial-up modem first (AT commands, CONNECT)\n"
                 "  --demo            the demo logger: a named VA-20 with two modules, three logged\n"
                 "                    sessions and passwords on (user demo, password demo)\n"
                 "  --net FILE        the logger holds this program net (a .nt2 file) and, as the demo\n"
                 "                    logger, runs it: its probe icons are the probe points\n"
                 "  --user N:P        passwords on, with this user (all rights); repeatable\n"
                 "  --module S:T:N    a module in bus slot S (0-15) of type T (0 isolated inputs,\n"
                 "                    1 digital I/O, 2 wireless) named N; repeatable\n"
                 "  --quiet           do not print the requests\n");
}

// Set as the peer's request observer unless --quiet is given. The byte count is the full payload's
// while the dump stops at 32: a 40-byte payload prints "40 bytes:", 32 hex pairs and " ...".
void Print(const loggersim::ReceivedRequest& r)
{
    std::printf("%s%d <- word 0x%04X seq %u, %zu bytes:", r.channel == loggersim::Channel::Tcp ? "tcp" : "pty", r.link,
                r.word, r.sequence, r.payload.size());
    for (std::size_t i = 0; i < r.payload.size() && i < 32; ++i)
        std::printf(" %02X", r.payload[i]);
    std::printf("%s\n", r.payload.size() > 32 ? " ..." : "");
    // When stdout is a pipe or a file it is fully buffered, so without this a request would show
    // up long after it came.
    std::fflush(stdout);
}

// "SLOT:TYPE:NAME" with a slot of 0-15 and a type of 0-2.
bool AddModule(loggersim::LoggerModel& model, const std::string& text)
{
    const std::size_t first = text.find(':');
    // A missing first colon carries npos over into second, so the one test below covers both. Only
    // the first two colons split the text: "3:1:A:B" is slot 3, type 1 and the name "A:B".
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    char* end = nullptr;
    const long slot = std::strtol(text.substr(0, first).c_str(), &end, 10);
    if (*end != '\0' || slot < 0 || slot > 15)
        return false;
    const long type = std::strtol(text.substr(first + 1, second - first - 1).c_str(), &end, 10);
    if (*end != '\0' || type < 0 || type > 2)
        return false;
    // The number built from the slot differs from slot to slot: slot 3 gives 10003.
    model.AddModule(static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(type), {1, 0, 0},
                    static_cast<std::uint32_t>(10000 + slot), text.substr(second + 1));
    return true;
}

// The logger's clock: the local wall time counted as UTC.
std::uint32_t LoggerNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills tm_gmtoff, the local zone's seconds east of UTC with daylight saving included. At
    // 12:00 UTC in a zone one hour ahead, 3600 is added and the result reads as 13:00.
    localtime_r(&now, &local);
    return static_cast<std::uint32_t>(now + local.tm_gmtoff);
}

}  // namespace

int main(int argc, char** argv)
{
    loggersim::PeerOptions options;
    // -1 means not asked for, since 0 is a valid request for any free port.
    int port = -1;
    int httpPort = -1;
    bool pty = false, modem = false, quiet = false, demo = false;
    std::filesystem::path webFolder;
    loggersim::Bytes net;
    loggersim::LoggerModel model;
    // An option with a value takes it with ++i, and only if one follows; a trailing "--tcp" thus
    // falls through to the last else and prints the usage.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tcp" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // Trailing characters are refused ("4660x" stops at the x), and the range ensures that
            // the later cast to 16 bits keeps the number.
            if (*end != '\0' || value < 0 || value > 65535) {
                Usage();
                return 2;
            }
            port = static_cast<int>(value);
        } else if (arg == "--http" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) {
                Usage();
                return 2;
            }
            httpPort = static_cast<int>(value);
        } else if (arg == "--web-folder" && i + 1 < argc) {
            webFolder = argv[++i];
            std::error_code error;
            // With an error_code the test returns false instead of throwing, so a missing or
            // unreadable path ends in the message below.
            if (!std::filesystem::is_directory(webFolder, error)) {
                std::fprintf(stderr, "loggersim: %s is not a folder\n", argv[i]);
                return 1;
            }
        } else if (arg == "--pty") {
            pty = true;
        } else if (arg == "--little-endian") {
            options.bigEndian = false;
        } else if (arg == "--crc") {
            options.withCrc = true;
        } else if (arg == "--modem") {
            modem = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--net" && i + 1 < argc) {
            std::ifstream file(argv[++i], std::ios::binary);
            net.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            // The iterators read the stream's buffer directly and leave its state alone, so !file
            // reports a failed open, and the second test catches an empty file.
            if (!file || net.empty()) {
                std::fprintf(stderr, "loggersim: cannot read the net %s\n", argv[i]);
                return 1;
            }
        } else if (arg == "--user" && i + 1 < argc) {
            const std::string user = argv[++i];
            const std::size_t colon = user.find(':');
            // The name may not be empty, but the password may, and it may hold colons: "demo:a:b"
            // is user demo with password "a:b".
            if (colon == 0 || colon == std::string::npos) {
                Usage();
                return 2;
            }
            model.users.push_back({user.substr(0, colon), user.substr(colon + 1)});
            model.passwordStatus = {0, 0, 0};
        } else if (arg == "--module" && i + 1 < argc) {
            if (!AddModule(model, argv[++i])) {
                Usage();
                return 2;
            }
        } else {
            Usage();
            return 2;
        }
    }
    // At least one packet link, TCP or pty, is required, so --http alone is refused; a web folder
    // needs the HTTP port that serves it.
    if ((port < 0 && !pty) || (!webFolder.empty() && httpPort < 0)) {
        Usage();
        return 2;
    }
    // Done after the whole command line is read, so that --net counts whether it stands before or
    // after --demo.
    if (demo) {
        try {
            loggersim::SetUpDemoLogger(model, LoggerNow(), net);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "loggersim: %s\n", e.what());
            return 1;
        }
    } else {
        model.netImage = net;
    }

    // Blocked before the peer's thread starts, so that only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Threads inherit the mask of the thread that creates them. A signal that comes during the
    // set-up stays pending, and sigwait then returns at once.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    loggersim::LoggerPeer peer(options);
    // The contents, the observer and the modem mode are all set before a link opens, so the first
    // client already meets the finished logger.
    peer.WithModel([&](loggersim::LoggerModel& m) { m = model; });
    if (!quiet)
        peer.SetRequestObserver(Print);
    if (modem)
        peer.SetModemMode(true);
    if (port >= 0) {
        if (!peer.ListenTcp(static_cast<std::uint16_t>(port))) {
            std::fprintf(stderr, "loggersim: cannot listen on port %d\n", port);
            return 1;
        }
        // Asks the peer for the port, because with --tcp 0 the number is known only after
        // listening.
        std::printf("TCP port %u\n", peer.TcpPort());
    }
    // Declared after the peer and so destroyed before it, as the server needs the peer to outlive
    // it. Without --http it exists but never listens.
    loggersim::WebServer web(peer);
    // Set before Listen, so that even the first page request can find the folder's files.
    if (!webFolder.empty())
        web.ServeFolder(webFolder);
    if (httpPort >= 0) {
        if (!web.Listen(static_cast<std::uint16_t>(httpPort))) {
            std::fprintf(stderr, "loggersim: cannot listen on port %d\n", httpPort);
            return 1;
        }
        std::printf("HTTP port %u\n", web.Port());
    }
    if (pty) {
        if (!peer.OpenPty()) {
            std::fprintf(stderr, "loggersim: cannot open a pseudo-terminal\n");
            return 1;
        }
        std::printf("pty %s\n", peer.PtyPath().c_str());
    }
    // The main thread blocks next, so ports still in the buffer would stay unseen by a program
    // reading them through a pipe.
    std::fflush(stdout);

    int signal = 0;
    // Holds the main thread, and with it the peer and the web server, until Ctrl-C or SIGTERM;
    // returning then destroys both.
    sigwait(&stop, &signal);
    return 0;
}
