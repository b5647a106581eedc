// The program's icon kinds as the registry knows them: each record type
// reads its kind, each palette entry places its class.

#include "AllIconKinds.h"
#include "BattIcon.h"
#include "ComparatorIcon.h"
#include "ConstIcon.h"
#include "CountIcon.h"
#include "DCintIcon.h"
#include "DataBufferIcon.h"
#include "DelayIcon.h"
#include "DeltaIcon.h"
#include "EmailIcon.h"
#include "EngInputsIcon.h"
#include "EngOutputIcons.h"
#include "FTPIcon.h"
#include "FilterIcons.h"
#include "FlipFlopIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "HardwareKinds.h"
#include "HistogramIcon.h"
#include "IconKindRegistry.h"
#include "IconKinds.h"
#include "IconNetTestSupport.h"
#include "LCDtextIcon.h"
#include "LogicIcons.h"
#include "MathIcon.h"
#include "ModbusClientIcon.h"
#include "ModbusServerIcon.h"
#include "MultiplexIcon.h"
#include "ParoIcon.h"
#include "PeriodicOutputIcon.h"
#include "PowerManagementIcon.h"
#include "ProbeIcon.h"
#include "RamIcon.h"
#include "RateOfChangeIcon.h"
#include "SSClockIcon.h"
#include "SampleRateClockIcon.h"
#include "SchedIcon.h"
#include "ScratchPadIcon.h"
#include "StatisticsIcons.h"
#include "StopIcon.h"
#include "TaccumIcon.h"
#include "TempBaseIcon.h"
#include "TnoteIcon.h"
#include "Tsim2Icons.h"
#include "Tsim7InputsIcon.h"
#include "WarmupIcon.h"
#include "WarningIcon.h"
#include "WebIcon.h"
#include "WirelessIcon.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests the icon kind registry from two sides. The lookup tests take the program's filled registry
// from AllIconKinds(), go by palette type, record type, or hardware kind plus module, and check
// the kind found and what its place and read members offer. The clash tests fill local registries
// instead, because they need registrations that throw, and then check that the refused kind left
// no trace. A lookup that finds nothing yields null, so kinds are tested before use wherever a
// miss would otherwise be dereferenced.
struct KindsPlacedRow {
    int paletteTypeId;
    // Gets a pointer it does not own. It may test the icon's state as well as its class, where two
    // palette entries place one class.
    std::function<bool(CDravexIcon*)> isItsClass;
};

