// The whole check and compile of a net against a logger peer on loopback
// TCP, through an in-process Comweave: nets refused before the module-bus
// poll, polls that fail, the switch and range checks of the analog inputs
// against what the poll found, the net image written with the poll's module
// configuration in the global icon, a start folder that cannot take the
// image, and the web pages and pictures packed into the web bundle (a page
// missing at the net's opening left out, and still named by its save).

#include "AllIconKinds.h"
#include "EngInputsIcon.h"
#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "NetFile.h"
#include "PageFile.h"
#include "PowerManagementIcon.h"
#include "RamIcon.h"
#include "SampleRateClockIcon.h"
#include "Tsim7InputsIcon.h"
#include "WebIcon.h"
#include "WebUploader.h"

#include "CommsThreadTestSupport.h"
#include "PeerConnection.h"
#include "ScopedUnprivileged.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "LoggerSession.h"
#include "ShellMessages.h"
#include "TbusEnumerator.h"

#include "Comweave.h"
#include "loggersim/LoggerPeer.h"

#include "plat/Clock.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using loggersim::LoggerPeer;
using loggersim::Reply;
using nettest::IconNet;
using nettest::Wire;
using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::string>;

constexpr std::array<std::uint8_t, 3> kFirmware{1, 4, 0};
constexpr std::uint8_t kModuleSlot = 3;

const std::string kShouldBeOn = "-- It should be ON (mA mode), but is currently OFF (V or Thermocouple mode)";
const std::string kShouldBeOff = "-- It should be OFF (V or Thermocouple mode), but is currently ON (mA mode)";

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& data)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// size bytes that differ from one file to the next.
Bytes Pattern(std::size_t size, std::uint8_t seed)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 7);
    return data;
}

std::uint32_t BigEndian32(const Bytes& b, std::size_t at)
{
    return std::uint32_t{b.at(at)} << 24 | std::uint32_t{b.at(at + 1)} << 16 | std::uint32_t{b.at(at + 2)} << 8 |
           b.at(at + 3);
}

// The files of a web bundle ("web.bin"), read back through its directory:
// listed name and data, in the order they were added.
std::vector<std::pair<std::string, Bytes>> BundleFiles(const Bytes& image)
{
    std::vector<std::pair<std::string, Bytes>> files;
    for (std::size_t at = 4; at + 18 <= image.size(); at += 18) {
        const int type = image[at + 4] << 8 | image[at + 5];
        if (type != 0 || BigEndian32(image, at) == 0)
            break;
        std::string name;
        for (std::size_t i = 4 + BigEndian32(image, at); i < image.size() && image[i]; ++i)
            name.push_back(static_cast<char>(image[i]));
        const std::size_t data = 4 + BigEndian32(image, at + 6);
        const std::size_t length = BigEndian32(image, at + 10);
        if (data + length > image.size())
            break;
        files.emplace_back(name, Bytes(image.begin() + static_cast<std::ptrdiff_t>(data),
                                       image.begin() + static_cast<std::ptrdiff_t>(data + length)));
    }
    return files;
}

// Makes a folder refuse new files for as long as it lives, by its mode, to
// the test's thread whoever runs it.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::string& path) : m_path(path)
    {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0)
            m_mode = st.st_mode & 07777;
        chmod(path.c_str(), 0555);
    }
    ~UnwritableFolder() { chmod(m_path.c_str(), m_mode); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool IsHeld() const { return m_unprivileged.IsHeld(); }

private:
    std::string m_path;
    mode_t m_mode = 0755;
    ScopedUnprivileged m_unprivileged;
};

class NetCheckAndCompileTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
        ASSERT_TRUE(m_Peer.ListenTcp());
        ASSERT_NO_FATAL_FAILURE(peertest::ConnectToPeer(m_Peer, m_Clock, {100, 1}));
        // From here on the clock stands still unless a test runs it: the
        // peer's replies end every poll.
        m_Net.Doc().SetLoggerSession(&m_Session);
        m_Net.Doc().SetModulePollMaker(MakeTbusEnumerator);
        m_Uploader = std::make_unique<CWebUploader>(2000);
    }

    void TearDown() override
    {
        m_Uploader.reset();
        ShellTestFolders::TearDown();
    }

    std::string Start() const { return m_root + "/start"; }
    std::string NetBin() const { return Start() + "/net.bin"; }
    std::string Pictures() const { return m_root + "/pictures"; }

    // A net image from an earlier upload, which a failing compile must leave.
    void PutOldNetBin() { WriteAll(NetBin(), m_OldNetBin); }

    // The minimal net that runs: the global settings icon for the logger
    // type and an always-enabled sample-rate clock.
    CSampleRateClockIcon& RunnableNet(std::uint8_t loggerType)
    {
        m_Global = &m_Net.Add<CGlobalIcon>(10, 10, loggerType);
        return m_Net.Add<CSampleRateClockIcon>(60, 100);
    }

    // The logger's type byte and modules as the connection would have
    // taken them from the peer, then the compile.
    bool Compile(std::uint8_t loggerType, CWebUploader* uploader)
    {
        m_Session.SetLoggerType(loggerType);
        m_Session.SetHardwareOption(m_Peer.Model().ConfigU16(2).value_or(0));
        // A failure's messages replace what the list held.
        m_Errors = {"left from before"};
        return m_Net.Doc().CheckAndCompileNet(uploader, m_Errors);
    }

    std::vector<std::uint16_t> RequestCodes() const
    {
        std::vector<std::uint16_t> codes;
        for (const auto& request : m_Peer.Requests())
            codes.push_back(request.code);
        return codes;
    }

    // The notices titled "Uploading" posted since the last call.
    Texts UploadingNotices()
    {
        Texts texts;
        for (const FakeMainWindow::Posted& p : m_MainWindow.take())
            if (p.message == WM_SHOW_NOTICE && p.wParam == kNoticeUploading)
                texts.push_back(p.text);
        return texts;
    }

    // The board's analog input whose stored flags word is flags, made as the
    // hardware query makes the input of that kind and channel for a board of
    // loggerType (0 the VE-10/20/80), under the name the messages show.
    CEngInputsIcon& BoardInput(int x, int y, std::uint16_t flags, std::uint8_t loggerType, const std::string& name)
    {
        const int channel = (flags & CEngInputsIcon::kChannelMask) >> CEngInputsIcon::kChannelShift;
        CEngInputsIcon* input = nullptr;
        switch (CEngInputsIcon::VariantCode(flags)) {
        case 0: input = &m_Net.Add<CEngVdcLowIcon>(x, y, channel, loggerType); break;
        case 1: input = &m_Net.Add<CEngMaInputIcon>(x, y, channel, loggerType); break;
        case 2: input = &m_Net.Add<CTCEngIcon>(x, y, channel, loggerType); break;
        default: input = &m_Net.Add<CEngVdcHighIcon>(x, y, channel, loggerType); break;
        }
        input->SetFlags(flags);
        input->SetName(LoggerText::FromLoggersOwnBytes(name));
        return *input;
    }

    // A channel of the isolated input module in slot, of the class its input
    // type word's kind bits name, with that word.
    CTSM_7inputsIcon& ModuleInput(int x, int y, std::uint8_t slot, std::uint8_t channel, std::uint16_t inputType,
                                  const std::string& name)
    {
        CTSM_7inputsIcon* input = nullptr;
        switch (inputType & CTSM_7inputsIcon::kKindMask) {
        case CTSM_7inputsIcon::kVdcLow: input = &m_Net.Add<CModuleVdcLowIcon>(x, y, slot, channel); break;
        case CTSM_7inputsIcon::kCurrent: input = &m_Net.Add<CModuleMaInputIcon>(x, y, slot, channel); break;
        case CTSM_7inputsIcon::kVdcHigh: input = &m_Net.Add<CModuleVdcHighIcon>(x, y, slot, channel); break;
        default: input = &m_Net.Add<CModuleTcInputIcon>(x, y, slot, channel); break;
        }
        input->SetConfigWord(inputType);
        input->SetName(LoggerText::FromLoggersOwnBytes(name));
        return *input;
    }

    // An input sampled by the clock, whose value the net logs to memory: an
    // input must be used to go into the image. The memory icon.
    CRamIcon& SampleAndLog(CSampleRateClockIcon& clock, CDravexIcon& input)
    {
        Wire(clock, 0, input, CDravexIcon::kTriggerIndex);
        const CRect place = input.GetPosition();
        CRamIcon& memory = m_Net.Add<CRamIcon>(place.left + 100, place.top);
        Wire(input, 0, memory, 0);
        return memory;
    }

    std::string Picture(const std::string& name, std::size_t size, std::uint8_t seed = 1)
    {
        const std::string path = Pictures() + "/" + name;
        WriteAll(path, Pattern(size, seed));
        return path;
    }

    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
    LoggerPeer m_Peer;  // big-endian, as a logger
    commstest::ComweaveInstance m_Comweave;
    CLoggerSession m_Session;
    FakeMainWindow m_MainWindow;
    plat::ui::MessageBoxRecorder m_Boxes;
    IconNet m_Net{AllIconKinds()};
    std::unique_ptr<CWebUploader> m_Uploader;
    CGlobalIcon* m_Global = nullptr;
    Texts m_Errors;
    const Bytes m_OldNetBin = Pattern(64, 0x40);
};

