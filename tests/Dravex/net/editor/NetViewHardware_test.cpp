// The net view's hardware query: the board's fixed channel sequence, the
// VU-Vaze's DIP switches and the isolated module's input switches as rules,
// then the query itself without a logger and against the logger peer, whose
// module-bus poll builds the net.

#include "EngInputsIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "HardwareKinds.h"
#include "LogicIcons.h"
#include "NetViewTestSupport.h"
#include "ParoIcon.h"
#include "Tsim2Icons.h"
#include "Tsim7InputsIcon.h"
#include "WirelessIcon.h"

#include "CommsThreadTestSupport.h"
#include "EventWait.h"
#include "PeerConnection.h"

#include "LoggerSession.h"
#include "TbusEnumerator.h"
#include "TbusModuleRecord.h"

#include "loggersim/DemoLogger.h"
#include "loggersim/LoggerPeer.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

using viewtest::NetViewTest;

constexpr std::array<std::uint8_t, 3> kFirmware{1, 4, 0};

TEST(HardwareKinds, BoardSequenceGivesEachOutputItsChannel)
{
    std::vector<std::pair<int, int>> sequence;
    int channel = 99;
    for (int kind = hw::NextBoardKind(hw::kBoardModule, hw::kNone, channel); kind != hw::kNone;
         kind = hw::NextBoardKind(hw::kBoardModule, kind, channel))
        sequence.emplace_back(kind, channel);
    const std::vector<std::pair<int, int>> expected{
        {hw::kGlobal, 0}, {hw::kSupplyVoltage, 0},  {hw::kColdJunction, 0},   {hw::kFiveVolt, 6},
        {hw::kLed, 2},    {hw::kLed, 3},            {hw::kRelay, 0},          {hw::kRelay, 1},
        {hw::kDigitalOutput, 4}, {hw::kDigitalOutput, 5}, {hw::kDac, 0}, {hw::kDac, 4}};
    EXPECT_EQ(sequence, expected);

    // The digital inputs run from the channel they start at to 3; a module
    // has only its cold junction.
    channel = 0;
    int inputs = 1;
    for (int kind = hw::kDigitalInput; (kind = hw::NextBoardKind(hw::kBoardModule, kind, channel)) != hw::kNone;)
        ++inputs;
    EXPECT_EQ(inputs, 4);
    EXPECT_EQ(hw::NextBoardKind(5, hw::kNone, channel), hw::kColdJunction);
    EXPECT_EQ(hw::NextBoardKind(5, hw::kColdJunction, channel), hw::kNone);
    EXPECT_EQ(hw::NextBoardKind(hw::kBoardModule, hw::kPressureSensor, channel), hw::kNone);
}

TEST(HardwareKinds, VuVazeSwitchesGiveKindsOrRefusals)
{
    struct Row {
        int index;
        int code;
        int kind;
        std::string refusal;
    };
    const Row rows[] = {
        {0, 1, hw::kVdcLow, ""},
        {1, 2, hw::kVdcHigh, ""},
        {2, 5, hw::kMilliamp, ""},
        {3, 1, hw::kVdcLow, ""},
        {0, 0, hw::kNone, "Invalid DIP switch setting on Analog Channel A"},
        {3, 5, hw::kNone, "Invalid DIP switch setting on Analog Channel D. mA Not Supported"},
        {3, 2, hw::kNone, "Invalid DIP switch setting on Analog Channel D. VDC Hi Not Supported"},
        {1, 7, hw::kNone, "Invalid DIP switch setting on Analog Channel B. "},
    };
    for (const Row& row : rows) {
        // The other channels' switches are set to something valid and must not matter.
        std::uint16_t word = 0x0249;
        word = static_cast<std::uint16_t>((word & ~(7 << (3 * row.index))) | row.code << (3 * row.index));
        std::string refusal;
        EXPECT_EQ(hw::VuVazeChannelKind(row.index, word, refusal), row.kind) << row.index << "/" << row.code;
        EXPECT_EQ(refusal, row.refusal);
    }
}

