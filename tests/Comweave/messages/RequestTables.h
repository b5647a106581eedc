#pragma once
// Table runners for request payload tests.

#include "Comweave.h"
#include "MessageBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace msgtest {

struct RequestCase {
    const char* name;
    std::function<int(bool bigEndian, comweave::Payload& out)> build;
    Bytes hostOrder;  // endian flag 0
    Bytes bigEndian;  // endian flag 1
};

inline void CheckRequests(const std::vector<RequestCase>& cases)
{
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        comweave::Payload host, big;
        ASSERT_EQ(c.build(false, host), TS_COMM_OK);
        EXPECT_EQ(Of(host), c.hostOrder);
        ASSERT_EQ(c.build(true, big), TS_COMM_OK);
        EXPECT_EQ(Of(big), c.bigEndian);
    }
}

// A length limit: the result and, when accepted, the payload length.
struct LimitCase {
    const char* name;
    std::function<int(comweave::Payload& out)> build;
    int result;
    std::uint32_t length;  // 0 when refused: nothing is left to send
};

inline void CheckLimits(const std::vector<LimitCase>& cases)
{
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        comweave::Payload out;
        out.length = 99;
        EXPECT_EQ(c.build(out), c.result);
        EXPECT_EQ(out.length, c.result == TS_COMM_OK ? c.length : 0u);
    }
}

}  // namespace msgtest
