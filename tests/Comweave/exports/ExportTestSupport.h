#pragma once
// A just-loaded library for each export test: a fresh application object,
// its log in a temporary folder, and a port map that holds only what the
// test maps (the machine's own serial ports are kept out). Also a loopback
// TCP peer that plays the logger, and expected frames.

#include "app/ComweaveApp.h"

#include "../../platform/serial/SerialTestSupport.h"
#include "LoopbackPeer.h"

#include "Comweave.h"
#include "plat/MessageQueue.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cxtest {

using Bytes = std::vector<std::uint8_t>;

class ExportTest : public ::testing::Test {
protected:
    ExportTest()
    {
        m_instance = std::make_unique<comweave::CComweaveApp::ScopedInstance>();
        EXPECT_EQ(CxSetLogPrefixString((m_dir.path() / "Serial").c_str()), TS_COMM_OK);
    }
    ~ExportTest() override { unload(); }

    // As the library's unload: the link stops, then the log closes. A fixture
    // whose members the link uses (a pseudo-terminal) unloads first.
    void unload() { m_instance.reset(); }

    comweave::CComweaveApp& app() { return m_instance->app(); }

    // Everything the log files of this test hold, in name order.
    std::string logText() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            if (entry.path().extension() == ".log")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::string all;
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }

    serialtest::TempDir m_dir;

private:
    // Serial tests map their own pseudo-terminal on top of this empty map.
    serialtest::ScopedPortMap m_noPorts{""};
    std::unique_ptr<comweave::CComweaveApp::ScopedInstance> m_instance;
};

// Only a guard against a hang: what a test awaits comes unless the code is broken.
constexpr std::chrono::seconds kGuard{60};

// Waits for the next message on a queue that other threads post to. The
// queue's own waits run on the test's manual clock, so the real-time limit
// (which only keeps a failing test from hanging) is kept here.
inline bool WaitMessage(plat::MessageQueue& queue, plat::Message& out)
{
    const auto guard = std::chrono::steady_clock::now() + kGuard;
    while (!queue.get(out, 0)) {
        if (std::chrono::steady_clock::now() > guard)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The frame of a request without CRC with big-endian header: DLE STX, code,
// sequence, the payload and a pad byte when its length is odd, DLE ETX; every
// 0x10 inside is followed by 0x14.
inline Bytes BigEndianFrame(std::uint16_t code, std::uint16_t sequence, const Bytes& payload)
{
    Bytes inner = {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code),
                   static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence)};
    inner.insert(inner.end(), payload.begin(), payload.end());
    if (payload.size() % 2)
        inner.push_back(0);
    Bytes frame = {0x10, 0x02};
    for (std::uint8_t b : inner) {
        frame.push_back(b);
        if (b == 0x10)
            frame.push_back(0x14);
    }
    frame.push_back(0x10);
    frame.push_back(0x03);
    return frame;
}

}  // namespace cxtest