TEST(HardwareKinds, IsolatedModuleSwitchesGiveKinds)
{
    // A: code 2, B: code 3 (invalid), C: 4, D: 5; E and G clear, F and H set.
    const std::uint16_t status = 0x4000 | 3 << 10 | 4 << 7 | 5 << 4 | 0x5;
    const int expected[] = {hw::kModuleVdcHigh, hw::kNone,          hw::kModuleVdcLow, hw::kModuleMilliamp,
                            hw::kModuleVdcLow,  hw::kModuleMilliamp, hw::kModuleVdcLow, hw::kModuleMilliamp};
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(hw::Tsim7ChannelKind(status, channel), expected[channel]) << channel;
}

// --- the query without a logger

class NetViewQuery : public NetViewTest {
protected:
    void SetUp() override
    {
        NetViewTest::SetUp();
        m_Doc->SetLoggerSession(&m_Session);
        m_Doc->SetModulePollMaker(MakeTbusEnumerator);
    }

    CLoggerSession m_Session;
    plat::ui::MessageBoxRecorder m_Boxes;
};

TEST_F(NetViewQuery, WithoutConnectionLeavesOnlyTheGlobalIcon)
{
    Add<CGlobalIcon>(300, 300);
    Add<CAndIcon>(100, 100);
    m_Doc->setModified(false);

    EXPECT_FALSE(m_View->handlesCommand(CNetView::ID_QUERY_CONFIG)) << "the menu item needs a logger";
    EXPECT_TRUE(m_View->onCommand(CNetView::ID_FILE_NEW));

    const auto boxes = m_Boxes.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Logger Connection Error");
    EXPECT_EQ(boxes[0].text, "Please connect to the logger prior to polling for hardware");
    ASSERT_EQ(m_Doc->GetObjectCount(), 1);
    const auto* global = dynamic_cast<const CGlobalIcon*>(m_Doc->GetObjects().front().get());
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetPosition().TopLeft(), CNetView::ColumnIconRect(1).TopLeft());
    EXPECT_FALSE(global->IsDeletable());
    EXPECT_EQ(m_Doc->pathName(), "ProgramNet");
}

TEST_F(NetViewQuery, CancelledSaveQuestionKeepsTheNet)
{
    Add<CGlobalIcon>(300, 300);
    Add<CAndIcon>(100, 100);
    m_Doc->setModified(true);
    m_Boxes.scriptAnswer(plat::ui::Answer::Cancel);

    m_View->onCommand(CNetView::ID_FILE_NEW);

    ASSERT_EQ(m_Boxes.boxes().size(), 1u) << "only the question";
    EXPECT_EQ(m_Doc->GetObjectCount(), 2);
    EXPECT_TRUE(m_Doc->isModified());
}

TEST_F(NetViewQuery, MenuItemFollowsTheConnection)
{
    m_Session.SetConnected(true);
    EXPECT_TRUE(m_View->handlesCommand(CNetView::ID_QUERY_CONFIG));
    m_Session.SetConnected(false);
    EXPECT_FALSE(m_View->handlesCommand(CNetView::ID_QUERY_CONFIG));
    // New (Ctrl+N) has no such test: it tells the user instead.
    EXPECT_TRUE(m_View->handlesCommand(CNetView::ID_FILE_NEW));
}

// --- the query against the logger peer

class NetViewPoll : public NetViewTest {
protected:
    void SetUp() override
    {
        NetViewTest::SetUp();
        ASSERT_TRUE(m_Peer.ListenTcp());
        ASSERT_NO_FATAL_FAILURE(peertest::ConnectToPeer(m_Peer, m_Clock));
        m_Doc->SetLoggerSession(&m_Session);
        m_Doc->SetModulePollMaker(MakeTbusEnumerator);
        m_Session.SetConnected(true);
    }

    // Pumps the GUI thread until the box count reaches count.
    bool WaitForBoxes(std::size_t count)
    {
        return processEventsUntil([&] { return m_Boxes.boxes().size() >= count; }, std::chrono::seconds(60));
    }
    // Pumps the GUI thread until the poll's answer has built a net of count
    // icons (the build runs in one go once the poll ends).
    bool WaitForIcons(int count)
    {
        return processEventsUntil([&] { return m_Doc->GetObjectCount() == count; }, std::chrono::seconds(60));
    }

