#include "DialledHost.h"

#include <gtest/gtest.h>

#include <utility>

TEST(DialledHost, LoopbackInAnyCaseIsThisMachineAndOtherHostsStayAsNamed)
{
    const std::pair<const char*, const char*> cases[] = {
        {"loopback", "127.0.0.1"},      {"LOOPBACK", "127.0.0.1"},   {"LoopBack", "127.0.0.1"},
        {"loopback ", "loopback "},     {"loopbacks", "loopbacks"},  {"loop", "loop"},
        {"localhost", "localhost"},     {"192.168.1.20", "192.168.1.20"}, {"logger.example", "logger.example"},
        {"", ""},
    };
    for (const auto& [host, dialled] : cases)
        EXPECT_EQ(DialledHost(host), dialled) << host;
}