// Follows each palette id the way a placement does: id to kind, kind to new icon, icon to the
// row's predicate. A new palette entry is covered only once it has a row here.
TEST(IconKinds, EveryPaletteEntryPlacesItsClass)
{
    nettest::IconNet net{AllIconKinds()};
    // Most predicates use a pointer cast, which gives null for a wrong class and so a plain false.
    // The comparator and LCD text rows cast to a reference because they go on to ask for a state:
    // 10005 must place a comparator that is no window and 10006 one that is. A wrong class there
    // throws std::bad_cast instead of returning false.
    const KindsPlacedRow rows[] = {
        {10001, [](CDravexIcon* i) { return dynamic_cast<CSampleRateClockIcon*>(i) != nullptr; }},
        {10017, [](CDravexIcon* i) { return dynamic_cast<CNotIcon*>(i) != nullptr; }},
        {10018, [](CDravexIcon* i) { return dynamic_cast<CAndIcon*>(i) != nullptr; }},
        {10019, [](CDravexIcon* i) { return dynamic_cast<COrIcon*>(i) != nullptr; }},
        {10020, [](CDravexIcon* i) { return dynamic_cast<CXorIcon*>(i) != nullptr; }},
        {10021, [](CDravexIcon* i) { return dynamic_cast<CFlipFlopIcon*>(i) != nullptr; }},
        {10037, [](CDravexIcon* i) { return dynamic_cast<CLatchIcon*>(i) != nullptr; }},
        {10022, [](CDravexIcon* i) { return dynamic_cast<CMultiplexIcon*>(i) != nullptr; }},
        {10033, [](CDravexIcon* i) { return dynamic_cast<CStopIcon*>(i) != nullptr; }},
        {10005, [](CDravexIcon* i) { return !dynamic_cast<CComparatorIcon&>(*i).IsWindow(); }},
        {10006, [](CDravexIcon* i) { return dynamic_cast<CComparatorIcon&>(*i).IsWindow(); }},
        {CGlobalIcon::kHardwareTypeId, [](CDravexIcon* i) { return dynamic_cast<CGlobalIcon*>(i) != nullptr; }},
        {CWebIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CWebIcon*>(i) != nullptr; }},
        {CRamIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CRamIcon*>(i) != nullptr; }},
        {CProbeIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CProbeIcon*>(i) != nullptr; }},
        {10007, [](CDravexIcon* i) { return dynamic_cast<CConstIcon*>(i) != nullptr; }},
        {10008, [](CDravexIcon* i) { return dynamic_cast<CConstIcon*>(i) != nullptr; }},
        {10009, [](CDravexIcon* i) { return dynamic_cast<CConstIcon*>(i) != nullptr; }},
        {10016, [](CDravexIcon* i) { return dynamic_cast<CWarningIcon*>(i) != nullptr; }},
        {10039, [](CDravexIcon* i) { return dynamic_cast<CTnoteIcon*>(i) != nullptr; }},
        {10041, [](CDravexIcon* i) { return dynamic_cast<CDataBufferIcon*>(i) != nullptr; }},
        {10044, [](CDravexIcon* i) { return dynamic_cast<CScratchPadIcon*>(i) != nullptr; }},
        {10036, [](CDravexIcon* i) { return dynamic_cast<CDelayIcon*>(i) != nullptr; }},
        {10029, [](CDravexIcon* i) { return dynamic_cast<CDeltaIcon*>(i) != nullptr; }},
        {10011, [](CDravexIcon* i) { return dynamic_cast<CSSClockIcon*>(i) != nullptr; }},
        {10040, [](CDravexIcon* i) { return dynamic_cast<CSchedIcon*>(i) != nullptr; }},
        {10023, [](CDravexIcon* i) { return dynamic_cast<CDCintIcon*>(i) != nullptr; }},
        {10025, [](CDravexIcon* i) { return dynamic_cast<CDCintIcon*>(i) != nullptr; }},
        {10032, [](CDravexIcon* i) { return dynamic_cast<CCountIcon*>(i) != nullptr; }},
        {10031, [](CDravexIcon* i) { return dynamic_cast<CCountIcon*>(i) != nullptr; }},
        {10010, [](CDravexIcon* i) { return dynamic_cast<CTaccumIcon*>(i) != nullptr; }},
        {10035, [](CDravexIcon* i) { return dynamic_cast<CWarmupIcon*>(i) != nullptr; }},
        {10034, [](CDravexIcon* i) { return dynamic_cast<CPeriodicOutputIcon*>(i) != nullptr; }},
        {CMathIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CMathIcon*>(i) != nullptr; }},
        {CRateOfChangeIcon::kPaletteTypeId,
         [](CDravexIcon* i) { return dynamic_cast<CRateOfChangeIcon*>(i) != nullptr; }},
        {CFilterIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CFilterIcon*>(i) != nullptr; }},
        {CSpikeBlockerIcon::kPaletteTypeId,
         [](CDravexIcon* i) { return dynamic_cast<CSpikeBlockerIcon*>(i) != nullptr; }},
        {CSumIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CSumIcon*>(i) != nullptr; }},
        {CAverageIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CAverageIcon*>(i) != nullptr; }},
        {CMinMaxIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CMinMaxIcon*>(i) != nullptr; }},
        {CEmailIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CEmailIcon*>(i) != nullptr; }},
        {CFTPIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CFTPIcon*>(i) != nullptr; }},
        {CWirelessIcon::kPaletteTypeId, [](CDravexIcon* i) { return dynamic_cast<CWirelessIcon*>(i) != nullptr; }},
        {10014, [](CDravexIcon* i) { return dynamic_cast<CLCDtextIcon&>(*i).IsLatched(); }},
        {10015, [](CDravexIcon* i) { return !dynamic_cast<CLCDtextIcon&>(*i).IsLatched(); }},
        {CModbusServerIcon::kPaletteTypeId,
         [](CDravexIcon* i) { return dynamic_cast<CModbusServerIcon*>(i) != nullptr; }},
    };
    // Each row stands alone: its icon lives for one pass of the loop and is destroyed at the end
    // of it, without joining a net.
    for (const KindsPlacedRow& row : rows) {
        const IconKind* kind = AllIconKinds().FindByPaletteType(row.paletteTypeId);
        // Both halves matter. An unknown id gives a null kind, and a known kind may still have no
        // place function, as the histogram's has not. The assertion ends the test before either
        // could be called through.
        ASSERT_TRUE(kind && kind->place) << row.paletteTypeId;
        std::unique_ptr<CDravexIcon> icon = kind->place(10, 20);
        EXPECT_TRUE(row.isItsClass(icon.get())) << kind->name;
        // Tells apart the ids that the class check cannot. 10007, 10008 and 10009 all place a
        // CConstIcon, so a kind that placed the wrong one of the three would pass the predicate
        // and fail here.
        EXPECT_EQ(icon->GetPaletteTypeId(), row.paletteTypeId);
        // The two coordinates differ on purpose: a place function that swapped them would put the
        // icon at (20, 10) and fail.
        EXPECT_EQ(icon->GetPosition().TopLeft(), (CPoint{10, 20})) << kind->name;
    }
}