    // The board's analog inputs as (picture, channel), in net order.
    std::vector<std::pair<int, int>> BoardInputs() const
    {
        std::vector<std::pair<int, int>> found;
        for (const auto& object : m_Doc->GetObjects())
            if (const auto* input = dynamic_cast<const CEngInputsIcon*>(object.get()))
                found.emplace_back(input->GetDisplayTypeId(), input->GetChannel());
        return found;
    }
    std::vector<int> DigitalInputs() const
    {
        std::vector<int> found;
        for (const auto& object : m_Doc->GetObjects())
            if (const auto* input = dynamic_cast<const CGpdiIcon*>(object.get()))
                found.push_back(input->GetChannel());
        return found;
    }

    // The analog module's channel icons at address: (channel byte, picture), in net order.
    std::vector<std::pair<int, int>> ModuleInputs(int address) const
    {
        std::vector<std::pair<int, int>> found;
        for (const auto& object : m_Doc->GetObjects())
            if (const auto* input = dynamic_cast<const CTSM_7inputsIcon*>(object.get());
                input && input->GetModuleAddress() == address)
                found.emplace_back(input->GetChannel(), input->GetDisplayTypeId());
        return found;
    }
    template <typename Icon>
    int CountOf() const
    {
        int count = 0;
        for (const auto& object : m_Doc->GetObjects())
            count += dynamic_cast<const Icon*>(object.get()) ? 1 : 0;
        return count;
    }

    // The names of the icons along the top row, left to right.
    std::vector<std::string> TopRow() const
    {
        std::vector<std::pair<int, std::string>> found;
        for (const auto& object : m_Doc->GetObjects())
            if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get());
                icon && icon->GetRecord().y == CNetView::RowIconRect(0).top)
                found.emplace_back(icon->GetRecord().x, icon->GetName().Bytes());
        std::sort(found.begin(), found.end());
        std::vector<std::string> names;
        for (const auto& [x, name] : found)
            names.push_back(name);
        return names;
    }
    int Named(const std::string& name) const
    {
        int count = 0;
        for (const auto& object : m_Doc->GetObjects())
            if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get()); icon && icon->GetName().Bytes() == name)
                ++count;
        return count;
    }

    std::vector<const CGlobalIcon*> GlobalIcons() const
    {
        std::vector<const CGlobalIcon*> found;
        for (const auto& object : m_Doc->GetObjects())
            if (const auto* global = dynamic_cast<const CGlobalIcon*>(object.get()))
                found.push_back(global);
        return found;
    }

    loggersim::LoggerPeer m_Peer;
    commstest::ComweaveInstance m_Comweave;
    CLoggerSession m_Session;
    plat::ui::MessageBoxRecorder m_Boxes;
};

// The Modbus register list, the global icon, the board's seven inputs,
// supply, cold junction and nine outputs, the pressure sensor, the analog
// module's cold junction and seven inputs, the digital module's 22 channels.
constexpr int kVeNetIcons = 1 + 1 + 7 + 2 + 9 + 1 + 8 + 22;

