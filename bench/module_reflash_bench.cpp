// A module reflash of a 64 KiB payload through the reflash of a module
// window, against the logger peer on loopback TCP: timed from the first
// block to operation 2 as the peer saw them, beside as many bare module
// firmware round trips through the library in the same iteration, timed the
// same way from the first block to the request after the last reply. The
// goal: at most 1.1 times the bare round trips.
//
// Counters: "ratio", window over bare; "window_ms" and "bare_ms"; and
// "extra_us_per_block", what the window adds to each block's round trip
// (the progress bar drawn as it fills).

#include "CommsDialog.h"
#include "ModuleFirmware.h"
#include "ModuleReflash.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"
#include "LoopbackLink.h"
#include "RequestArrivals.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>
#include <vector>

namespace {

using namespace bench;

constexpr std::size_t kPayloadSize = 65536;
constexpr std::uint8_t kBenchModule = 2;

std::vector<std::uint8_t> ModuleFile()
{
    std::vector<std::uint8_t> bytes(kModuleFirmwareHeaderSize + kPayloadSize);
    std::copy_n("TBUSMODULE", 10, bytes.begin());
    bytes[ModuleFirmwareHeader::kTypeOffset] = 0;
    for (std::size_t i = kModuleFirmwareHeaderSize; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 1020);
    return bytes;
}

// The reflash part of a module window.
class BenchModuleWindow final : public CCommsDialog, public IModuleReflashHost {
public:
    BenchModuleWindow() : m_Reflash(*this, nullptr, this)
    {
        auto* layout = new QVBoxLayout(this);
        m_Firmware = new QLineEdit(QStringLiteral("01.00.00"), this);
        m_Progress = new QProgressBar(this);
        m_Progress->hide();
        m_Button = new QPushButton(QStringLiteral("Reflash..."), this);
        layout->addWidget(m_Firmware);
        layout->addWidget(m_Progress);
        layout->addWidget(m_Button);
    }
    CModuleReflash& Controller() { return m_Reflash; }

    QWidget* ReflashWindow() override { return this; }
    plat::WindowHandle ReflashCommsWindow() const override { return GetCommsWindow(); }
    std::uint8_t ReflashModuleAddress() const override { return kBenchModule; }
    std::uint8_t ReflashModuleType() const override { return 0; }
    void ShowReflashProgress(bool shown) override { m_Progress->setVisible(shown); }
    void SetReflashProgressRange(int maximum) override { m_Progress->setRange(0, maximum); }
    void SetReflashProgressValue(int value) override { m_Progress->setValue(value); }
    int ReflashProgressValue() const override { return m_Progress->value(); }
    void ShowFirmwareField(bool shown) override { m_Firmware->setVisible(shown); }
    void ShowReflashButton(bool shown) override { m_Button->setVisible(shown); }
    void ReadIdentityAgain() override {}

protected:
    void OnCommsReply(const CReplyMessage& reply) override { m_Reflash.OnCommsReply(reply); }
    void OnCommsTimeout(std::uint16_t, std::uint16_t code) override { m_Reflash.OnCommsTimeout(code); }

private:
    QLineEdit* m_Firmware;
    QProgressBar* m_Progress;
    QPushButton* m_Button;
    CModuleReflash m_Reflash;
};

bool BareRoundTrips(plat::WindowHandle w, int& replies, const std::vector<std::uint8_t>& file, std::size_t count)
{
    const std::size_t blocks = ModuleFirmwareBlockCount(file.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> block = ModuleFirmwareBlockAt(file, i % blocks);
        const int before = replies;
        if (CxTbFlash(w, kBenchModule, 1, block.data(), static_cast<std::uint16_t>(block.size())) != TS_COMM_OK ||
            !WaitFor([&] { return replies > before; }, std::chrono::seconds(5)))
            return false;
    }
    return true;
}

void BM_ModuleReflash(benchmark::State& state)
{
    App();
    PrivateFolders folders("module-reflash-bench");
    plat::ui::MessageBoxRecorder boxes;
    loggersim::LoggerPeer peer;
    peer.ListenTcp();
    comweavetest::FreshComweave comweave;
    StartLoopbackLink(folders.root, peer.TcpPort());

    const std::vector<std::uint8_t> file = ModuleFile();
    const std::string path = folders.root + "/module.bin";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const std::size_t blocks = ModuleFirmwareBlockCount(file.size());

    int replies = 0;
    plat::ui::QtWindow window([&](plat::Message& m) { replies += m.message == WM_COMMS_REPLY; });
    // The flash blocks: operation 1 starts the image, 2 carries the rest.
    RequestArrivals arrivals(peer, [](const loggersim::ReceivedRequest& r, std::size_t before) {
        if (r.code != loggersim::TSM_TBFLASH || r.payload.size() < 2)
            return false;
        return r.payload[1] == 1 || (before > 0 && r.payload[1] == 2);
    });

    double windowMs = 0, bareMs = 0;
    for (auto _ : state) {
        arrivals.Reset();
        boxes.clear();
        {
            plat::ui::FileDialogRecorder files;
            files.scriptAnswer({QString::fromStdString(path)});
            BenchModuleWindow module;
            module.show();
            module.Controller().OnReflash();
            if (!WaitFor([&] { return module.Controller().GetState() == CModuleReflash::kIdle; },
                         std::chrono::seconds(60)) ||
                boxes.boxes().size() != 1 || boxes.boxes()[0].title != "Reflash Complete") {
                state.SkipWithError("the reflash did not complete");
                break;
            }
        }
        const auto [windowSpan, windowCount] = arrivals.Span();
        if (windowCount != blocks + 1) {
            state.SkipWithError("the reflash sent another number of requests");
            break;
        }
        windowMs += windowSpan;
        arrivals.Reset();
        if (!BareRoundTrips(window.handle(), replies, file, blocks + 1)) {
            state.SkipWithError("a bare request had no reply");
            break;
        }
        bareMs += arrivals.Span().first;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["window_ms"] = windowMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? windowMs / bareMs : 0;
    state.counters["extra_us_per_block"] = (windowMs - bareMs) / n / static_cast<double>(blocks) * 1000.0;
    CxInitComweave();
}
BENCHMARK(BM_ModuleReflash)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
