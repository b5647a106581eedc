// Arbitrary replies to a live-trending view under the state request's code
// (0), as a reply or an error reply. Each record of the input: u8 kind
// (0x80 an error reply; the low five bits give the length, 104 to 135
// bytes, about the state record's 120), then that many payload bytes (the
// input's, zeros past its end). Before each, the store is idle and held;
// after it, the store must have started exactly when the reply was a state
// record of the logger with its enabled bit, and the view must keep that
// record's clock.

#include "FuzzFiles.h"

#include "ControlHandlingFrm.h"
#include "TestPaths.h"
#include "TrackDoc.h"
#include "TrackView.h"

#include "ControlLibrary.h"
#include "LoggerSession.h"
#include "ProbeDataStore.h"

#include "Comweave.h"

#include "plat/ui/DocTemplate.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kStateBytes = 120;

struct Fixture {
    int argc = 1;
    char name[16] = "track_view";
    char* argv[2] = {name, nullptr};
    std::string temp;
    std::unique_ptr<QApplication> app;
    plat::ui::MessageBoxRecorder boxes;
    CLoggerSession session;
    CProbeDataStore store;
    CControlLibrary library{testpaths::kRecordingStub};
    std::unique_ptr<plat::ui::DocTemplate> tmpl;
    CTrackView* view = nullptr;

    Fixture()
    {
        temp = fuzzfiles::MakePrivateFolder("track-view-fuzz-XXXXXX");
        setenv("DRAVEX_TEMP_DIR", temp.c_str(), 1);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        if (library.Load() != 0)
            std::abort();
        store.SetLibrary(&library);
        PageServices services;
        services.session = &session;
        services.probeStore = [this] { return &store; };
        tmpl = std::make_unique<plat::ui::DocTemplate>(
            131, QStringLiteral("\nDravTrack\nDravTrack Document"),
            [this, services] {
                auto doc = std::make_unique<CTrackDoc>(services);
                doc->SetControlLibrary(&library);
                return doc;
            },
            [] { return new CControlHandlingFrm(testpaths::kRecordingStub); }, [] { return new CTrackView; });
        auto* doc = tmpl->openDocumentFile(QString(), nullptr, false);
        view = doc ? dynamic_cast<CTrackView*>(doc->firstView()) : nullptr;
        if (!view)
            std::abort();
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fixture& f = TheFixture();
    std::size_t at = 0;
    std::uint16_t sequence = 1;
    while (at < size) {
        const std::uint8_t kind = data[at++];
        const std::size_t length = 104 + (kind & 0x1F);
        std::vector<std::uint8_t> payload(length, 0);
        const std::size_t taken = std::min(length, size - at);
        std::memcpy(payload.data(), data + at, taken);
        at += taken;
        const bool error = (kind & 0x80) != 0;
        const std::uint16_t word = error ? static_cast<std::uint16_t>(TSM_STATEGET | TS_ERROR_REPLY_BIT) : TSM_STATEGET;

        f.store.Reset();
        f.store.Hold();
        const std::uint32_t timeBefore = f.view->GetLoggerTime();
        const CReplyMessage reply(word, sequence++, payload.data(), static_cast<std::uint32_t>(payload.size()));
        f.view->OnLoggerReply(reply);

        const bool started = !error && length >= kStateBytes && (Word(payload, 48) & 0x80000000u) != 0;
        if (f.store.IsIdle() == started || f.store.IsHeld() == started)
            std::abort();
        if (f.view->GetLoggerTime() != (started ? Word(payload, 52) : timeBefore))
            std::abort();
        QCoreApplication::processEvents();
    }
    f.boxes.clear();
    return 0;
}