TEST_F(NetViewPoll, VeLoggerBuildsBoardAndModulesAndNamesABadSwitch)
{
    // An isolated input module whose channel B switch is set to nothing
    // valid, and a digital I/O module.
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.baseConfigWord = 0x0001;
        m.AddModule(3, kTbusIsolatedInput, kFirmware, 0x1234, "Boiler inputs", 0x4000 | 3 << 10 | 4 << 7 | 5 << 4 | 0x5);
        m.AddModule(5, kTbusDigitalIo, kFirmware, 22, "Pumps");
    });
    // As the connection took it from configuration item 2: a logger with a module bus.
    m_Session.SetHardwareOption(257);
    Add<CAndIcon>(100, 100);
    m_Doc->setModified(false);

    m_View->onCommand(CNetView::ID_QUERY_CONFIG);
    ASSERT_TRUE(WaitForBoxes(1));

    const auto boxes = m_Boxes.boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the refusal alone: every other channel has its icon";
    EXPECT_EQ(boxes[0].title, "TSIM-7 Error");
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Invalid TSIM-7 Switch Setting, input icon will not be created:     \n  Address = 3\n  Channel = B");

    const auto globals = GlobalIcons();
    ASSERT_EQ(m_Doc->GetObjectCount(), kVeNetIcons)
        << "the old net is gone; the Modbus register list, the global icon, the board's seven inputs, supply, cold "
           "junction and nine outputs, the pressure sensor, the analog module's cold junction and seven inputs, the "
           "digital module's 22 channels";
    // The board's outputs, then the digital module's.
    EXPECT_EQ(TopRow(), (std::vector<std::string>{"CPU +5V Reg. Out", "CPU LED_A", "CPU LED_B", "CPU Relay RO_A",
                                                  "CPU Relay RO_B", "CPU Digital Out DO_A", "CPU Digital Out DO_B",
                                                  "CPU Analog Out AO_A", "CPU Analog Out AO_B", "TSIM2_5S Freq/DO",
                                                  "TSIM2_5T Freq/DO", "TSIM2_5U Freq/DO", "TSIM2_5 5V Out"}));
    EXPECT_EQ(Named("Supply Voltage"), 1);
    EXPECT_EQ(Named("CPU CJC Temperature"), 1);
    EXPECT_EQ(Named("Power Management"), 0) << "a VE net has none until its low-power mode asks";
    // A Vdc high, B refused, C Vdc low, D mA; E and G Vdc low, F and H mA.
    EXPECT_EQ(ModuleInputs(3), (std::vector<std::pair<int, int>>{
                                   {255, 403}, {0, 410}, {2, 409}, {3, 408}, {4, 409}, {5, 408}, {6, 409}, {7, 408}}));
    EXPECT_EQ(CountOf<CTSIM2EventCountTTLIcon>(), 16);
    EXPECT_EQ(CountOf<CTSIM2FreqInIcon>(), 2);
    EXPECT_EQ(CountOf<CTSIM2FreqOutIcon>(), 3);
    EXPECT_EQ(CountOf<CTSIM25VoltIcon>(), 1);
    EXPECT_EQ(CountOf<CParoIcon>(), 1);
    // Switch 1 on: channel A measures mA; B a thermocouple, C (fixed gain) volts.
    EXPECT_EQ(BoardInputs(), (std::vector<std::pair<int, int>>{{406, 0}, {407, 1}, {405, 2}}));
    EXPECT_EQ(DigitalInputs(), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0]->GetPosition().TopLeft(), CNetView::ColumnIconRect(3).TopLeft())
        << "after the Modbus client's and pressure sensor's rows";
    EXPECT_EQ(globals[0]->GetPresentModuleMask(), 1u << 3 | 1u << 5) << "the poll's modules are kept in the net";
    EXPECT_FALSE(m_Doc->isModified());
    EXPECT_EQ(m_Doc->pathName(), "ProgramNet");

    // A second query builds the same net again, not a second one beside it.
    m_Boxes.clear();
    m_View->onCommand(CNetView::ID_QUERY_CONFIG);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(GlobalIcons().size(), 1u);
    EXPECT_EQ(m_Doc->GetObjectCount(), kVeNetIcons);
}

TEST_F(NetViewPoll, TheDemoLoggersModulesAreQueriedWithoutARefusal)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { loggersim::SetUpDemoLogger(m, 1718100000); });
    m_Session.SetHardwareOption(loggersim::DemoIdentity::kModelWord);

    // The board's 21 icons with the Modbus register list and the pressure
    // sensor, the analog module's cold junction and eight inputs, the
    // digital module's 22 channels.
    m_View->onCommand(CNetView::ID_QUERY_CONFIG);
    ASSERT_TRUE(WaitForIcons(21 + 9 + 22));
    EXPECT_TRUE(m_Boxes.boxes().empty()) << m_Boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(ModuleInputs(loggersim::DemoModules::kInputSlot).size(), 9u);
    const auto globals = GlobalIcons();
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0]->GetPresentModuleMask(),
              1u << loggersim::DemoModules::kInputSlot | 1u << loggersim::DemoModules::kDigitalSlot);
}