// --- refused before the module bus is polled

struct RefusedCase {
    const char* label;
    bool empty;                // no icon at all
    std::uint8_t netModelFor;  // the logger type byte the net was built for
    std::uint8_t loggerType;   // of the connected logger
    Texts errors;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.label;
}

class NetRefusedBeforePoll : public NetCheckAndCompileTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(NetRefusedBeforePoll, SaysWhyAndAsksTheLoggerNothing)
{
    const RefusedCase& c = GetParam();
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.AddModule(kModuleSlot, kTbusIsolatedInput, kFirmware, 7, "Inputs", 0xA000);
    });
    if (!c.empty) {
        CSampleRateClockIcon& clock = RunnableNet(c.netModelFor);
        Wire(clock, 0, BoardInput(160, 100, 0x0000, c.netModelFor, "Cpu"), CDravexIcon::kTriggerIndex);
    }
    PutOldNetBin();

    EXPECT_FALSE(Compile(c.loggerType, m_Uploader.get()));
    EXPECT_EQ(m_Errors, c.errors);
    EXPECT_EQ(m_Net.Doc().GetCheckErrors(), c.errors);
    EXPECT_TRUE(m_Net.Doc().GetExecutionList().empty());
    ASSERT_TRUE(peertest::Quiescent(m_Peer, m_Clock));
    EXPECT_EQ(m_Peer.RequestCount(), 0u) << "the logger was asked";
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
    EXPECT_FALSE(std::filesystem::exists(Start() + "/web.bin"));
    if (m_Global) {
        EXPECT_EQ(m_Global->GetPresentModuleMask(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Compile, NetRefusedBeforePoll,
    testing::Values(
        RefusedCase{"EmptyNet", true, 0, 0, {"The Current Program Net is Empty - Unable to Upload Net", ""}},
        RefusedCase{"VeNetOnVuVaze",
                    false,
                    0,
                    1,
                    {"Your program was built for an VE-10 and is not compatible with an VU-Vaze.", ""}},
        RefusedCase{"VuVazeNetOnVe",
                    false,
                    1,
                    0,
                    {"Your program was built for an VU-Vaze and is not compatible with an VE-10/20/80.", ""}}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// --- a module-bus poll that fails

enum class PollFault { SilentOnBaseConfig, SilentOnModuleList, LinkDown };

struct PollFailureCase {
    const char* label;
    PollFault fault;
    std::vector<std::uint16_t> asked;  // what reached the peer, in order
};

void PrintTo(const PollFailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class NetPollFails : public NetCheckAndCompileTest, public testing::WithParamInterface<PollFailureCase> {};

TEST_P(NetPollFails, CommunicationErrorAndNothingWritten)
{
    const PollFailureCase& c = GetParam();
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.AddModule(kModuleSlot, kTbusIsolatedInput, kFirmware, 7, "Inputs", 0xA000);
    });
    CSampleRateClockIcon& clock = RunnableNet(0);
    Wire(clock, 0, ModuleInput(160, 100, kModuleSlot, 0, 8, "Iso"), CDravexIcon::kTriggerIndex);
    auto& web = m_Net.Add<CWebIcon>(300, 10);
    web.SetPageText("<page/>");
    PutOldNetBin();

    switch (c.fault) {
    case PollFault::SilentOnBaseConfig:
        m_Peer.SetReply(TSM_BASECFG, Reply::Silent());
        break;
    case PollFault::SilentOnModuleList:
        m_Peer.SetReply(TSM_TBENUM, Reply::Silent());
        break;
    case PollFault::LinkDown:
        m_Peer.RefuseConnections(std::chrono::seconds(60));
        m_Peer.CutConnection();
        ASSERT_TRUE(m_Peer.WaitForClosedConnection(1));
        break;
    }
    bool compiled = true;
    {
        // While the compile waits on this thread, the clock moves to the next
        // deadline of the program's waits, only once the silent request has
        // been sent and the peer has nothing left to answer.
        plat::AdvanceOnWait running(m_Clock, plat::ManualClock::kEveryWait, 1, [&] {
            return RequestCodes().size() >= c.asked.size() && m_Peer.WaitForIdle(std::chrono::milliseconds(0));
        });
        compiled = Compile(0, m_Uploader.get());
    }
    EXPECT_FALSE(compiled);
    EXPECT_EQ(m_Errors, Texts{"Logger Communication Error"});
    EXPECT_TRUE(m_Net.Doc().GetExecutionList().empty());
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
    EXPECT_EQ(m_Uploader->GetFileCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(Start() + "/web.bin"));
    EXPECT_EQ(m_Global->GetPresentModuleMask(), 0);
    if (!c.asked.empty()) {
        ASSERT_TRUE(m_Peer.WaitForRequest(c.asked.size() - 1));
    }
    EXPECT_EQ(RequestCodes(), c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Compile, NetPollFails,
    testing::Values(PollFailureCase{"PeerSilent", PollFault::SilentOnBaseConfig, {TSM_BASECFG}},
                    PollFailureCase{"PeerSilentOnModuleList", PollFault::SilentOnModuleList, {TSM_BASECFG, TSM_TBENUM}},
                    PollFailureCase{"LinkDown", PollFault::LinkDown, {}}),
    [](const testing::TestParamInfo<PollFailureCase>& info) { return std::string(info.param.label); });

// --- the channel checks against what the poll found

struct ChannelCase {
    const char* label;
    std::uint8_t loggerType;     // 0 a VE-10/20/80, else a VU-Vaze
    std::uint16_t recordType;    // 22 or 32
    std::uint16_t word;          // type 22: the settings word; type 32: the input type word
    std::uint8_t slot;           // type 32
    std::uint8_t channel;        // type 32
    std::uint16_t switchWord;    // the logger's base configuration word
    std::uint16_t moduleStatus;  // of the isolated input module in slot 3
    Texts errors;                // empty: the compile goes through
};

void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << c.label;
}

class NetChannelCheck : public NetCheckAndCompileTest, public testing::WithParamInterface<ChannelCase> {};

TEST_P(NetChannelCheck, MessagesEachWithItsBlankLine)
{
    const ChannelCase& c = GetParam();
    m_Peer.WithModel([&c](loggersim::LoggerModel& m) {
        m.baseConfigWord = c.switchWord;
        m.AddModule(kModuleSlot, kTbusIsolatedInput, kFirmware, 7, "Inputs", c.moduleStatus);
    });
    CSampleRateClockIcon& clock = RunnableNet(c.loggerType);
    CDravexIcon& input = c.recordType == CEngInputsIcon::kRecordType
                             ? static_cast<CDravexIcon&>(
                                   BoardInput(160, 100, c.word, c.loggerType, c.loggerType ? "Mini" : "Cpu"))
                             : ModuleInput(160, 100, c.slot, c.channel, c.word, "Iso");
    SampleAndLog(clock, input);
    PutOldNetBin();

    const bool compiled = Compile(c.loggerType, nullptr);
    EXPECT_EQ(compiled, c.errors.empty());
    EXPECT_EQ(m_Net.Doc().GetCheckErrors(), c.errors);
    if (!compiled) {
        EXPECT_EQ(m_Errors, c.errors);
    }
    ASSERT_NE(m_Net.Doc().GetModulePollResult(), nullptr);
    EXPECT_EQ(m_Net.Doc().GetModulePollResult()->modelWord, c.switchWord);
    const Bytes expected = c.errors.empty() ? CNetDoc::WriteNetImage(m_Net.Doc().GetExecutionList()) : m_OldNetBin;
    EXPECT_EQ(ReadAll(NetBin()), expected);
}

constexpr std::uint8_t kNetCheckAndCompileVe = 0;
constexpr std::uint8_t kNetCheckAndCompileVu = 1;
constexpr std::uint16_t kCpu = CEngInputsIcon::kRecordType;
constexpr std::uint16_t kIso = CTSM_7inputsIcon::kRecordType;

INSTANTIATE_TEST_SUITE_P(
    Compile, NetChannelCheck,
    testing::Values(
        // VE-10/20/80 engine board: switch bits 0x1, 0x2, 0x4 for channels A to C, none for D.
        ChannelCase{"CpuMilliampSwitchOn", kNetCheckAndCompileVe, kCpu, 0x0008, 0, 0, 0x0001, 0, {}},
        ChannelCase{"CpuThermocoupleOnChannelA", kNetCheckAndCompileVe, kCpu, 0x0010, 0, 0, 0x0006, 0, {}},
        ChannelCase{"CpuMilliampSwitchOff",
                    kNetCheckAndCompileVe, kCpu, 0x0008, 0, 0, 0x0006, 0,
                    {"Icon 'Cpu'  ( Engine Board Channel A ) : switch setting mismatch", kShouldBeOn, ""}},
        ChannelCase{"CpuVoltsSwitchOn",
                    kNetCheckAndCompileVe, kCpu, 0x4000, 0, 0, 0x0002, 0,
                    {"Icon 'Cpu'  ( Engine Board Channel B ) : switch setting mismatch", kShouldBeOff, ""}},
        ChannelCase{"CpuThermocoupleOnFixedGainChannel",
                    kNetCheckAndCompileVe, kCpu, 0x8010, 0, 0, 0x0004, 0,
                    {"Fixed Gain Cpu can never be a thermocouple", ""}},
        ChannelCase{"CpuChannelD",
                    kNetCheckAndCompileVe, kCpu, 0xC000, 0, 0, 0xFFFF, 0,
                    {"Channel D Cpu not available on VE-10/20/80 ", ""}},
        ChannelCase{"CpuChannelDHasNoSwitch",
                    kNetCheckAndCompileVe, kCpu, 0xC008, 0, 0, 0xFFFF, 0,
                    {"Icon 'Cpu'  ( Engine Board Channel D ) : switch setting mismatch", kShouldBeOn, ""}},
        ChannelCase{"Cpu30VoltRange",
                    kNetCheckAndCompileVe, kCpu, 0x2000, 0, 0, 0x0000, 0,
                    {"30V Range  Cpu not available on VE-10/20/80 ", ""}},
        // VU-Vaze: three switch bits per channel, channel c at bit 3c.
        ChannelCase{"MiniLowRange", kNetCheckAndCompileVu, kCpu, 0x0000, 0, 0, 0x0001, 0, {}},
        ChannelCase{"MiniHighRangeOnChannelB", kNetCheckAndCompileVu, kCpu, 0x6000, 0, 0, 0x0011, 0, {}},
        ChannelCase{"MiniMilliampSwitchedLow",
                    kNetCheckAndCompileVu, kCpu, 0x4008, 0, 0, 0x0008, 0,
                    {"Mini does not match its dip switch settings",
                     "-- It should be ON, OFF, ON (mA mode), but is currently ON, OFF, OFF (Vdc - LO mode)", ""}},
        ChannelCase{"MiniMilliampSwitchedHigh",
                    kNetCheckAndCompileVu, kCpu, 0x0008, 0, 0, 0x0002, 0,
                    {"Mini does not match its dip switch settings",
                     "-- It should be ON, OFF, ON (mA mode), but is currently OFF, ON, OFF (Vdc - HI mode)", ""}},
        ChannelCase{"MiniHighRangeSwitchesInvalid",
                    kNetCheckAndCompileVu, kCpu, 0xA000, 0, 0, 0x0E3F, 0,
                    {"Mini does not match its dip switch settings",
                     "-- It should be OFF, ON, OFF (Vdc - HI mode), but is currently **Invalid**", ""}},
        ChannelCase{"MiniThermocoupleOnChannelD",
                    kNetCheckAndCompileVu, kCpu, 0xC010, 0, 0, 0x0E00, 0,
                    {"Mini does not match its dip switch settings",
                     "-- It should be ON, OFF, OFF (Vdc - LO mode), but is currently **Invalid**", ""}},
        ChannelCase{"MiniMilliampSwitchedForMilliamps", kNetCheckAndCompileVu, kCpu, 0xC008, 0, 0, 0x0A00, 0, {}},
        // Isolated input module in slot 3: channels A-D three bits each from
        // the top of the status word, E-H one bit each (0x8 down to 0x1).
        ChannelCase{"IsolatedSlotNotFound",
                    kNetCheckAndCompileVe, kIso, 0x0000, 4, 0, 0, 0xA000,
                    {"Iso has an invalid board address 4", ""}},
        ChannelCase{"IsolatedSlotOutsideTheBus",
                    kNetCheckAndCompileVe, kIso, 0x0000, 200, 0, 0, 0xA000,
                    {"Iso has an invalid board address 200", ""}},
        ChannelCase{"IsolatedMilliampMatches", kNetCheckAndCompileVe, kIso, 0x0008, kModuleSlot, 0, 0, 0xA000, {}},
        ChannelCase{"IsolatedChannelBAmongOthers", kNetCheckAndCompileVe, kIso, 0x0108, kModuleSlot, 1, 0, 0x5400, {}},
        ChannelCase{"IsolatedLowSwitchedHigh",
                    kNetCheckAndCompileVe, kIso, 0x0000, kModuleSlot, 0, 0, 0x4000,
                    {"Icon 'Iso'  ( Module 3 Channel A ) : switch setting mismatch",
                     "-- It should be ON, OFF, OFF (Vdc - LO mode), but is currently OFF, ON, OFF (Vdc - HI mode)", ""}},
        ChannelCase{"IsolatedHighSwitchedMilliamp",
                    kNetCheckAndCompileVe, kIso, 0x0020, kModuleSlot, 2, 0, 0x0280,
                    {"Icon 'Iso'  ( Module 3 Channel C ) : switch setting mismatch",
                     "-- It should be OFF, ON, OFF (Vdc - HI mode), but is currently ON, OFF, ON (mA mode)", ""}},
        ChannelCase{"IsolatedMilliampSwitchedLow",
                    kNetCheckAndCompileVe, kIso, 0x0108, kModuleSlot, 3, 0, 0xB680,
                    {"Icon 'Iso'  ( Module 3 Channel D ) : switch setting mismatch",
                     "-- It should be ON, OFF, ON (mA mode), but is currently ON, OFF, OFF (Vdc - LO mode)", ""}},
        ChannelCase{"IsolatedChannelEOn",
                    kNetCheckAndCompileVe, kIso, 0x0000, kModuleSlot, 4, 0, 0x0008,
                    {"Icon 'Iso'  ( Module 3 Channel E ) : switch setting mismatch", kShouldBeOff, ""}},
        ChannelCase{"IsolatedChannelHOff",
                    kNetCheckAndCompileVe, kIso, 0x0008, kModuleSlot, 7, 0, 0xFFFE,
                    {"Icon 'Iso'  ( Module 3 Channel H ) : switch setting mismatch", kShouldBeOn, ""}},
        ChannelCase{"IsolatedHighRangeOnChannelF", kNetCheckAndCompileVe, kIso, 0x0020, kModuleSlot, 5, 0, 0xFFFB, {}}),
    [](const testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.label); });

// --- the upload check, asked once the channel checks passed

struct UploadCheckCase {
    const char* label;
    std::uint16_t switchWord;  // the VU-Vaze's dip switches
    Texts errors;
};

void PrintTo(const UploadCheckCase& c, std::ostream* os)
{
    *os << c.label;
}

class NetUploadCheck : public NetCheckAndCompileTest, public testing::WithParamInterface<UploadCheckCase> {};

// Channel C of a VE-10/20/80 board has a fixed gain, which a VU-Vaze cannot
// take: its input's upload check, asked with the connected logger's type,
// says so, and is asked only once the input's switches passed.
TEST_P(NetUploadCheck, AskedWithTheLoggerTypeOnlyOnceTheChannelChecksPassed)
{
    const UploadCheckCase& c = GetParam();
    m_Peer.WithModel([&c](loggersim::LoggerModel& m) { m.baseConfigWord = c.switchWord; });
    CSampleRateClockIcon& clock = RunnableNet(kNetCheckAndCompileVu);
    CEngInputsIcon& input = BoardInput(160, 100, 0x8000, kNetCheckAndCompileVe, "Mini");
    ASSERT_TRUE(input.IsFixedRange());
    SampleAndLog(clock, input);
    PutOldNetBin();

    EXPECT_FALSE(Compile(kNetCheckAndCompileVu, nullptr));
    EXPECT_EQ(m_Errors, c.errors);
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
}

INSTANTIATE_TEST_SUITE_P(
    Compile, NetUploadCheck,
    testing::Values(
        UploadCheckCase{"SwitchesMatch", 1 << 6, {"Fixed Gain Icon Mini not allowed on VU-Vaze", ""}},
        UploadCheckCase{"SwitchesDoNotMatch",
                        2 << 6,
                        {"Mini does not match its dip switch settings",
                         "-- It should be ON, OFF, OFF (Vdc - LO mode), but is currently OFF, ON, OFF (Vdc - HI mode)",
                         ""}}),
    [](const testing::TestParamInfo<UploadCheckCase>& info) { return std::string(info.param.label); });

// --- the image and the module configuration

TEST_F(NetCheckAndCompileTest, ImageWrittenWithThePollsModuleConfiguration)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.baseConfigWord = 0x0001;
        m.AddModule(kModuleSlot, kTbusIsolatedInput, kFirmware, 0x12345678, "Boiler inputs", 0xA000);
        m.AddModule(9, kTbusDigitalIo, kFirmware, 22, "Pumps", 0x1111);
    });
    CSampleRateClockIcon& clock = RunnableNet(0);
    auto& cpu = BoardInput(160, 100, 0x0008, 0, "Cpu");
    auto& iso = ModuleInput(160, 200, kModuleSlot, 0, 8, "Iso");
    CRamIcon& cpuMemory = SampleAndLog(clock, cpu);
    CRamIcon& isoMemory = SampleAndLog(clock, iso);
    // A CJC period set by the user survives the poll; the status comes from it.
    m_Global->SetModuleSettings(kModuleSlot, {6, kTbusIsolatedInput, 60, 0x0BAD});
    PutOldNetBin();

    ASSERT_TRUE(Compile(0, m_Uploader.get())) << testing::PrintToString(m_Errors);
    EXPECT_TRUE(m_Net.Doc().GetCheckErrors().empty());
    const std::vector<CDravexIcon*> list = m_Net.Doc().GetExecutionList();
    EXPECT_EQ(list, (std::vector<CDravexIcon*>{m_Global, &clock, &cpu, &iso, &cpuMemory, &isoMemory}));
    EXPECT_EQ(RequestCodes(), (std::vector<std::uint16_t>{TSM_BASECFG, TSM_TBENUM, TSM_TBTRAN}));

    // What the poll found, in the global icon.
    EXPECT_EQ(m_Global->GetPresentModuleMask(), (1u << kModuleSlot) | (1u << 9));
    EXPECT_EQ(m_Global->GetModuleSettings(kModuleSlot),
              (ModuleSettingsEntry{6, kTbusIsolatedInput, 60, 0xA000}));
    EXPECT_EQ(m_Global->GetModuleSettings(9), (ModuleSettingsEntry{6, kTbusDigitalIo, 0, 0}));
    EXPECT_EQ(m_Global->GetModuleRecord(kModuleSlot).Name().Bytes(), "Boiler inputs");
    EXPECT_EQ(m_Global->GetModuleRecord(kModuleSlot).SerialNumber(), 0x12345678u);
    EXPECT_EQ(m_Global->GetModuleRecord(9).Type(), kTbusDigitalIo);

    // The image on disk is the execution list's, with the marks and the trailer.
    const Bytes image = ReadAll(NetBin());
    EXPECT_EQ(image, CNetDoc::WriteNetImage(list));
    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
    ASSERT_EQ(contents.records.size(), list.size());
    EXPECT_TRUE(contents.trailerMatches);
    const auto typeWord = [&](std::size_t i) { return contents.records[i][4] << 8 | contents.records[i][5]; };
    EXPECT_EQ(typeWord(0), 0x5000 | CGlobalIcon::kRecordType);
    EXPECT_EQ(typeWord(1), CSampleRateClockIcon::kRecordType);
    EXPECT_EQ(typeWord(2), CEngInputsIcon::kRecordType);
    EXPECT_EQ(typeWord(3), CTSM_7inputsIcon::kRecordType);
    EXPECT_EQ(typeWord(5), 0x9000 | CRamIconBase::kRecordType);
    // The global record carries the mask and a module entry per present
    // slot: length, kind, CJC period and status, then the empty marker list.
    const auto global = contents.records[0];
    ASSERT_GE(global.size(), std::size_t{CGlobalIcon::kHeaderLength + 13});
    EXPECT_EQ(global[108], 0x02);
    EXPECT_EQ(global[109], 0x08);
    EXPECT_EQ(Bytes(global.begin() + CGlobalIcon::kHeaderLength, global.begin() + CGlobalIcon::kHeaderLength + 13),
              (Bytes{6, 0, 0, 60, 0xA0, 0x00, 6, 1, 0, 0, 0, 0, 0}));
    // The analog inputs keep their settings in the image.
    EXPECT_EQ(contents.records[2][70], 0x00);
    EXPECT_EQ(contents.records[2][71], 0x08);
    EXPECT_EQ(contents.records[3][70], kModuleSlot);

    // No web icon: the bundle holds the page list alone.
    EXPECT_EQ(m_Uploader->GetFileCount(), 1);
    EXPECT_EQ(m_Uploader->GetAddedSize(), 0u);

    // The next compile polls afresh: the module gone, its channel is refused
    // and the image of the last good compile stays.
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.modules.clear();
        m.moduleStatus.fill(0);
    });
    EXPECT_FALSE(Compile(0, m_Uploader.get()));
    EXPECT_EQ(m_Errors, (Texts{"Iso has an invalid board address 3", ""}));
    EXPECT_EQ(m_Global->GetPresentModuleMask(), 0);
    EXPECT_EQ(ReadAll(NetBin()), image);
}

