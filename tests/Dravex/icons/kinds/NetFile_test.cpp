// The .nt2 file: records back to back with the CRC-32 trailer, saved from
// a net of real icons and opened into icons of their kinds with their wires,
// byte for byte against a golden file; damaged files refused or reported,
// and a failed save that keeps the old net.

#include "AllIconKinds.h"
#include "BattIcon.h"
#include "ConstIcon.h"
#include "DataBufferIcon.h"
#include "EngInputsIcon.h"
#include "FileBytes.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "NetFile.h"
#include "ProbeIcon.h"
#include "RamIcon.h"
#include "SampleRateClockIcon.h"
#include "ScratchPadIcon.h"
#include "StoredRecordBuilder.h"
#include "TestPaths.h"
#include "TnoteIcon.h"
#include "WarningIcon.h"
#include "WebIcon.h"

#include "Crc32.h"
#include "IconNumberAllocator.h"
#include "MainWindowStandIn.h"
#include "ScopedLocale.h"
#include "ShellTestFolders.h"

#include "plat/ErrorText.h"

#include <filesystem>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <fstream>
#include <iterator>

namespace {

using recordtest::Bytes;

using testfiles::ReadFile;

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A record of the common header alone (type 300, which no kind reads).
Bytes PlainRecord(std::uint16_t id, std::uint16_t type = 300)
{
    recordtest::StoredRecord r;
    r.id = id;
    r.typeWord = type;
    r.name = "Plain";
    return recordtest::Build(r);
}

TEST(NetFile, RecordsAreSplitAndTheTrailerChecked)
{
    const Bytes file = BuildNetFile({PlainRecord(1), PlainRecord(2)});
    ASSERT_EQ(file.size(), 70u + 70u + 4u);
    const std::uint32_t crc = ComputeCrc32(file.data(), 140);
    EXPECT_EQ(Bytes(file.end() - 4, file.end()),
              (Bytes{std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8), std::uint8_t(crc)}));

    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(file, contents, error));
    EXPECT_EQ(contents.records.size(), 2u);
    EXPECT_TRUE(contents.hasTrailer);
    EXPECT_TRUE(contents.trailerMatches);

    Bytes damaged = file;
    damaged[30] ^= 0x01;
    ASSERT_TRUE(ParseNetFile(damaged, contents, error));
    EXPECT_FALSE(contents.trailerMatches) << "a changed byte shows in the check value";

    struct Case {
        const char* what;
        std::uint16_t length;
    };
    for (const Case& c : {Case{"shorter than the header", 68}, Case{"odd", 71}, Case{"past the end", 200}}) {
        Bytes bad = file;
        bad[70] = static_cast<std::uint8_t>(c.length >> 8);
        bad[71] = static_cast<std::uint8_t>(c.length);
        error.clear();
        EXPECT_FALSE(ParseNetFile(bad, contents, error)) << c.what;
        EXPECT_NE(error.find("byte 70"), std::string::npos) << c.what << ": " << error;
    }

    // Fewer than 70 bytes: no records; a stray tail is counted, not read.
    ASSERT_TRUE(ParseNetFile(Bytes(10, 0), contents, error));
    EXPECT_TRUE(contents.records.empty());
    EXPECT_EQ(contents.strayBytes, 10u);
}

class NetFileDocTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        std::filesystem::create_directories(m_root + "/nets");
    }
    std::string Path(const std::string& name) const { return m_root + "/nets/" + name; }

    // Global settings, a clock driving an AND gate whose second input is
    // the clock too, and a NOT gate after the AND.
    void BuildNet(nettest::IconNet& net)
    {
        // Icon numbers from 1, whatever ran before.
        CIconNumberAllocator::UpdateIconNumberMax({});
        auto& global = net.Add<CGlobalIcon>(10, 10, 0);
        global.SetName(LoggerText::FromLoggersOwnBytes("Boiler room"));
        auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
        auto& gate = net.Add<CAndIcon>(160, 100);
        auto& inverter = net.Add<CNotIcon>(260, 100);
        auto& slow = net.Add<CSampleRateClockIcon>(360, 100);
        nettest::Wire(clock, 0, gate, CDravexIcon::kEnableIndex);
        nettest::Wire(clock, 0, gate, 0);
        nettest::Wire(clock, 0, gate, 1);
        nettest::Wire(gate, 0, inverter, 0);
        // The alarm sets a second clock's alternate rate: every connector
        // is wired and the net passes its check.
        nettest::Wire(inverter, 0, slow, 0);
        inverter.SetName(LoggerText::FromLoggersOwnBytes("Alarm off"));
    }

    // The example net that the demo opens: the net above, and the board's
    // supply voltage sampled by the clock, with probe points on it and on the
    // alarm for live trending.
    void BuildExampleNet(nettest::IconNet& net)
    {
        BuildNet(net);
        auto& clock = dynamic_cast<CDravexIcon&>(*net.Doc().GetObjects()[1]);
        auto& inverter = dynamic_cast<CDravexIcon&>(*net.Doc().GetObjects()[3]);
        auto& supply = net.Add<CBattIcon>(60, 200);
        auto& supplyProbe = net.Add<CProbeIcon>(160, 200);
        auto& alarmProbe = net.Add<CProbeIcon>(260, 200);
        nettest::Wire(clock, 0, supply, CDravexIcon::kTriggerIndex);
        nettest::Wire(supply, 0, supplyProbe, 0);
        nettest::Wire(inverter, 0, alarmProbe, 0);
        supplyProbe.SetName(LoggerText::FromLoggersOwnBytes("Supply"));
        alarmProbe.SetName(LoggerText::FromLoggersOwnBytes("Alarm"));
    }

    FakeMainWindow m_Notices;
};

TEST_F(NetFileDocTest, ASavedNetOpensWithItsIconsAndWiresAndSavesAgainUnchanged)
{
    Bytes saved;
    {
        nettest::IconNet net{AllIconKinds()};
        BuildNet(net);
        ASSERT_TRUE(net.Doc().SaveNet(true, Path("room.nt2")));
        EXPECT_FALSE(net.Doc().isModified());
        saved = ReadFile(Path("room.nt2"));
    }
    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(saved, contents, error));
    ASSERT_EQ(contents.records.size(), 5u);
    EXPECT_TRUE(contents.trailerMatches);
    EXPECT_EQ(contents.records[0][5], CGlobalIcon::kRecordType) << "the global icon's record comes first";

    nettest::IconNet again{AllIconKinds()};
    std::string path = Path("room.nt2");
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    ASSERT_EQ(again.Doc().GetObjectCount(), 5);
    auto* clock = dynamic_cast<CSampleRateClockIcon*>(again.Doc().GetObjects()[1].get());
    auto* gate = dynamic_cast<CAndIcon*>(again.Doc().GetObjects()[2].get());
    auto* inverter = dynamic_cast<CNotIcon*>(again.Doc().GetObjects()[3].get());
    ASSERT_TRUE(clock && gate && inverter);
    EXPECT_EQ(inverter->GetName().Bytes(), "Alarm off");
    EXPECT_EQ(gate->GetRecord().enable.sourceId, clock->GetId());
    EXPECT_EQ(gate->GetRecord().inputs[0].sourceId, clock->GetId());
    EXPECT_EQ(inverter->GetRecord().inputs[0].sourceId, gate->GetId());
    EXPECT_EQ(gate->GetPosition().TopLeft(), (CPoint{160, 100}));
    // The wires are found from their sources too.
    std::size_t position = 0;
    EXPECT_EQ(gate->FindNextConsumer(&gate->GetOutput(0), position), &inverter->GetDataInput(0));
    EXPECT_TRUE(m_Notices.take().empty());

    ASSERT_TRUE(again.Doc().SaveNet(true, Path("room.nt2")));
    EXPECT_EQ(ReadFile(Path("room.nt2")), saved);
}