TEST_F(NetViewPoll, VuVazeBuildsItsFourAnalogInputsFromTheDipSwitches)
{
    // A Vdc low, B Vdc high, C mA, D Vdc low.
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.baseConfigWord = 1 | 2 << 3 | 5 << 6 | 1 << 9; });
    m_Session.SetLoggerType(1);

    // Power management, the Modbus client, the pressure sensor, the global
    // icon, supply, cold junction, DI_A, four analog inputs, six outputs.
    m_View->onCommand(CNetView::ID_QUERY_CONFIG);
    ASSERT_TRUE(WaitForIcons(17));
    EXPECT_TRUE(m_Boxes.boxes().empty()) << m_Boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(Named("Power Management"), 1) << "asked for twice, made once";
    EXPECT_EQ(Named("Supply Voltage"), 1);
    EXPECT_EQ(Named("CPU CJC Temperature"), 1);
    EXPECT_EQ(TopRow(), (std::vector<std::string>{"CPU LED_A", "CPU LED_B", "CPU Relay RO_A", "CPU Relay RO_B",
                                                  "CPU Digital Out DO_A", "CPU Digital Out DO_B"}));
    EXPECT_EQ(BoardInputs(), (std::vector<std::pair<int, int>>{{405, 0}, {404, 1}, {406, 2}, {405, 3}}));
    EXPECT_EQ(DigitalInputs(), std::vector<int>{0}) << "a VU-Vaze has DI_A alone";
    for (const auto& object : m_Doc->GetObjects()) {
        if (const auto* input = dynamic_cast<const CEngInputsIcon*>(object.get())) {
            EXPECT_FALSE(input->IsFixedRange()) << input->GetName().Bytes();
        }
    }
}

TEST_F(NetViewPoll, VuVazeWithABadDipSwitchStopsTheBuildThere)
{
    // Channels A and B valid, C switched off altogether.
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.baseConfigWord = 1 | 2 << 3 | 0 << 6 | 1 << 9; });
    m_Session.SetLoggerType(1);

    m_View->onCommand(CNetView::ID_QUERY_CONFIG);
    ASSERT_TRUE(WaitForBoxes(1));
    // No more boxes follow: the build ended at the refusal.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();

    const auto boxes = m_Boxes.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid DIP switch setting on Analog Channel C");
    const auto globals = GlobalIcons();
    ASSERT_EQ(globals.size(), 1u) << "the icons made before the refusal stay";
    EXPECT_NE(globals[0]->GetFlags() & CGlobalIcon::kLowPower, 0) << "a VU-Vaze runs in low power";
}

TEST_F(NetViewPoll, AWirelessModuleGetsFourIconsOfItsAddressAndAModuleToReflashNone)
{
    // A TSIM-3 at address 4, and an analog module at 6 that needs its
    // firmware reloaded: it answers FF FF FF and has no switches to read.
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.baseConfigWord = 0x0007;
        m.AddModule(4, kTbusWireless, kFirmware, 77, "Yard");
        m.AddModule(6, kTbusIsolatedInput, {0xFF, 0xFF, 0xFF}, 78, "Blank", 0x4924);
    });
    m_Session.SetHardwareOption(257);

    // The board's 21 icons and the wireless module's four; none for the
    // module that needs its firmware.
    m_View->onCommand(CNetView::ID_QUERY_CONFIG);
    ASSERT_TRUE(WaitForIcons(21 + 4));
    EXPECT_TRUE(m_Boxes.boxes().empty()) << m_Boxes.boxes()[0].text.toStdString();
    std::vector<int> addresses;
    for (const auto& object : m_Doc->GetObjects())
        if (const auto* wireless = dynamic_cast<const CWirelessIcon*>(object.get())) {
            addresses.push_back(wireless->GetAddress());
            EXPECT_FALSE(wireless->IsDeletable());
        }
    EXPECT_EQ(addresses, (std::vector<int>{4, 4, 4, 4}));
    EXPECT_TRUE(ModuleInputs(6).empty());

    // The same module again gets no second set.
    m_View->SetCurrentChannel(0);
    m_View->CreateWirelessIcons(4);
    EXPECT_EQ(CountOf<CWirelessIcon>(), 4);
}

}  // namespace
