// The global settings icon: a placed icon's defaults, the model word stored
// least significant byte first and normalised from the net's model, the
// tail of module settings and packed markers, and the text fields cut to
// what the record holds.

#include "AllIconKinds.h"
#include "GlobalIcon.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "ModulePoll.h"

#include <gtest/gtest.h>

using namespace nettest;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

TEST(GlobalIcon, APlacedIconTakesTheDefaultsOfItsLoggerType)
{
    IconNet net{AllIconKinds()};
    const IconKind* kind = AllIconKinds().FindByRecordType(CGlobalIcon::kRecordType);
    ASSERT_TRUE(kind && kind->place);
    auto* global = dynamic_cast<CGlobalIcon*>(&net.Adopt(kind->place(16, 16)));
    ASSERT_TRUE(global);

    EXPECT_EQ(global->GetName().Bytes(), "Global Settings");
    EXPECT_EQ(global->GetRecord().length, CGlobalIcon::kNewRecordLength);
    EXPECT_EQ(global->GetFlags(), 0x8C80);
    EXPECT_EQ(global->GetLoggerModelWord(), CGlobalIcon::kModelWordVe);
    EXPECT_EQ(global->GetRotaryPercent(), 100);
    EXPECT_EQ(global->GetMessageDwell(), 4);
    EXPECT_EQ(global->GetDisplayDwells(), (std::array<std::uint8_t, 4>{2, 4, 6, 10}));
    EXPECT_EQ(global->GetPresentModuleMask(), 0);
    EXPECT_FALSE(global->IsDeletable());
    EXPECT_EQ(global->GetDataInputCount() + global->GetOutputCount(), 0);
    EXPECT_FALSE(global->GetEnableInput().IsVisible());
    EXPECT_FALSE(global->GetTriggerInput().IsVisible());

    // Nothing in the tail but its closing zero, then the pad byte.
    const Bytes stored = WriteRecord(*global, true);
    ASSERT_EQ(stored.size(), 368u);
    EXPECT_EQ(Slice(stored, 366, 2), (Bytes{0, 0}));
    EXPECT_EQ(Slice(stored, 94, 4), (Bytes{0x03, 0x01, 0x01, 0x01}));
    EXPECT_EQ(Slice(stored, 70, 2), (Bytes{0x8C, 0x80}));

    CGlobalIcon vuVaze(16, 16, 5);
    EXPECT_EQ(vuVaze.GetLoggerModelWord(), CGlobalIcon::kModelWordVu);
    EXPECT_EQ(Slice(WriteRecord(vuVaze, true), 94, 4), (Bytes{0x03, 0x01, 0x01, 0x02}));
}

struct ModelRow {
    std::uint32_t netWord;  // the model word of the net's global icon, as stored
    std::uint32_t after;
};

class GlobalModelWord : public testing::TestWithParam<ModelRow> {};

TEST_P(GlobalModelWord, FollowsTheModelOfTheNet)
{
    const ModelRow& row = GetParam();
    IconNet net{AllIconKinds()};
    // A stored net's icon: the word as it was read.
    CGlobalIcon placed(0, 0);
    Bytes stored = WriteRecord(placed, true);
    for (std::size_t i = 0; i < 4; ++i)
        stored[94 + i] = static_cast<std::uint8_t>(row.netWord >> (8 * i));
    auto& global = dynamic_cast<CGlobalIcon&>(net.Adopt(AllIconKinds().ReadIcon(stored)));
    EXPECT_EQ(net.Doc().GetLoggerConfigWord(), row.netWord);
    EXPECT_EQ(global.GetLoggerModelWord(), row.netWord);
    EXPECT_TRUE(global.SetLoggerModelWord());
    EXPECT_EQ(global.GetLoggerModelWord(), row.after);
}

INSTANTIATE_TEST_SUITE_P(Models, GlobalModelWord,
                         testing::Values(ModelRow{0x01000000, CGlobalIcon::kModelWordVe},
                                         ModelRow{0xF2FFFFFF, CGlobalIcon::kModelWordVu},
                                         ModelRow{0x03010103, 0x03010103},
                                         ModelRow{0x00000103, 0x00000103}));

TEST(GlobalIcon, WithoutANetOrItsGlobalIconTheModelWordStays)
{
    CGlobalIcon loose(0, 0, 1);
    EXPECT_TRUE(loose.SetLoggerModelWord());
    EXPECT_EQ(loose.GetLoggerModelWord(), CGlobalIcon::kModelWordVu);
    IconNet empty{AllIconKinds()};
    EXPECT_EQ(empty.Doc().GetLoggerConfigWord(), 0u);
    EXPECT_TRUE(loose.SetLoggerModelWord());
    EXPECT_EQ(loose.GetLoggerModelWord(), CGlobalIcon::kModelWordVu) << "a net without one has model 0";
}