TEST_F(NetFileDocTest, TheBoardsInputsSaveOpenAndSaveAgainByteForByte)
{
    Bytes saved;
    {
        nettest::IconNet net{AllIconKinds()};
        CIconNumberAllocator::UpdateIconNumberMax({});
        net.Add<CGlobalIcon>(10, 10, 1);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 10);
        std::vector<CDravexIcon*> inputs{&net.Add<CEngVdcHighIcon>(10, 60, 0, 1),
                                         &net.Add<CEngVdcLowIcon>(10, 110, 1, 1),
                                         &net.Add<CEngMaInputIcon>(10, 160, 2, 1),
                                         &net.Add<CTCEngIcon>(10, 210, 3, 1)};
        auto& scaled = dynamic_cast<CEngInputsIcon&>(*inputs[1]);
        scaled.SetFlags(static_cast<std::uint16_t>(scaled.GetFlags() | CEngInputsIcon::kScaling | 5));
        scaled.SetGain(2.5f);
        scaled.SetOffset(-0.125f);
        for (int channel = 0; channel < 4; ++channel)
            inputs.push_back(&net.Add<CGpdiIcon>(110, 60 + 50 * channel, channel));
        auto& counter = dynamic_cast<CGpdiIcon&>(*inputs[5]);
        counter.SetFlags(CGpdiIcon::kCounterMode | CGpdiIcon::kAlwaysSet | 1);
        counter.SetOutputMode(CGpdiIcon::kCounterMode);
        counter.SetVariantFlags(CGpdiIcon::kCounterMode);
        counter.SetOutputUnits(LoggerText::FromLoggersOwnBytes("Pulses"));
        for (CDravexIcon* input : inputs)
            nettest::Wire(clock, 0, *input, CDravexIcon::kTriggerIndex);
        ASSERT_TRUE(net.Doc().SaveNet(true, Path("board.nt2")));
        saved = ReadFile(Path("board.nt2"));

        const Bytes image = CNetDoc::WriteNetImage(inputs);
        NetFileContents contents;
        std::string error;
        ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
        ASSERT_EQ(contents.records.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(contents.records[i].size(), i < 4 ? 92u : 88u) << "header, one output entry";
    }
    nettest::IconNet again{AllIconKinds()};
    std::string path = Path("board.nt2");
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    ASSERT_EQ(again.Doc().GetObjectCount(), 10);
    const auto& objects = again.Doc().GetObjects();
    EXPECT_TRUE(dynamic_cast<CEngVdcHighIcon*>(objects[2].get()));
    EXPECT_TRUE(dynamic_cast<CEngVdcLowIcon*>(objects[3].get()));
    EXPECT_TRUE(dynamic_cast<CEngMaInputIcon*>(objects[4].get()));
    EXPECT_TRUE(dynamic_cast<CTCEngIcon*>(objects[5].get()));
    const auto* counter = dynamic_cast<CGpdiIcon*>(objects[7].get());
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->GetDisplayTypeId(), CGpdiIcon::kCounterPicture);
    EXPECT_EQ(counter->GetUnits(0).Bytes(), "Pulses");
    EXPECT_EQ(dynamic_cast<CEngInputsIcon*>(objects[3].get())->GetGain(), 2.5f);
    for (const auto& object : objects)
        EXPECT_FALSE(dynamic_cast<CDravexIcon&>(*object).IsDeletable()
                     && dynamic_cast<CHardwareIcon*>(object.get()))
            << "the board's inputs stay permanent";
    EXPECT_TRUE(m_Notices.take().empty());
    ASSERT_TRUE(again.Doc().SaveNet(true, Path("board.nt2")));
    EXPECT_EQ(ReadFile(Path("board.nt2")), saved);
}

