// Arbitrary replies to a page comms window with every exchange open: the
// probe list (68), the values (69), the stream acknowledgement (70) and a
// file block (105), each as a reply or an error reply. Each record of the
// input: u8 kind (low two bits the code, 0x80 an error reply), u16 length,
// then up to length bytes of payload. Run with the binding unbound and
// bound to the recording stand-in, over a started store.

#include "FuzzFiles.h"

#include "CommsWindow.h"
#include "TestPaths.h"

#include "ControlLibrary.h"
#include "FileFunctions.h"
#include "ProbeDataStore.h"

#include "Comweave.h"
#include "loggersim/LoggerPeer.h"

#include "plat/ui/MessageBox.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::uint16_t kCodes[] = {TSM_RTTID, TSM_RTGET, TSM_RTSTREAMREQ, TSM_FULLPATHFILEGET};

struct Fixture {
    int argc = 1;
    char name[16] = "comms_window";
    char* argv[2] = {name, nullptr};
    std::string temp;
    std::unique_ptr<QApplication> app;
    plat::ui::MessageBoxRecorder boxes;
    loggersim::LoggerPeer peer;
    CControlLibrary unbound{testpaths::kRecordingStub};
    CControlLibrary bound{testpaths::kRecordingStub};

    Fixture()
    {
        temp = fuzzfiles::MakePrivateFolder("comms-window-fuzz-XXXXXX");
        setenv("DRAVEX_TEMP_DIR", temp.c_str(), 1);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        if (bound.Load() != 0 || !peer.ListenTcp())
            std::abort();
        // The window's requests must go out for its exchanges to be open.
        // The link's log goes to the run's own folder, not the folder the
        // target runs from.
        CxSetLogPrefixString((temp + "/Serial").c_str());
        CxInitComweave();
        CxSetEndian(1);
        CxSetCommunicationType(1);
        CxSetNetworkServer("127.0.0.1", peer.TcpPort());
        CxStartupComms();
        // On the system clock the status follows the talker on the link's
        // retry tick; the limit only guards against a hang.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (CxGetCommsStatus() != TS_LINK_NET_CONNECTED && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (CxGetCommsStatus() != TS_LINK_NET_CONNECTED)
            std::abort();
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void Run(CControlLibrary& library, const std::uint8_t* data, std::size_t size)
{
    CProbeDataStore store;
    store.SetLibrary(&library);
    store.Start();
    PageServices services;
    services.probeStore = [&] { return &store; };
    bool busy = true;
    services.webTransferBusy = [&] { return busy; };
    services.setWebTransferBusy = [&](bool b) { busy = b; };
    services.attachDownloadedPage = [](const std::string&) { return 0; };
    CCommsWindow window(services, [&] { return &library; });

    window.OnStartStream(0);
    window.OnGetValues(nullptr);
    window.OnStreamRequest();
    window.OnQueueFile("/custom/fuzz.xml");
    window.OnTimer();
    window.OnStartDownload();

    std::size_t at = 0;
    std::uint16_t sequence = 1;
    while (size - at >= 3) {
        const std::uint8_t kind = data[at];
        std::uint16_t length = 0;
        std::memcpy(&length, data + at + 1, 2);
        at += 3;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        // Exactly the bytes given, on the heap, so that a read past them shows.
        const std::vector<std::uint8_t> payload(data + at, data + at + taken);
        at += taken;
        std::uint16_t word = kCodes[kind & 3];
        if (kind & 0x80)
            word |= TS_ERROR_REPLY_BIT;
        const CReplyMessage reply(word, sequence++, payload.empty() ? nullptr : payload.data(),
                                  static_cast<std::uint32_t>(payload.size()));
        window.OnLoggerReply(reply);

        const int state = window.GetStreamState();
        if (state != 0 && state != 1 && state != 3 && state != 4 && state != 5)
            std::abort();
        if (window.GetDownloadedBytes() > 0x180000)
            std::abort();
        if (store.GetBlockCount() > 2)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fixture& f = TheFixture();
    Run(f.unbound, data, size);
    Run(f.bound, data, size);
    f.peer.ClearRequests();
    f.boxes.clear();
    return 0;
}