TEST_F(NetCheckAndCompileTest, EachPowerManagementIconWarnsBeforeAVeUploadAndTheCompileGoesOn)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.baseConfigWord = 0x0001; });
    RunnableNet(0);
    auto& first = m_Net.Add<CPowerManagementIcon>(160, 100);
    auto& second = m_Net.Add<CPowerManagementIcon>(160, 200);
    m_MainWindow.take();

    ASSERT_TRUE(Compile(0, nullptr)) << testing::PrintToString(m_Errors);
    const Texts warning{CPowerManagementIcon::kUploadWarning};
    EXPECT_EQ(m_MainWindow.notices(), (Texts{warning[0], warning[0]}));
    // Wired to nothing, both are in the image.
    const std::vector<CDravexIcon*> list = m_Net.Doc().GetExecutionList();
    EXPECT_NE(std::find(list.begin(), list.end(), &first), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), &second), list.end());
    EXPECT_EQ(ReadAll(NetBin()), CNetDoc::WriteNetImage(list));
}

TEST_F(NetCheckAndCompileTest, APowerManagementIconGoesToAVuVazeWithoutAWarning)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.baseConfigWord = 1 | 1 << 3 | 1 << 6 | 1 << 9; });
    RunnableNet(1);
    m_Net.Add<CPowerManagementIcon>(160, 100);
    m_MainWindow.take();
    ASSERT_TRUE(Compile(1, nullptr)) << testing::PrintToString(m_Errors);
    EXPECT_TRUE(m_MainWindow.notices().empty());
}