// Looks each stored record type up and requires a kind that can read it, then checks which of
// those kinds carry no palette id. The palette id 0 stands for a kind that is not found through
// the palette by its record.
TEST(IconKinds, EveryRecordTypeHasOneReader)
{
    const IconKindRegistry& registry = AllIconKinds();
    // The braced list is deduced as one std::initializer_list, so every kRecordType in it must
    // have the same type; one declared with another integer type would not compile here.
    for (const std::uint16_t type : {CGlobalIcon::kRecordType, CSampleRateClockIcon::kRecordType,
                                     CLogicIcon::kRecordType, CWebIcon::kRecordType, CEngInputsIcon::kRecordType,
                                     CGpdiIcon::kRecordType, CFlipFlopIcon::kRecordType,
                                     CMultiplexIcon::kRecordType, CStopIcon::kRecordType,
                                     CComparatorIcon::kRecordType, CRamIconBase::kRecordType, CConstIcon::kRecordType,
                                     CWarningIcon::kRecordType, CTnoteIcon::kRecordType,
                                     CDataBufferIcon::kRecordType, CScratchPadIcon::kRecordType,
                                     CDelayIcon::kRecordType, CDeltaIcon::kRecordType,
                                     CSSClockIcon::kRecordType, CSchedIcon::kRecordType,
                                     CDCintIcon::kRecordType, CCountIcon::kRecordType, CTaccumIcon::kRecordType,
                                     CWarmupIcon::kRecordType, CPeriodicOutputIcon::kRecordType,
                                     CMathIcon::kRecordType, CMaxMinAvgSumIcon::kRecordType,
                                     CRateOfChangeIcon::kRecordType, CHistogramIcon::kRecordType,
                                     CFilterIcon::kRecordType, CSpikeBlockerIcon::kRecordType,
                                     CEmailIcon::kRecordType, CFTPIcon::kRecordType,
                                     CLCDtextIcon::kRecordType, CModbusClientIcon::kRecordType,
                                     CModbusServerIcon::kRecordType, CTSM_7inputsIcon::kRecordType,
                                     CTSIM_2Icon::kRecordType, CParoIcon::kRecordType,
                                     CWirelessIcon::kRecordType}) {
        const IconKind* kind = registry.FindByRecordType(type);
        // Fatal on purpose. The next loop dereferences its lookups without a check, which holds
        // because each type it names is also in this list. A type added there must be added here
        // too.
        ASSERT_TRUE(kind && kind->read) << type;
    }
    // The gates share one stored kind, which is not on the palette; so do
    // the board's inputs, which the hardware query makes.
    for (const std::uint16_t type : {CLogicIcon::kRecordType, CEngInputsIcon::kRecordType, CGpdiIcon::kRecordType,
                                     CFlipFlopIcon::kRecordType, CComparatorIcon::kRecordType,
                                     CRamIconBase::kRecordType, CConstIcon::kRecordType,
                                     CDCintIcon::kRecordType, CCountIcon::kRecordType,
                                     CMaxMinAvgSumIcon::kRecordType, CLCDtextIcon::kRecordType,
                                     CModbusClientIcon::kRecordType, CTSM_7inputsIcon::kRecordType,
                                     CTSIM_2Icon::kRecordType, CParoIcon::kRecordType})
        EXPECT_EQ(registry.FindByRecordType(type)->paletteTypeId, 0) << type;
    // 4095 is the largest number that fits the type word, since 4096 is refused at registration.
    // The lookup is therefore in range and gives null because no kind claimed the number.
    EXPECT_FALSE(registry.FindByRecordType(4095)) << "no kind reads a record type the logger does not know";
    // Histograms come only from net files: the kind places none.
    const IconKind* histogram = registry.FindByPaletteType(CHistogramIcon::kPaletteTypeId);
    ASSERT_TRUE(histogram);
    // The kind is found by its palette type and yet has an empty place, so finding a kind does not
    // mean it can be placed.
    EXPECT_FALSE(histogram->place);
}