TEST_F(NetFileDocTest, MemoryProbeNoteWarningRemoteAndScratchpadIconsSaveOpenAndSaveAgainByteForByte)
{
    Bytes saved;
    {
        nettest::IconNet net{AllIconKinds()};
        CIconNumberAllocator::UpdateIconNumberMax({});
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 10);
        auto& variable = net.Add<CConstIcon>(10, 60, CConstIcon::kVariableTypeId);
        variable.SetValue(2.5f);
        auto& remote = net.Add<CConstIcon>(10, 110, CConstIcon::kSwitchTypeId);
        remote.SetState(true);
        remote.SetResetOnEnable(true);
        auto& buffer = net.Add<CDataBufferIcon>(110, 60);
        auto& memory = net.Add<CRamIcon>(210, 60);
        memory.SetListIndex(1);
        auto& probe = net.Add<CProbeIcon>(210, 110);
        probe.SetFlags(probe.GetFlags() | CRamIconBase::kWholeNumber);
        auto& pad = net.Add<CScratchPadIcon>(210, 160);
        pad.SetRegister(7);
        auto& warning = net.Add<CWarningIcon>(10, 160);
        warning.SetConditions(CWarningIcon::kPowerFailure);
        auto& onOffMemory = net.Add<CRamIcon>(110, 210);
        auto& note = net.Add<CTnoteIcon>(300, 10);
        note.SetNote(LoggerText::FromLoggersOwnBytes("Boiler room\r\nchecked weekly"));
        nettest::Wire(variable, 0, buffer, 0);
        nettest::Wire(buffer, 0, memory, 0);
        nettest::Wire(buffer, 1, probe, 0);
        nettest::Wire(buffer, 2, pad, 0);
        nettest::Wire(variable, 0, pad, 2);
        nettest::Wire(remote, 0, onOffMemory, CDravexIcon::kEnableIndex);
        nettest::Wire(warning, 0, onOffMemory, 0);
        nettest::Wire(clock, 0, remote, CDravexIcon::kEnableIndex);
        ASSERT_TRUE(net.Doc().SaveNet(true, Path("kinds.nt2")));
        saved = ReadFile(Path("kinds.nt2"));

        std::vector<CDravexIcon*> list{&variable, &remote, &buffer, &memory, &probe, &pad, &warning, &onOffMemory,
                                       &note};
        const Bytes image = CNetDoc::WriteNetImage(list);
        NetFileContents contents;
        std::string error;
        ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
        const std::size_t sizes[] = {88, 88, 176, 80, 80, 112, 98, 80, 72 + 28};
        ASSERT_EQ(contents.records.size(), std::size(sizes));
        for (std::size_t i = 0; i < std::size(sizes); ++i)
            EXPECT_EQ(contents.records[i].size(), sizes[i]) << i;
        EXPECT_EQ(contents.records[5][70] & CScratchPadIcon::kBounded, CScratchPadIcon::kBounded)
            << "the Max terminal is wired";
    }
    nettest::IconNet again{AllIconKinds()};
    std::string path = Path("kinds.nt2");
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    ASSERT_EQ(again.Doc().GetObjectCount(), 11);
    const auto& objects = again.Doc().GetObjects();
    EXPECT_TRUE(dynamic_cast<CConstIcon*>(objects[2].get())->GetValue() == 2.5f);
    EXPECT_TRUE(dynamic_cast<CConstIcon*>(objects[3].get())->IsSwitch());
    EXPECT_TRUE(dynamic_cast<CDataBufferIcon*>(objects[4].get()));
    EXPECT_EQ(dynamic_cast<CRamIcon&>(*objects[5]).GetListIndex(), 1);
    auto& probe = dynamic_cast<CProbeIcon&>(*objects[6]);
    EXPECT_TRUE(probe.IsWholeNumber());
    EXPECT_EQ(probe.GetDataInput(0).GetInputSignalType(), 5u) << "adapted to its source once the net was read";
    EXPECT_EQ(dynamic_cast<CScratchPadIcon&>(*objects[7]).GetRegister(), 7);
    EXPECT_EQ(dynamic_cast<CWarningIcon&>(*objects[8]).GetConditions(), CWarningIcon::kPowerFailure);
    EXPECT_EQ(dynamic_cast<CRamIcon&>(*objects[9]).GetDataInput(0).GetInputSignalType(), 6u);
    EXPECT_EQ(dynamic_cast<CTnoteIcon&>(*objects[10]).GetNote().Bytes(), "Boiler room\r\nchecked weekly");
    EXPECT_TRUE(m_Notices.take().empty());
    ASSERT_TRUE(again.Doc().SaveNet(true, Path("kinds.nt2")));
    EXPECT_EQ(ReadFile(Path("kinds.nt2")), saved);
}

