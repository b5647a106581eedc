#pragma once
// A fresh Comweave in the test's own process, for the tests and benchmarks of
// the programs that call the library: it stands as just loaded (its own log,
// link and settings) for the object's lifetime, and the one before it comes
// back after. The programs' tests reach the library through Comweave.h
// alone; this is all they take of its inside.

#include <cstdint>
#include <memory>

namespace comweavetest {

class FreshComweave {
public:
    FreshComweave();
    ~FreshComweave();
    FreshComweave(const FreshComweave&) = delete;
    FreshComweave& operator=(const FreshComweave&) = delete;

    // Has the library in force report the link status word (TS_LINK_*) as a
    // link that came up or went down would, with no link: for the tests of a
    // window that follows the link's state without a peer.
    static void SetLinkStatus(std::uint32_t status);
    // The thread the library in force posts its replies to, as its caller
    // gave it (CxSetCommsThreadID), which the library tells no caller.
    static std::uint32_t CommsThreadId();

private:
    struct Instance;
    std::unique_ptr<Instance> m_Instance;
};

}  // namespace comweavetest