// Covers kinds that have a reader but no place function, then asks for the board's hardware kinds
// by module number. The record side and the hardware side are separate lookups, so both have to be
// checked.
TEST(IconKinds, TheBoardsOutputsSupplyColdJunctionAndPowerManagementAreRead)
{
    const IconKindRegistry& registry = AllIconKinds();
    // Made by the hardware query alone: no palette entry places them.
    for (const std::uint16_t type : {CEngRelayIcon::kRecordType, CEngDACIcon::kRecordType, CBattIcon::kRecordType,
                                     CTempBaseIcon::kRecordType, CPowerManagementIcon::kRecordType}) {
        const IconKind* kind = registry.FindByRecordType(type);
        ASSERT_TRUE(kind && kind->read) << type;
        EXPECT_FALSE(kind->place) << type;
        // Power management keeps the palette id 10098 although it has no place function; the other
        // four have 0. A nonzero palette id is thus no sign that a kind can be placed.
        EXPECT_EQ(kind->paletteTypeId, type == CPowerManagementIcon::kRecordType ? 10098 : 0) << type;
    }
    // One board registration answers for both board module numbers, kBoardModule and
    // kVuBoardModule, while an ordinary module number such as 4 finds nothing.
    for (const int kind : {hw::kSupplyVoltage, hw::kFiveVolt, hw::kLed, hw::kRelay, hw::kDigitalOutput, hw::kDac,
                           hw::kPowerManagement}) {
        EXPECT_TRUE(registry.FindHardwareKind(kind, hw::kBoardModule)) << kind;
        EXPECT_TRUE(registry.FindHardwareKind(kind, hw::kVuBoardModule)) << kind;
        EXPECT_FALSE(registry.FindHardwareKind(kind, 4)) << kind << " is no module's channel";
    }
}

