// A net holding a flip-flop, a latch, a multiplexer, a stop icon, a
// comparator and a window comparator: saved, opened and saved again byte
// for byte, and written into the net image the logger runs; a double click
// on each opens its dialog.

#include "AllIconKinds.h"
#include "ComparatorIcon.h"
#include "FileBytes.h"
#include "FlipFlopIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "IconDialog.h"
#include "IconDialogTestSupport.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "MultiplexIcon.h"
#include "NetFile.h"
#include "SampleRateClockIcon.h"
#include "StopIcon.h"
#include "StoredRecordBuilder.h"

#include "IconNumberAllocator.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using recordtest::Bytes;
using nettest::Wire;

using testfiles::ReadFile;

class SwitchingIconsNet : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        std::filesystem::create_directories(m_root + "/nets");
    }
    std::string Path(const std::string& name) const { return m_root + "/nets/" + name; }

    FakeMainWindow m_Notices;
};

TEST_F(SwitchingIconsNet, SavesOpensAndSavesAgainByteForByteAndWritesItsImage)
{
    Bytes saved;
    std::vector<CDravexIcon*> kinds;
    std::vector<std::uint16_t> ids;
    Bytes image;
    {
        nettest::IconNet net{AllIconKinds()};
        CIconNumberAllocator::UpdateIconNumberMax({});
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 10);
        auto& level = net.Add<CGpdiIcon>(10, 100, 0);
        level.SetFlags(CGpdiIcon::kFrequencyMode | CGpdiIcon::kAlwaysSet);
        level.SetOutputMode(CGpdiIcon::kFrequencyMode);
        level.SetOutputUnits(LoggerText::FromLoggersOwnBytes("Hz"));
        auto& door = net.Add<CGpdiIcon>(10, 200, 1);
        Wire(clock, 0, level, CDravexIcon::kTriggerIndex);
        Wire(clock, 0, door, CDravexIcon::kTriggerIndex);

        auto& comparator = net.Add<CComparatorIcon>(120, 100, CComparatorIcon::kComparatorTypeId);
        comparator.SetFlags(0x2200);
        comparator.SetHysteresis(0.75f);
        auto& window = net.Add<CComparatorIcon>(120, 200, CComparatorIcon::kWindowTypeId);
        auto& flipFlop = net.Add<CFlipFlopIcon>(220, 100);
        flipFlop.SetFlags(CFlipFlopIcon::kDefaultFlags | CFlipFlopIcon::kEdgeBased);
        auto& latch = net.Add<CLatchIcon>(220, 200);
        auto& mux = net.Add<CMultiplexIcon>(320, 100);
        auto& stop = net.Add<CStopIcon>(420, 100);
        Wire(level, 0, comparator, 0);
        Wire(level, 0, comparator, 1);
        Wire(level, 0, window, 0);
        Wire(level, 0, window, 1);  // the low threshold stays unwired
        Wire(comparator, 0, flipFlop, 0);
        Wire(door, 0, flipFlop, 1);
        Wire(window, 0, latch, 0);
        Wire(clock, 0, latch, CDravexIcon::kTriggerIndex);
        Wire(flipFlop, 0, mux, 0);
        Wire(level, 0, mux, 1);
        Wire(level, 0, mux, 2);
        Wire(latch, 0, stop, 0);
        Wire(flipFlop, 0, stop, CDravexIcon::kEnableIndex);
        // The multiplexer's output feeds a comparator: every output is used.
        Wire(mux, 0, comparator, CDravexIcon::kEnableIndex);
        EXPECT_EQ(mux.GetUnits(0).Bytes(), "Hz");

        ASSERT_TRUE(net.Doc().SaveNet(true, Path("switching.nt2")));
        saved = ReadFile(Path("switching.nt2"));

        kinds = {&comparator, &window, &flipFlop, &latch, &mux, &stop};
        for (CDravexIcon* icon : kinds) {
            bool isolated = false;
            EXPECT_EQ(icon->CheckConnections(isolated), 0) << icon->GetName().Bytes();
            ids.push_back(icon->GetId());
        }
        image = CNetDoc::WriteNetImage(kinds);
    }

    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
    ASSERT_EQ(contents.records.size(), 6u);
    const std::size_t sizes[] = {76 + 2 * 8 + 12, 76 + 3 * 8 + 12, 72 + 2 * 8 + 12,
                                 72 + 8 + 12,     70 + 3 * 8 + 12, 70 + 8};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(contents.records[i].size(), sizes[i]) << i;
    const Bytes window(contents.records[1].begin(), contents.records[1].end());
    EXPECT_EQ(Bytes(window.begin() + 70, window.begin() + 76), (Bytes{0x84, 0x80, 0, 0, 0, 0}));
    const Bytes comparator(contents.records[0].begin(), contents.records[0].end());
    EXPECT_EQ(Bytes(comparator.begin() + 70, comparator.begin() + 76), (Bytes{0x22, 0x00, 0x3F, 0x40, 0, 0}));
    const Bytes mux(contents.records[4].begin(), contents.records[4].end());
    EXPECT_EQ(nettest::StoredSources(mux, 70).front(), ids[2]) << "the select input first";

    nettest::IconNet again{AllIconKinds()};
    std::string path = Path("switching.nt2");
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    ASSERT_EQ(again.Doc().GetObjectCount(), 10);
    const auto& objects = again.Doc().GetObjects();
    EXPECT_FALSE(dynamic_cast<CComparatorIcon&>(*objects[4]).IsWindow());
    EXPECT_TRUE(dynamic_cast<CComparatorIcon&>(*objects[5]).IsWindow());
    EXPECT_EQ(dynamic_cast<CFlipFlopIcon&>(*objects[6]).GetFlags(), 0xC800);
    EXPECT_TRUE(dynamic_cast<CLatchIcon*>(objects[7].get()));
    EXPECT_EQ(dynamic_cast<CMultiplexIcon&>(*objects[8]).GetUnits(0).Bytes(), "Hz");
    EXPECT_TRUE(dynamic_cast<CStopIcon*>(objects[9].get()));
    EXPECT_TRUE(m_Notices.take().empty());
    ASSERT_TRUE(again.Doc().SaveNet(true, Path("switching.nt2")));
    EXPECT_EQ(ReadFile(Path("switching.nt2")), saved);
}

TEST(SwitchingIcons, ADoubleClickOpensEachKindsDialog)
{
    shellTestApp();
    nettest::IconNet net{AllIconKinds(), AllIconDialogs()};
    const std::pair<CDravexIcon*, QString> rows[] = {
        {&net.Add<CFlipFlopIcon>(0, 0), "R-S Flip Flop"},
        {&net.Add<CLatchIcon>(0, 100), "Clocked Latch"},
        {&net.Add<CMultiplexIcon>(0, 200), "Multiplexer"},
        {&net.Add<CStopIcon>(0, 300), "Stop"},
        {&net.Add<CComparatorIcon>(100, 0, CComparatorIcon::kComparatorTypeId), "Comparator"},
        {&net.Add<CComparatorIcon>(100, 100, CComparatorIcon::kWindowTypeId), "Window Comparator"},
    };
    for (const auto& [icon, title] : rows) {
        for (const icondialogtest::DialogAnswer& answer : icondialogtest::kDialogAnswers) {
            net.Doc().setModified(false);
            const QString shown = icondialogtest::DoubleClickAnswering(*icon, answer.button, answer.act);
            EXPECT_EQ(shown, title);
            EXPECT_EQ(net.Doc().isModified(), answer.changed) << title.toStdString() << ", " << answer.name;
        }
    }
}

}  // namespace