TEST_F(NetCheckAndCompileTest, StartFolderRefusingTheImageKeepsTheOldOne)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.baseConfigWord = 0x0001; });
    CSampleRateClockIcon& clock = RunnableNet(0);
    SampleAndLog(clock, BoardInput(160, 100, 0x0008, 0, "Cpu"));
    PutOldNetBin();

    bool compiled = true;
    {
        UnwritableFolder locked(Start());
        ASSERT_TRUE(locked.IsHeld()) << kRootsRightsKept;
        compiled = Compile(0, nullptr);
    }
    EXPECT_FALSE(compiled);
    ASSERT_EQ(m_Errors.size(), 2u) << testing::PrintToString(m_Errors);
    EXPECT_EQ(m_Errors[0], "net.bin File Could Not be Opened");
    EXPECT_EQ(m_Errors[1].rfind("-- ", 0), 0u) << m_Errors[1];
    EXPECT_GT(m_Errors[1].size(), 3u);
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
    // Nothing half-written is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Start()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, Texts{"net.bin"});
}

// --- web pages and pictures

TEST_F(NetCheckAndCompileTest, WebPagesAndTheirPicturesGoIntoTheBundle)
{
    RunnableNet(0);
    auto& page = m_Net.Add<CWebIcon>(300, 10);
    const std::string pageText = "<WebPage><Image file=\"pic1.gif\"/></WebPage>";
    page.SetPageText(pageText);
    ASSERT_EQ(page.AddImage(Picture("pic1.gif", 100, 1)), 1);
    ASSERT_EQ(page.AddImage(Picture("pic2.jpg", 200, 2)), 1);
    page.SetPagePath(Picture("back.png", 50, 3));
    // Without page text an icon is emptied and gives nothing, not even its pictures.
    auto& blank = m_Net.Add<CWebIcon>(300, 100);
    blank.SetPageFileName("blank");
    blank.SetPagePath(Picture("unused.png", 30, 4));
    ASSERT_EQ(blank.AddImage(Picture("unused.gif", 40, 5)), 1);
    ASSERT_FALSE(blank.GetPageFileName().empty());

    ASSERT_TRUE(Compile(0, m_Uploader.get())) << testing::PrintToString(m_Errors);
    EXPECT_TRUE(UploadingNotices().empty());
    EXPECT_EQ(blank.GetPageFileName(), "");
    EXPECT_EQ(blank.GetPagePath(), "");
    EXPECT_EQ(page.GetPagePath(), Pictures() + "/back.png");

    EXPECT_EQ(m_Uploader->GetFileCount(), 5);  // page, two pictures, background, page list
    EXPECT_EQ(m_Uploader->GetAddedSize(), 350u);
    const Bytes bundle = ReadAll(Start() + "/web.bin");
    EXPECT_EQ(m_Uploader->GetImageLength(), bundle.size());
    const auto files = BundleFiles(bundle);
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].first, "/" + page.GetName().Bytes() + ".xml");
    EXPECT_EQ(files[0].second, Bytes(pageText.begin(), pageText.end()));
    EXPECT_EQ(files[1], (std::pair<std::string, Bytes>{"/pic1.gif", Pattern(100, 1)}));
    EXPECT_EQ(files[2], (std::pair<std::string, Bytes>{"/pic2.jpg", Pattern(200, 2)}));
    EXPECT_EQ(files[3], (std::pair<std::string, Bytes>{"/back.png", Pattern(50, 3)}));
    EXPECT_EQ(files[4].first, "/pagelist.xml");
    // The net image is written after the bundle.
    EXPECT_EQ(ReadAll(NetBin()), CNetDoc::WriteNetImage(m_Net.Doc().GetExecutionList()));
}