// The records of a net as the file holds them, with the trailer.
Bytes FileOf(CNetDoc& doc)
{
    std::vector<Bytes> records;
    for (const auto& object : doc.GetObjects()) {
        auto& icon = dynamic_cast<CDravexIcon&>(*object);
        icon.StorePosition();
        records.push_back(nettest::WriteRecord(icon, true));
    }
    return BuildNetFile(records);
}

TEST_F(NetFileDocTest, TheGoldenNetOpensAndWritesByteForByte)
{
    // The example net that the demo opens is the golden file.
    const std::string golden = std::string(testpaths::kExamplesDir) + "/boiler-room.nt2";
    const Bytes expected = ReadFile(golden);
    ASSERT_FALSE(expected.empty()) << golden;

    nettest::IconNet opened{AllIconKinds()};
    std::string path = golden;
    ASSERT_TRUE(opened.Doc().OpenNet(false, true, path));
    EXPECT_TRUE(m_Notices.take().empty());
    EXPECT_EQ(FileOf(opened.Doc()), expected);

    // The example names no machine's folder: its path is the file name alone.
    auto* stored = dynamic_cast<CGlobalIcon*>(opened.Doc().GetObjects().front().get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetNetFilePath(), "boiler-room.nt2");

    // Built anew from its icons with that path, the net is the golden file.
    nettest::IconNet built{AllIconKinds()};
    BuildExampleNet(built);
    dynamic_cast<CGlobalIcon&>(*built.Doc().GetObjects().front()).SetNetFilePath("boiler-room.nt2");
    EXPECT_EQ(FileOf(built.Doc()), expected);
}

TEST_F(NetFileDocTest, DamagedFilesAreRefusedAndTheNetKept)
{
    nettest::IconNet net{AllIconKinds()};
    BuildNet(net);
    ASSERT_TRUE(net.Doc().SaveNet(true, Path("room.nt2")));
    Bytes bad = ReadFile(Path("room.nt2"));
    const auto first = static_cast<std::size_t>(bad[0] << 8 | bad[1]);
    bad[first] = 0xFF;  // the second record claims more than the file holds
    WriteFile(Path("bad.nt2"), bad);

    std::string path = Path("bad.nt2");
    EXPECT_FALSE(net.Doc().OpenNet(false, true, path));
    EXPECT_EQ(net.Doc().GetObjectCount(), 5) << "the net in memory is kept";
    const auto notices = m_Notices.take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, kNoticeOpenFile);
    EXPECT_NE(notices[0].text.find("Could Not be Opened"), std::string::npos);

    path = Path("missing.nt2");
    EXPECT_FALSE(net.Doc().OpenNet(false, true, path));
    EXPECT_EQ(m_Notices.noticeTexts(), std::vector<std::string>{Path("missing.nt2") + " File Could Not be Opened"});
    WriteFile(Path("net.txt"), ReadFile(Path("room.nt2")));
    path = Path("net.txt");
    EXPECT_FALSE(net.Doc().OpenNet(false, true, path));
    EXPECT_EQ(m_Notices.noticeTexts(), std::vector<std::string>{"*.txt file cannot be opened as Program Net"});
}