// A hardware lookup takes the kind and a module number, and the module number decides which scope
// is searched. The same kind number can therefore be found on a board, on a module, on both or on
// neither.
TEST(IconKinds, HardwareKindsAreFoundInTheirScope)
{
    const IconKindRegistry& registry = AllIconKinds();
    for (const int kind : {hw::kGlobal, hw::kDigitalInput, hw::kVdcHigh, hw::kVdcLow, hw::kMilliamp,
                           hw::kThermocouple, hw::kModbusClient, hw::kModbusClientOff}) {
        EXPECT_TRUE(registry.FindHardwareKind(kind, hw::kBoardModule)) << kind;
        EXPECT_TRUE(registry.FindHardwareKind(kind, hw::kVuBoardModule)) << kind;
        EXPECT_FALSE(registry.FindHardwareKind(kind, 4)) << kind << " is no module's channel";
    }
    // The modules' channels are no board's; the pressure sensor is the board's.
    for (const int kind : {hw::kModuleMilliamp, hw::kModuleVdcLow, hw::kModuleVdcHigh, hw::kModuleThermocouple,
                           hw::kTsim2EventCount, hw::kTsim2FrequencyIn, hw::kTsim2FrequencyOut, hw::kTsim2FiveVolt,
                           hw::kWireless}) {
        // Module 0 is a real module here, not a mark for "none", so it must find module kinds just
        // as 15 does.
        EXPECT_TRUE(registry.FindHardwareKind(kind, 0)) << kind;
        EXPECT_TRUE(registry.FindHardwareKind(kind, 15)) << kind;
        EXPECT_FALSE(registry.FindHardwareKind(kind, hw::kBoardModule)) << kind;
    }
    EXPECT_TRUE(registry.FindHardwareKind(hw::kPressureSensor, hw::kVuBoardModule));
    EXPECT_FALSE(registry.FindHardwareKind(hw::kPressureSensor, 3));
    // The board's cold junction and a module's are two kinds, both built.
    EXPECT_TRUE(registry.FindHardwareKind(hw::kColdJunction, hw::kBoardModule));
    // These two lookups show only that something is found in each scope. The local registry below
    // shows that the scopes lead to two separate entries.
    EXPECT_TRUE(registry.FindHardwareKind(hw::kColdJunction, 0));

    IconKindRegistry own;
    // Placeholders: registration demands both functions, so they must be present, but their
    // results play no part in what is checked here.
    const auto place = [](const CRect&, const HardwarePlacement&) { return std::unique_ptr<CDravexIcon>(); };
    const auto standsFor = [](const CDravexIcon&, const HardwarePlacement&) { return false; };
    const auto coldJunction = [&](HardwareScope scope) {
        return HardwareKind{.kind = hw::kColdJunction, .scope = scope, .place = place, .standsFor = standsFor};
    };
    EXPECT_NO_THROW(own.RegisterHardware(coldJunction(HardwareScope::Board)));
    EXPECT_NO_THROW(own.RegisterHardware(coldJunction(HardwareScope::Module)));
    // The key is the hardware kind together with its scope. Board and module each accepted the
    // cold junction once; the second module entry repeats a taken pair and is refused.
    EXPECT_THROW(own.RegisterHardware(coldJunction(HardwareScope::Module)), IconKindClash) << "once in each scope";
    // The scope of the entry returned proves that the module number picked the right one of two
    // entries with the same kind number.
    EXPECT_EQ(own.FindHardwareKind(hw::kColdJunction, hw::kBoardModule)->scope, HardwareScope::Board);
    EXPECT_EQ(own.FindHardwareKind(hw::kColdJunction, 15)->scope, HardwareScope::Module);
}

// The program's kinds register once without a clash, in every build; a
// second registration of them all clashes at once.
TEST(IconKindRegistration, TheProgramsKindsRegisterOnceWithoutAClash)
{
    // A registry of its own, since this test has to add kinds to an empty one and then provoke a
    // clash.
    IconKindRegistry registry;
    // Must succeed before going on: the counts below mean nothing if the first registration broke
    // off halfway.
    ASSERT_NO_THROW(RegisterIconKinds(registry));
    const std::size_t kinds = registry.Kinds().size();
    const std::size_t hardware = registry.HardwareKinds().size();
    EXPECT_THROW(RegisterIconKinds(registry), IconKindClash);
    // The counts were taken between the two calls, so a kind that slipped in before the second
    // call threw would show as growth.
    EXPECT_EQ(registry.Kinds().size(), kinds);
    EXPECT_EQ(registry.HardwareKinds().size(), hardware);
}