// The tail of the web icon's record in a net file or net image, the names
// of its page and background; empty when there is none.
std::string WebRecordTailIn(const Bytes& file)
{
    NetFileContents contents;
    std::string error;
    if (!ParseNetFile(file, contents, error))
        return {};
    for (const auto& record : contents.records)
        if (StoredRecordType(record) == CWebIcon::kRecordType && record.size() > CWebIcon::kHeaderLength)
            return std::string(record.begin() + CWebIcon::kHeaderLength, record.end());
    return {};
}

// A net saved with its page, opened again with the page there or without
// it (its folder renamed): the compile gives the logger the page and its
// picture, and the net image names them, only when the page is there; the
// save after the compile names them byte for byte as the save before it,
// so that the net opened with the page back shows it.
struct PageAtCompile {
    const char* label;
    bool pageThere;
};

class NetPageAtCompile : public NetCheckAndCompileTest, public testing::WithParamInterface<PageAtCompile> {};

TEST_P(NetPageAtCompile, TheNetSavedAfterTheCompileIsTheOneSavedBefore)
{
    const bool there = GetParam().pageThere;
    RunnableNet(0);
    auto& web = m_Net.Add<CWebIcon>(300, 10);
    web.SetName(LoggerText::FromLoggersOwnBytes("Kessel"));
    std::string page = "<?xml version=\"1.0\"?>\r\n<WebtallyPage>\r\n</WebtallyPage>\r\n";
    AppendChecksum(page);
    web.SetPageText(page);
    const std::string background = Picture("back.png", 50, 3);
    web.SetPagePath(background);
    const std::string netPath = m_root + "/nets/Anlage.nt2";
    const std::string pageFile = m_root + "/nets/Anlage/Kessel.xml";
    ASSERT_TRUE(m_Net.Doc().SaveNet(true, netPath));
    ASSERT_EQ(web.GetPageFileName(), pageFile);
    const std::string saved = WebRecordTailIn(ReadAll(netPath));
    ASSERT_EQ(saved, pageFile + '\0' + background + std::string(2, '\0'));
    if (!there)
        std::filesystem::rename(m_root + "/nets/Anlage", m_root + "/nets/Anlage-alt");
    std::string path = netPath;
    ASSERT_TRUE(m_Net.Doc().OpenNet(false, true, path));
    // Told by the opening, as the web icon's tests check.
    EXPECT_EQ(m_MainWindow.take().size(), there ? 0u : 1u);

    ASSERT_TRUE(Compile(0, m_Uploader.get())) << testing::PrintToString(m_Errors);
    using File = std::pair<std::string, Bytes>;
    std::vector<File> sent;
    if (there)
        sent = {File{"/Kessel.xml", Bytes(page.begin(), page.end())}, File{"/back.png", Pattern(50, 3)}};
    std::vector<File> files = BundleFiles(ReadAll(Start() + "/web.bin"));
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back().first, "/pagelist.xml");
    files.pop_back();
    EXPECT_EQ(files, sent);
    EXPECT_EQ(WebRecordTailIn(ReadAll(NetBin())), there ? saved : std::string(4, '\0'));

    ASSERT_TRUE(m_Net.Doc().SaveNet(true, netPath));
    EXPECT_EQ(WebRecordTailIn(ReadAll(netPath)), saved);
    if (!there) {
        std::filesystem::rename(m_root + "/nets/Anlage-alt", m_root + "/nets/Anlage");
        ASSERT_TRUE(m_Net.Doc().OpenNet(false, true, path));
    }
    const auto* reopened = dynamic_cast<const CWebIcon*>(m_Net.Doc().GetObjects().back().get());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetPageText(), page);
    EXPECT_EQ(reopened->GetPageFileName(), pageFile);
    EXPECT_TRUE(m_MainWindow.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Compile, NetPageAtCompile,
                         testing::Values(PageAtCompile{"PageThere", true}, PageAtCompile{"PageAway", false}),
                         [](const testing::TestParamInfo<PageAtCompile>& info) {
                             return std::string(info.param.label);
                         });

