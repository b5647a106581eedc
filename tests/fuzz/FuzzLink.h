#pragma once
// Comweave for the fuzz targets that drive the program's windows: a serial
// link that is set up and never opened, so that what a window sends goes
// nowhere and nothing asks the link for its state behind the target's back.

#include "FuzzApplication.h"

#include "Comweave.h"
#include "FreshComweave.h"

#include <cstdlib>
#include <string>

namespace fuzzlink {

class UnopenedLink {
public:
    // The library's log goes under folder; a request sent is retried never
    // and times out after retryMs on the (manual) clock.
    UnopenedLink(const std::string& folder, int retryMs)
    {
        CxSetLogPrefixString((folder + "/Serial").c_str());
        CxSetLoggingFlags(0);
        CxSetCommunicationType(0);
        CxSetMaxRetries(0);
        CxSetRetryTime(retryMs);
        if (CxInitComweave() != TS_COMM_OK)
            std::abort();
    }

    // What the link says of itself to the windows: open or not started.
    static void SetUp(bool up)
    {
        comweavetest::FreshComweave::SetLinkStatus(up ? TS_LINK_SERIAL_OPEN : TS_LINK_NOT_STARTED);
    }

private:
    comweavetest::FreshComweave m_Instance;
};

}  // namespace fuzzlink