TEST_F(NetFileDocTest, AChangedCheckValueAndUnknownKindsAreToldButTheRestOpens)
{
    Bytes file;
    {
        nettest::IconNet net{AllIconKinds()};
        BuildNet(net);
        ASSERT_TRUE(net.Doc().SaveNet(true, Path("room.nt2")));
        file = ReadFile(Path("room.nt2"));
    }
    // An icon of a kind this program does not know, then a wrong check value.
    std::vector<Bytes> records;
    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(file, contents, error));
    for (auto record : contents.records)
        records.emplace_back(record.begin(), record.end());
    records.push_back(PlainRecord(90, 300));
    records.push_back(PlainRecord(91, 300));
    Bytes mixed = BuildNetFile(records);
    mixed.back() ^= 0x01;
    WriteFile(Path("mixed.nt2"), mixed);

    nettest::IconNet net{AllIconKinds()};
    std::string path = Path("mixed.nt2");
    ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
    EXPECT_EQ(net.Doc().GetObjectCount(), 5);
    const std::vector<std::string> texts = m_Notices.noticeTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("check value does not match"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("2 of record type 300"), std::string::npos) << texts[1];
}

TEST_F(NetFileDocTest, AnEmptyNetIsNotSavedAndAFailedSaveKeepsTheOldFile)
{
    nettest::IconNet empty{AllIconKinds()};
    EXPECT_FALSE(empty.Doc().SaveNet(true, Path("empty.nt2")));
    EXPECT_FALSE(std::filesystem::exists(Path("empty.nt2")));
    EXPECT_EQ(m_Notices.noticeTexts(), std::vector<std::string>{"Net contains no icons and can not be saved"});

    nettest::IconNet net{AllIconKinds()};
    BuildNet(net);
    ASSERT_TRUE(net.Doc().SaveNet(true, Path("room.nt2")));
    const Bytes before = ReadFile(Path("room.nt2"));
    // A disk that takes no more than 100 bytes of a file: the save fails and
    // the old net stays (the limit holds for every user).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    net.Doc().GetObjects().back()->MoveTo({400, 400, 432, 432}, nullptr);
    const bool savedAgain = net.Doc().SaveNet(true, Path("room.nt2"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(savedAgain);
    EXPECT_EQ(ReadFile(Path("room.nt2")), before);
    EXPECT_EQ(m_Notices.noticeTexts(), std::vector<std::string>{"Net File " + Path("room.nt2") +
                                                                 " Could Not be Saved: " + plat::errorText(EFBIG)});
    EXPECT_TRUE(net.Doc().isModified());
}

// A web icon's page is written beside the net when no design window reads
// its controls back: a disk that takes no more of it is told with the
// system's reason, in the user's language and in UTF-8 under a locale of
// another character set too.
TEST_F(NetFileDocTest, APageThatCannotBeWrittenIsToldWithTheSystemsReason)
{
    nettest::IconNet net{AllIconKinds()};
    BuildNet(net);
    auto& web = net.Add<CWebIcon>(300, 300);
    web.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    web.SetPageText(std::string(400, 'x'));
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    bool savedNet = true;
    {
        const ScopedLatin1Messages latin1;
        ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        savedNet = net.Doc().SaveNet(true, Path("plant.nt2"));
        ::setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(savedNet);
    EXPECT_EQ(m_Notices.noticeTexts(),
              std::vector<std::string>{"Unable to save Boiler.xml: " + GermanErrorText(EFBIG) + "\nNet File " +
                                       Path("plant.nt2") +
                                       " Could Not be Saved: not every page and picture it names could be "
                                       "written. The net is not saved; its changes are kept."});
}

}  // namespace