// A page the bundle refuses stops the compile, told once: by the bundle
// for its own limit and a staging file it cannot write, by the check for a
// page the logger would keep as a picture of a page before it.
TEST_F(NetCheckAndCompileTest, APageTheBundleHasNoRoomForIsToldOnceByTheBundle)
{
    RunnableNet(0);
    // 50 pages of 19 pictures each fill the bundle's 1000 files; the 51st
    // page finds no room, whichever page comes last.
    const std::string picture = Picture("dot.gif", 1);
    for (int i = 0; i < 51; ++i) {
        auto& page = m_Net.Add<CWebIcon>(300, 10 + 40 * i);
        page.SetPageText("<WebPage/>");
        for (int p = 0; p < 19; ++p)
            ASSERT_EQ(page.AddImage(picture), 1);
    }
    PutOldNetBin();
    m_MainWindow.take();
    EXPECT_FALSE(Compile(0, m_Uploader.get()));
    EXPECT_EQ(m_Errors, Texts{});
    EXPECT_EQ(m_MainWindow.noticeTexts(), Texts{"Only 1000 files allowed at one time"});
    EXPECT_EQ(m_Uploader->GetFileCount(), 0);
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
}

TEST_F(NetCheckAndCompileTest, APageThatCannotBeStagedIsToldOnceByTheBundle)
{
    ASSERT_TRUE(std::filesystem::exists("/dev/full")) << "/dev/full is missing: it stands for a full disk here";
    std::filesystem::create_directories(Start());
    std::filesystem::create_symlink("/dev/full", Start() + "/temp.bin");
    RunnableNet(0);
    auto& page = m_Net.Add<CWebIcon>(300, 10);
    page.SetPageText("<WebPage/>");
    PutOldNetBin();
    m_MainWindow.take();
    EXPECT_FALSE(Compile(0, m_Uploader.get()));
    EXPECT_EQ(m_Errors, Texts{});
    EXPECT_EQ(m_MainWindow.noticeTexts(), Texts{"temp.bin File Could Not be Written"});
    EXPECT_EQ(m_Uploader->GetFileCount(), 0);
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
}

// A picture the logger would keep as a page's file (its name, or "<name>"
// listed as "/<name>.xml", in either letter case) stops the compile with a
// check error naming the picture, its page and the page it would be kept
// as, whichever comes first and whether the page is its own; nothing goes
// into the bundle.
struct PictureAsPage {
    const char* label;
    const char* picture;     // a picture on the page of its web icon
    const char* pictureOn;   // that web icon
    bool asBackground;
    const char* page;        // the web icon whose page it would be kept as
    const char* listed;
};

void PrintTo(const PictureAsPage& c, std::ostream* os)
{
    *os << c.label;
}

class NetPictureAsPage : public NetCheckAndCompileTest, public testing::WithParamInterface<PictureAsPage> {};

TEST_P(NetPictureAsPage, IsACheckErrorNamingBothWebIcons)
{
    const PictureAsPage& c = GetParam();
    RunnableNet(0);
    std::map<std::string, CWebIcon*> pages;
    int y = 10;
    for (const char* name : {"Alpha", "Beta", "K\xC3\xBC" "che"}) {
        auto& web = m_Net.Add<CWebIcon>(300, y += 90);
        web.SetName(*LoggerText::FromUtf8(name));
        web.SetPageText("<WebPage/>");
        pages[name] = &web;
    }
    CWebIcon& holder = *pages.at(c.pictureOn);
    const std::string picture = Picture(c.picture, 10, 1);
    if (c.asBackground)
        holder.SetPagePath(picture);
    else
        ASSERT_EQ(holder.AddImage(picture), 1);
    PutOldNetBin();
    m_MainWindow.take();

    EXPECT_FALSE(Compile(0, m_Uploader.get()));
    EXPECT_EQ(m_Errors, (Texts{std::string("The picture ") + c.picture + " of the web icon " + c.pictureOn +
                                   " and the page of the web icon " + c.page +
                                   " would be one file on the logger, " + c.listed +
                                   ": it keeps one file per name, whatever its letter case. Rename the web icon or "
                                   "the picture.",
                               ""}));
    EXPECT_EQ(m_MainWindow.noticeTexts(), Texts{});
    EXPECT_EQ(m_Uploader->GetFileCount(), 0);
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
}