// A clash names both kinds and what they contend for, and registers nothing
// of the kind that lost.
TEST(IconKindRegistration, AClashNamesBothKindsAndRegistersNothingOfTheSecond)
{
    // Both functions are given to every hardware kind except "Board Input". That one uses kind 8,
    // which is free, so the missing functions are the only ground for refusing it.
    const auto place = [](const CRect&, const HardwarePlacement&) { return std::unique_ptr<CDravexIcon>(); };
    const auto standsFor = [](const CDravexIcon&, const HardwarePlacement&) { return false; };
    struct Row {
        const char* what;
        std::function<void(IconKindRegistry&)> second;
        // The whole text is compared, so a change to the registry's wording has to be repeated
        // here.
        const char* message;
    };
    // The record type rows list the free type 61 before the bad one. With {61, 60}, a registry
    // that stored types as it checked them would already hold 61 when it reached 60 and threw. All
    // types must be checked before the first is stored. 0x1000 is 4096, one past the largest type
    // that fits.
    const Row rows[] = {
        {"record type", [](IconKindRegistry& r) { r.Register({.name = "Copy", .recordTypes = {61, 60}}); },
         R"(Icon kind "Copy" takes record type 60, which "Average" already has)"},
        {"palette type",
         [](IconKindRegistry& r) { r.Register({.name = "Copy", .paletteTypeId = 10030, .recordTypes = {61}}); },
         R"(Icon kind "Copy" takes palette type 10030, which "Average" already has)"},
        {"record type beyond the type word",
         [](IconKindRegistry& r) { r.Register({.name = "Copy", .recordTypes = {61, 0x1000}}); },
         R"(Icon kind "Copy" names record type 4096, which does not fit the type word)"},
        {"hardware channel",
         [&](IconKindRegistry& r) {
             // Clashes with the seeded entry only because both kind 7 and the module scope match;
             // on the board the same number would be a different key.
             r.RegisterHardware({.name = "Module Input", .kind = 7, .scope = HardwareScope::Module,
                                 .place = place, .standsFor = standsFor});
         },
         R"(Icon kind "Module Input" takes hardware kind 7 on a module, which "TSIM-7 Input" already has)"},
        {"hardware without its icon",
         [](IconKindRegistry& r) { r.RegisterHardware({.name = "Board Input", .kind = 8}); },
         R"(Icon kind "Board Input" for hardware kind 8 on the board cannot place or recognise its icon)"},
    };
    for (const Row& row : rows) {
        // Built anew for each row, so that a row which wrongly registers something cannot disturb
        // the next. The two seeds hold what the rows contend for: palette type 10030, record type
        // 60 and hardware kind 7 on a module.
        IconKindRegistry registry;
        registry.Register({.name = "Average", .paletteTypeId = 10030, .recordTypes = {60}});
        registry.RegisterHardware(
            {.name = "TSIM-7 Input", .kind = 7, .scope = HardwareScope::Module, .place = place, .standsFor = standsFor});
        // Caught by hand because the message is needed as well as the type. ADD_FAILURE does not
        // stop the test, so the checks after the catch still run for a row that failed to clash.
        try {
            row.second(registry);
            ADD_FAILURE() << row.what << ": no clash";
        } catch (const IconKindClash& clash) {
            EXPECT_STREQ(clash.what(), row.message) << row.what;
        }
        // Carries weight for the rows that name type 61. The hardware rows never mention it and
        // rely on the counts below.
        EXPECT_EQ(registry.FindByRecordType(61), nullptr) << row.what;
        EXPECT_EQ(registry.Kinds().size(), 1u) << row.what;
        // One entry in each list is just the seeds, so the loser was not added even in part.
        EXPECT_EQ(registry.HardwareKinds().size(), 1u) << row.what;
    }
}

}  // namespace