TEST(GlobalIcon, TheTailHoldsPresentModulesAndPackedMarkers)
{
    CGlobalIcon global(0, 0);
    global.SetPresentModuleMask(1u << 2 | 1u << 5 | 1u << 7);
    global.SetModuleSettings(2, {6, 0, 60, 0x0102});  // TSIM-7
    global.SetModuleSettings(5, {6, 1, 0, 0x0304});   // TSIM-2
    global.SetModuleSettings(7, {0, 2, 0, 0x0FFF});   // TSIM-3: nothing stored
    global.SetModuleSettings(9, {6, 0, 30, 0x0001});  // not present
    global.SetMarker(0, LoggerText::FromLoggersOwnBytes("Start"));
    global.SetMarker(2, LoggerText::FromLoggersOwnBytes("End"));
    EXPECT_TRUE(global.GetFlags() & CGlobalIcon::kMarkersStored);

    const Bytes stored = WriteRecord(global, true);
    const Bytes tail{0x06, 0x00, 0x00, 0x3C, 0x01, 0x02, 0x06, 0x01, 0x00, 0x00, 0x03, 0x04,
                     'S',  't',  'a',  'r',  't',  0,    'E',  'n',  'd',  0,    0};
    ASSERT_EQ(stored.size(), 366 + tail.size() + 1) << "odd: one pad byte";
    EXPECT_EQ(Slice(stored, 366, tail.size()), tail);

    std::unique_ptr<CDravexIcon> icon = AllIconKinds().ReadIcon(stored);
    auto* back = dynamic_cast<CGlobalIcon*>(icon.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetModuleSettings(2), (ModuleSettingsEntry{6, 0, 60, 0x0102}));
    EXPECT_EQ(back->GetModuleSettings(5), (ModuleSettingsEntry{6, 1, 0, 0x0304}));
    EXPECT_EQ(back->GetModuleSettings(7), ModuleSettingsEntry{});
    EXPECT_EQ(back->GetModuleSettings(9), ModuleSettingsEntry{});
    EXPECT_EQ(back->GetMarker(0).Bytes(), "Start");
    EXPECT_EQ(back->GetMarker(1).Bytes(), "End") << "markers come back packed";
    EXPECT_EQ(back->GetMarker(2).Bytes(), "");
    EXPECT_TRUE(back->GetFlags() & CGlobalIcon::kMarkersStored);
    back->SetMarker(0, LoggerText::FromLoggersOwnBytes(""));
    back->SetMarker(1, LoggerText::FromLoggersOwnBytes(""));
    EXPECT_FALSE(back->GetFlags() & CGlobalIcon::kMarkersStored) << "no marker left";
}

TEST(GlobalIcon, AModuleThatStoresNoEntryDoesNotPutTheReaderOutOfStep)
{
    // A TSIM-3 before a TSIM-7: the reader cannot tell whose entry follows,
    // but it neither takes a marker for an entry nor loses a byte.
    CGlobalIcon global(0, 0);
    global.SetPresentModuleMask(1u << 1 | 1u << 2 | 1u << 3);
    global.SetModuleSettings(1, {0, 2, 0, 0});
    global.SetModuleSettings(2, {6, 0, 600, 0x0102});
    global.SetModuleSettings(3, {0, 2, 0, 0});
    global.SetMarker(0, LoggerText::FromLoggersOwnBytes("Start"));

    const Bytes stored = WriteRecord(global, true);
    std::unique_ptr<CDravexIcon> icon = AllIconKinds().ReadIcon(stored);
    auto* back = dynamic_cast<CGlobalIcon*>(icon.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetMarker(0).Bytes(), "Start");
    EXPECT_EQ(WriteRecord(*back, true), stored);
}