INSTANTIATE_TEST_SUITE_P(
    Compile, NetPictureAsPage,
    testing::Values(PictureAsPage{"BeforeThePage", "BETA.xml", "Alpha", false, "Beta", "/Beta.xml"},
                    PictureAsPage{"AfterThePage", "alpha", "Beta", false, "Alpha", "/Alpha.xml"},
                    PictureAsPage{"OfItsOwnPage", "ALPHA.XML", "Alpha", false, "Alpha", "/Alpha.xml"},
                    PictureAsPage{"ABackground", "alpha.xml", "Beta", true, "Alpha", "/Alpha.xml"},
                    PictureAsPage{"LetterCaseOfTheCodePage", "K\xC3\x9C" "CHE.xml", "Alpha", false,
                                  "K\xC3\xBC" "che", "/K\xC3\xBC" "che.xml"}),
    [](const testing::TestParamInfo<PictureAsPage>& info) { return std::string(info.param.label); });

// A picture whose name the logger cannot keep, or the page list cannot
// hold, stops the compile with a check error that names it and the
// character; nothing goes into the bundle.
struct RefusedPictureName {
    const char* label;
    const char* name;
    const char* named;
};

void PrintTo(const RefusedPictureName& c, std::ostream* os)
{
    *os << c.label;
}

class NetRefusedPictureName : public NetCheckAndCompileTest,
                              public testing::WithParamInterface<RefusedPictureName> {};

TEST_P(NetRefusedPictureName, StopsTheCompileWithACheckErrorThatNamesIt)
{
    const RefusedPictureName& c = GetParam();
    RunnableNet(0);
    auto& page = m_Net.Add<CWebIcon>(300, 10);
    page.SetPageText("<WebPage/>");
    ASSERT_EQ(page.AddImage(Picture(c.name, 10, 1)), 1);
    EXPECT_FALSE(Compile(0, m_Uploader.get()));
    // The message and its blank line.
    ASSERT_EQ(m_Errors.size(), 2u) << testing::PrintToString(m_Errors);
    EXPECT_EQ(m_Errors[1], "");
    EXPECT_EQ(m_Errors[0].rfind(std::string("The picture ") + c.name + " cannot be sent", 0), 0u) << m_Errors[0];
    EXPECT_NE(m_Errors[0].find(c.named), std::string::npos) << m_Errors[0];
    EXPECT_EQ(m_Uploader->GetFileCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Compile, NetRefusedPictureName,
    testing::Values(
        // A character the logger cannot keep.
        RefusedPictureName{"NotInTheCodePage", "K\xC3\xBChler \xE6\x97\xA5.gif",
                           "\xE2\x80\x9C\xE6\x97\xA5\xE2\x80\x9D (U+65E5)"},
        // Characters the page list, an XML text, cannot hold as they stand.
        RefusedPictureName{"Ampersand", "Kessel & Pumpe.gif", "\xE2\x80\x9C&\xE2\x80\x9D (U+0026)"},
        RefusedPictureName{"LessThan", "a<b.gif", "\xE2\x80\x9C<\xE2\x80\x9D (U+003C)"}),
    [](const testing::TestParamInfo<RefusedPictureName>& info) { return std::string(info.param.label); });

// Two pictures the logger would keep as one file (one name, whatever its
// letter case) are one picture only when their bytes are the same: others
// stop the compile with a check error naming both pictures and both pages,
// before anything goes into the bundle.
struct PicturePair {
    const char* label;
    std::string first;   // folder/name under the pictures, on the page Alpha
    std::string second;  // on the page Beta ("+" first: on Alpha too)
    bool sameBytes;
    bool secondAsBackground = false;
};

void PrintTo(const PicturePair& c, std::ostream* os)
{
    *os << c.label;
}

class NetWebPicturePair : public NetCheckAndCompileTest, public testing::WithParamInterface<PicturePair> {};

TEST_P(NetWebPicturePair, IsOneFileOnlyWhenItsBytesAreTheSame)
{
    const PicturePair& c = GetParam();
    RunnableNet(0);
    auto& alpha = m_Net.Add<CWebIcon>(300, 10);
    alpha.SetName(*LoggerText::FromUtf8("Alpha"));
    alpha.SetPageText("<WebPage/>");
    auto& beta = m_Net.Add<CWebIcon>(300, 100);
    beta.SetName(*LoggerText::FromUtf8("Beta"));
    beta.SetPageText("<WebPage/>");
    const bool onePage = c.second.front() == '+';
    const std::string secondName = onePage ? c.second.substr(1) : c.second;
    CWebIcon& secondPage = onePage ? alpha : beta;
    const std::string first = Picture(c.first, 100, 1);
    const std::string second = secondName == c.first ? first : Picture(secondName, 100, c.sameBytes ? 1 : 2);
    ASSERT_EQ(alpha.AddImage(first), 1);
    if (c.secondAsBackground)
        secondPage.SetPagePath(second);
    else
        ASSERT_EQ(secondPage.AddImage(second), 1);
    PutOldNetBin();
    m_MainWindow.take();

    const bool compiled = Compile(0, m_Uploader.get());
    if (c.sameBytes) {
        EXPECT_TRUE(compiled) << testing::PrintToString(m_Errors);
        EXPECT_EQ(m_Uploader->GetFileCount(), (onePage ? 1 : 2) + 2 + 1);
        return;
    }
    EXPECT_FALSE(compiled);
    const auto shown = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    EXPECT_EQ(m_Errors, (Texts{"The picture " + shown(first) + " of the web icon Alpha and the picture " +
                                   shown(second) + " of the web icon " + (onePage ? "Alpha" : "Beta") +
                                   " are different files that the logger would keep as one: it keeps one file per "
                                   "name, whatever its letter case. Rename one of them.",
                               ""}));
    EXPECT_EQ(m_MainWindow.noticeTexts(), Texts{});
    EXPECT_EQ(m_Uploader->GetFileCount(), 0);
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
}

INSTANTIATE_TEST_SUITE_P(
    Compile, NetWebPicturePair,
    testing::Values(PicturePair{"LetterCase", "Logo.png", "LOGO.png", false},
                    PicturePair{"LetterCaseOfTheCodePage", "K\xC3\xBC" "che.png", "K\xC3\x9C" "CHE.png", false},
                    // The Turkish dotless and dotted i are no case of i here.
                    PicturePair{"AsciiI", "pi.png", "PI.png", false},
                    PicturePair{"OneNameInTwoFolders", "a/Logo.png", "b/Logo.png", false},
                    PicturePair{"OnOnePage", "Logo.png", "+LOGO.png", false},
                    PicturePair{"ABackground", "Logo.png", "b/logo.PNG", false, true},
                    PicturePair{"SameBytesInTwoFolders", "a/Logo.png", "b/LOGO.png", true},
                    PicturePair{"OneFileOnBothPages", "Logo.png", "Logo.png", true}),
    [](const testing::TestParamInfo<PicturePair>& info) { return std::string(info.param.label); });

// A picture name longer than the logger keeps stops the compile, whether
// it is the file's name or the name the page gives it (a page saved with
// a copy cut short names its whole name): the logger would keep it cut
// and the page asks for it whole.
TEST_F(NetCheckAndCompileTest, APictureNameLongerThanTheLoggerKeepsIsACheckErrorNamingIt)
{
    const std::string longest = std::string(40, 'a') + ".png";  // 44 characters
    const std::string over = std::string(37, 'b') + "\xC3\xBC" "ber.gif";  // 45
    const std::string named = std::string(46, 'c') + ".jpg";            // 50
    const std::string background = std::string(48, 'd') + ".bmp";       // 52
    const auto told = [](const std::string& name, std::size_t chars) {
        return "The picture " + name + " of the web icon Alpha cannot be sent: The logger keeps at most 44 "
               "characters of a file name; this one holds " + std::to_string(chars) + ". Rename the picture.";
    };

    RunnableNet(0);
    auto& alpha = m_Net.Add<CWebIcon>(300, 10);
    alpha.SetName(*LoggerText::FromUtf8("Alpha"));
    PageControl image;
    image.style = "Image Control";
    image.type = CWebIcon::kImageControlType;
    image.settings = "<VALUES><Filename>" + named + "</Filename></VALUES>";
    PageSetup setup;
    std::string page = WritePageText({image}, setup);
    AppendChecksum(page);
    alpha.SetPageText(page);
    ASSERT_EQ(alpha.AddImage(Picture(longest, 10, 1)), 1);
    ASSERT_EQ(alpha.AddImage(Picture(over, 10, 2)), 1);
    // The copy of the named picture, cut as a page save used to cut it.
    ASSERT_EQ(alpha.AddImage(Picture(named.substr(0, 40) + ".jpg", 10, 3)), 1);
    alpha.SetPagePath(Picture(background, 10, 4));
    PutOldNetBin();
    m_MainWindow.take();

    EXPECT_FALSE(Compile(0, m_Uploader.get()));
    EXPECT_EQ(m_Errors, (Texts{told(named, 50), "", told(over, 45), "", told(background, 52), ""}));
    EXPECT_EQ(m_MainWindow.noticeTexts(), Texts{});
    EXPECT_EQ(m_Uploader->GetFileCount(), 0);
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);

    // Within the logger's 44 characters, each goes whole.
    alpha.SetPageText("<WebPage/>");
    alpha.ClearImages();
    ASSERT_EQ(alpha.AddImage(Picture(longest, 10, 1)), 1);
    alpha.SetPagePath({});
    ASSERT_TRUE(Compile(0, m_Uploader.get())) << testing::PrintToString(m_Errors);
    Texts names;
    for (const auto& [name, data] : BundleFiles(ReadAll(Start() + "/web.bin")))
        names.push_back(name);
    EXPECT_EQ(names, (Texts{"/Alpha.xml", "/" + longest, "/pagelist.xml"}));
}

