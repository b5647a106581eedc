// Arbitrary replies to Ambrel's comms window in every state of its value
// stream, and arbitrary stream blocks through the comms thread to it. Each
// record of the input: u8 kind, u16 length, then up to length bytes of
// payload. The kind's low three bits:
//   0-4  a reply under the state (0), login (18), probe list (68), values
//        (69) or stream acknowledgement (70) code; 0x80 makes it an error
//        reply; 0x40 on a login reply replaces its payload with result 1
//        and the answer the window expects for the last challenge given,
//        so that a login can succeed;
//   5    a tick of the window's timer;
//   6    a stream block (71) posted to the comms thread, which hands it on
//        (the clock moved on by the thread's batch time, so that each goes);
//   7    the link down (0x80) or up, as the tick finds it.
// Run with the binding unbound and bound to the recording stand-in of
// TSControls, over a started store. The link is Comweave's, its status set
// by hand and its requests going nowhere; the clock is a manual one, so the
// tick sent with a login is known.

#include "FuzzFiles.h"
#include "FuzzLink.h"

#include "AmbrelContext.h"
#include "CommsMessages.h"
#include "CommsThread.h"
#include "CommsWindow.h"
#include "LoginAnswer.h"
#include "TestPaths.h"

#include "ControlLibrary.h"
#include "ProbeDataStore.h"

#include "Comweave.h"

#include "plat/Clock.h"
#include "plat/ui/QtWindow.h"

#include "stub/TscStub.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint16_t kStreamCodes[] = {TSM_STATEGET, TSM_HTTPASS, TSM_RTTID, TSM_RTGET, TSM_RTSTREAMREQ};
constexpr std::uint8_t kTick = 5;
constexpr std::uint8_t kStreamBlock = 6;
constexpr std::uint8_t kLink = 7;

struct AmbrelStreamFixture {
    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    std::string temp;
    std::unique_ptr<fuzzlink::UnopenedLink> link;
    // The main window: the probe list is registered only with one.
    std::unique_ptr<plat::ui::QtWindow> main;
    CControlLibrary unbound{testpaths::kRecordingStub};
    CControlLibrary bound{testpaths::kRecordingStub};
    TscStubControl* stub = nullptr;

    AmbrelStreamFixture()
    {
        temp = fuzzfiles::MakePrivateFolder("ambrel-stream-fuzz-XXXXXX");
        fuzzlink::LastingApplication<QCoreApplication>("ambrel_stream");
        main = std::make_unique<plat::ui::QtWindow>([](plat::Message&) {});
        if (bound.Load() != 0)
            std::abort();
        void* module = ::dlopen(testpaths::kRecordingStub, RTLD_NOW | RTLD_LOCAL);
        auto* control = module ? reinterpret_cast<decltype(&TscStubControlBlock)>(::dlsym(module, TSC_STUB_CONTROL))
                               : nullptr;
        if (!control)
            std::abort();
        stub = control();
        link = std::make_unique<fuzzlink::UnopenedLink>(temp, 100);
    }
};

AmbrelStreamFixture& TheAmbrelStreamFixture()
{
    static AmbrelStreamFixture fixture;
    return fixture;
}

void CheckAmbrelStream(const CCommsWindow& window, const CProbeDataStore& store)
{
    const int state = window.GetStreamState();
    if (state < CCommsWindow::STREAM_REQUEST_IDLE || state > CCommsWindow::STREAM_REQUEST_NO_PROBES)
        std::abort();
    if (window.GetTickCounter() < 0 || window.GetTickCounter() >= CCommsWindow::kWaitTicks)
        std::abort();
    if (store.GetBlockCount() > 2)
        std::abort();
    for (int i = 0; i < store.GetBlockCount(); ++i)
        if (store.GetBlock(i)->GetCount() > store.GetBlock(i)->GetCapacity())
            std::abort();
}

void RunAmbrelStream(AmbrelStreamFixture& f, CControlLibrary& library, const std::uint8_t* data, std::size_t size)
{
    CProbeDataStore store;
    store.SetLibrary(&library);
    store.Start();
    std::uint32_t loggerTime = 0;
    AmbrelContext context;
    context.mainWindow = f.main->handle();
    context.binding = &library;
    context.store = &store;
    context.setLoggerTime = [&](std::uint32_t t) { loggerTime = t; };
    context.debugLog = [](std::string_view) {};
    CCommsWindow window(context);
    CCommsThread thread;
    thread.SetCommsWindow(window.GetSafeHwnd());
    fuzzlink::UnopenedLink::SetUp(true);

    std::uint32_t challenge = 0;
    std::size_t at = 0;
    std::uint16_t sequence = 1;
    while (size - at >= 3) {
        const std::uint8_t kind = data[at];
        std::uint16_t length = 0;
        std::memcpy(&length, data + at + 1, 2);
        at += 3;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        // Exactly the bytes given, on the heap, so that a read past them shows.
        std::vector<std::uint8_t> payload(data + at, data + at + taken);
        at += taken;
        const std::uint8_t what = kind & 7;
        if (what == kTick) {
            window.OnTimer();
        } else if (what == kStreamBlock) {
            auto* block = new CReplyMessage(TSM_RTSTREAMDATA, sequence++, payload.empty() ? nullptr : payload.data(),
                                            static_cast<std::uint32_t>(payload.size()));
            if (!thread.postThreadMessage(WM_COMMS_UNSOLICITED, 0, reinterpret_cast<plat::LPARAM>(block),
                                          &plat::deleteObject<CReplyMessage>))
                std::abort();
            thread.pumpPending();
            f.clock.advance(CCommsThread::kBatchMs);
            thread.pumpPending();
            QCoreApplication::processEvents();
        } else if (what == kLink) {
            fuzzlink::UnopenedLink::SetUp((kind & 0x80) == 0);
        } else {
            const std::uint16_t code = kStreamCodes[what];
            if (code == TSM_HTTPASS && (kind & 0x40)) {
                const std::uint16_t result = 1;
                const std::uint32_t answer = ComputeLoginAnswer(plat::clock().tickCount(), challenge);
                payload.resize(6);
                std::memcpy(payload.data(), &result, 2);
                std::memcpy(payload.data() + 2, &answer, 4);
            } else if (code == TSM_HTTPASS && payload.size() >= 6 && payload[0] == 0 && payload[1] == 0) {
                std::memcpy(&challenge, payload.data() + 2, 4);
            }
            std::uint16_t word = code;
            if (kind & 0x80)
                word |= TS_ERROR_REPLY_BIT;
            auto reply = std::make_unique<CReplyMessage>(word, sequence++, payload.empty() ? nullptr : payload.data(),
                                                         static_cast<std::uint32_t>(payload.size()));
            window.OnLoggerReply(std::move(reply));
        }
        CheckAmbrelStream(window, store);
        f.stub->calls.clear();
    }
    store.ForgetLibrary(&library);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AmbrelStreamFixture& f = TheAmbrelStreamFixture();
    RunAmbrelStream(f, f.unbound, data, size);
    RunAmbrelStream(f, f.bound, data, size);
    // The requests sent time out on the link's next tick, to nobody.
    f.clock.advance(200);
    QCoreApplication::processEvents();
    return 0;
}