TEST(GlobalIcon, EntriesReadGoToTheirModulesOnceThePollSaysTheKinds)
{
    // A TSIM-3 at address 1 stores nothing, so the TSIM-7's entry at 2 comes
    // first in the tail, then the TSIM-2's at 4.
    CGlobalIcon global(0, 0);
    global.SetPresentModuleMask(1u << 1 | 1u << 2 | 1u << 4);
    global.SetModuleSettings(1, {0, 2, 0, 0});
    global.SetModuleSettings(2, {6, 0, 600, 0x0102});
    global.SetModuleSettings(4, {6, 1, 30, 0x0304});
    const Bytes stored = WriteRecord(global, true);

    std::unique_ptr<CDravexIcon> icon = AllIconKinds().ReadIcon(stored);
    auto* back = dynamic_cast<CGlobalIcon*>(icon.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(WriteRecord(*back, true), stored) << "before a poll the record goes back as read";

    ModulePollResult bus;
    bus.Clear();
    bus.presentMask = global.GetPresentModuleMask();
    for (const auto& [address, kind] : {std::pair{1, kTbusWireless}, {2, kTbusIsolatedInput}, {4, kTbusDigitalIo}}) {
        TbusModuleRecord& record = bus.records[static_cast<std::size_t>(address)];
        record.bytes[TbusModuleRecord::kAddressOffset] = static_cast<std::uint8_t>(address);
        record.bytes[TbusModuleRecord::kTypeOffset] = kind;
        bus.status[static_cast<std::size_t>(address)] = static_cast<std::uint16_t>(0x0100 + address);
    }
    back->StoreModuleConfiguration(bus);
    EXPECT_EQ(back->GetModuleSettings(1), (ModuleSettingsEntry{0, 2, 0, 0x0101})) << "the TSIM-3 keeps no entry";
    EXPECT_EQ(back->GetModuleSettings(2), (ModuleSettingsEntry{6, 0, 600, 0x0102})) << "the TSIM-7's own period";
    EXPECT_EQ(back->GetModuleSettings(4), (ModuleSettingsEntry{6, 1, 30, 0x0104}));

    // A second poll keeps the periods; a save and a new reading keep them too.
    back->StoreModuleConfiguration(bus);
    EXPECT_EQ(back->GetModuleSettings(2).cjcPeriod, 600);
    const Bytes saved = WriteRecord(*back, true);
    std::unique_ptr<CDravexIcon> again = AllIconKinds().ReadIcon(saved);
    auto* reread = dynamic_cast<CGlobalIcon*>(again.get());
    ASSERT_TRUE(reread);
    reread->StoreModuleConfiguration(bus);
    EXPECT_EQ(reread->GetModuleSettings(2).cjcPeriod, 600);
    EXPECT_EQ(reread->GetModuleSettings(4).cjcPeriod, 30);
    EXPECT_EQ(reread->GetModuleSettings(1).length, 0);
}

TEST(GlobalIcon, TextsAreCutToTheirFields)
{
    CGlobalIcon global(0, 0);
    global.SetDescription(LoggerText::FromLoggersOwnBytes("A description of twenty-five"));
    global.SetNetFilePath("/" + std::string(299, 'p'));
    global.SetMarker(4, LoggerText::FromLoggersOwnBytes("Twenty-one characters"));
    EXPECT_EQ(global.GetDescription().Bytes(), "A description of twe");
    EXPECT_EQ(global.GetNetFilePath().size(), 255u);
    EXPECT_EQ(global.GetMarker(4).Bytes(), "Twenty-one characte");

    const Bytes stored = WriteRecord(global, true);
    Bytes description(global.GetDescription().Bytes().begin(), global.GetDescription().Bytes().end());
    description.resize(22, 0);
    EXPECT_EQ(Slice(stored, 72, 22), description);
    EXPECT_EQ(stored[92], 0);
    EXPECT_EQ(stored[93], 0);
    EXPECT_EQ(stored[110], '/');
    EXPECT_EQ(stored[364], 'p');
    EXPECT_EQ(stored[365], 0);
    // A path of the file system in UTF-8 keeps whole characters.
    global.SetNetFilePath("/" + std::string(253, 'p') + "\xC3\xBC.nt2");
    EXPECT_EQ(global.GetNetFilePath(), "/" + std::string(253, 'p'));
}

TEST(GlobalIcon, HardwareFlagsSetTheLowPowerModeAlone)
{
    CGlobalIcon global(0, 0);
    global.SetHardwareFlags(true, false);
    EXPECT_EQ(global.GetFlags(), 0x8C80 | CGlobalIcon::kLowPower);
    global.SetHardwareFlags(true, true);
    EXPECT_EQ(global.GetFlags(), 0x8C80 | CGlobalIcon::kLowPower | CGlobalIcon::kLcdOnInLowPower);
    global.SetHardwareFlags(false, false);
    EXPECT_EQ(global.GetFlags(), 0x8C80);
}

}  // namespace