enum class Background { None, Present, Missing, Folder, FolderNamedAsPicture };

struct PictureFailureCase {
    const char* label;
    std::vector<std::size_t> pictures;  // sizes; 0: a picture that is not there
    Background background;
    std::size_t backgroundSize;
    int failing;         // the picture the notice names; -1 the background
    std::string notice;  // "%s" stands for the path; empty: the compile goes through
};

void PrintTo(const PictureFailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class NetWebPicture : public NetCheckAndCompileTest, public testing::WithParamInterface<PictureFailureCase> {};

TEST_P(NetWebPicture, FailingPictureStopsTheCompileAndResetsTheBundle)
{
    const PictureFailureCase& c = GetParam();
    RunnableNet(0);
    auto& page = m_Net.Add<CWebIcon>(300, 10);
    page.SetPageText("<WebPage/>");
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
        const std::string name = "pic" + std::to_string(i) + ".gif";
        paths.push_back(c.pictures[i] ? Picture(name, c.pictures[i], static_cast<std::uint8_t>(i))
                                      : Pictures() + "/" + name);
        ASSERT_EQ(page.AddImage(paths.back()), 1);
    }
    std::string background;
    switch (c.background) {
    case Background::None:
        break;
    case Background::Present:
        background = Picture("back.png", c.backgroundSize, 9);
        break;
    case Background::Missing:
        background = Pictures() + "/back.png";
        break;
    case Background::Folder:
        std::filesystem::create_directories(Pictures());
        background = Pictures() + "/";
        break;
    case Background::FolderNamedAsPicture:
        background = Pictures() + "/back.png";
        std::filesystem::create_directories(background);
        break;
    }
    page.SetPagePath(background);
    PutOldNetBin();

    const bool compiled = Compile(0, m_Uploader.get());
    if (c.notice.empty()) {
        EXPECT_TRUE(compiled) << testing::PrintToString(m_Errors);
        EXPECT_TRUE(UploadingNotices().empty());
        std::size_t total = c.backgroundSize;
        for (std::size_t size : c.pictures)
            total += size;
        EXPECT_EQ(m_Uploader->GetAddedSize(), total);
        EXPECT_EQ(m_Uploader->GetFileCount(), static_cast<int>(c.pictures.size() + (background.empty() ? 0 : 1) + 2));
        EXPECT_NE(ReadAll(NetBin()), m_OldNetBin);
        return;
    }
    std::string notice = c.notice;
    if (const auto at = notice.find("%s"); at != std::string::npos)
        notice.replace(at, 2, c.failing < 0 ? background : paths[static_cast<std::size_t>(c.failing)]);
    EXPECT_FALSE(compiled);
    EXPECT_EQ(m_Errors, Texts{});
    EXPECT_EQ(UploadingNotices(), Texts{notice});
    EXPECT_EQ(m_Uploader->GetFileCount(), 0);
    EXPECT_EQ(m_Uploader->GetImageLength(), 0u);
    EXPECT_EQ(ReadAll(NetBin()), m_OldNetBin);
}

constexpr std::size_t kHalfLimit = 0xC0000;
const std::string kSpaceNotice = "Maximum total image space (600 K) exceeded: aborting upload";

INSTANTIATE_TEST_SUITE_P(
    Compile, NetWebPicture,
    testing::Values(
        PictureFailureCase{"MissingPicture", {120, 0, 80}, Background::None, 0, 1, "Could not find image %s"},
        PictureFailureCase{"MissingBackground", {120}, Background::Missing, 0, -1, "Could not find image %s"},
        PictureFailureCase{"BackgroundWithoutFileName", {120}, Background::Folder, 0, -1, "Cannot send %s to VFS\n"},
        // A folder cannot be read as a picture: it is told as one not found.
        PictureFailureCase{"BackgroundIsAFolder", {120}, Background::FolderNamedAsPicture, 0, -1,
                           "Could not find image %s"},
        PictureFailureCase{"JustBelowTheSpaceLimit", {kHalfLimit, kHalfLimit - 2}, Background::Present, 1, 0, ""},
        PictureFailureCase{"PicturesReachTheSpaceLimit", {kHalfLimit, kHalfLimit}, Background::None, 0, 1,
                           kSpaceNotice},
        PictureFailureCase{"BackgroundReachesTheSpaceLimit", {kHalfLimit}, Background::Present, kHalfLimit, -1,
                           kSpaceNotice},
        PictureFailureCase{"OnePictureOverTheSpaceLimit", {0x180000}, Background::None, 0, 0, kSpaceNotice}),
    [](const testing::TestParamInfo<PictureFailureCase>& info) { return std::string(info.param.label); });

}  // namespace
