// Stored icon records of every kind: read through the kind registry and
// written back (all inputs kept) they give the very bytes they came from;
// malformed records (truncated, a length field that disagrees, counts
// beyond the connector slots or the kind's own) make no icon and are never
// read past their end. A new kind joins by adding rows to RoundTripRows.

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
#include "HistogramIcon.h"
#include "IconKindRegistry.h"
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
#include "StoredRecordBuilder.h"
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

#include <bit>
#include <functional>

using namespace recordtest;

namespace {

Bytes GateHeader(std::uint8_t flags, std::uint8_t latch)
{
    return {flags, latch};
}

Bytes ClockHeader(std::uint32_t samplePeriod, std::uint32_t alternatePeriod)
{
    Bytes b;
    Put32(b, samplePeriod);
    Put32(b, alternatePeriod);
    return b;
}

struct GlobalFields {
    std::uint16_t flags = 0x8C80;
    std::string description;
    Bytes modelWord{0x03, 0x01, 0x01, 0x01};  // least significant byte first
    Bytes constant{0x44, 0x52, 0x56, 0x58};
    std::uint8_t rotaryPercent = 100;
    std::uint8_t messageDwell = 4;
    Bytes displayDwells{2, 4, 6, 10};
    std::uint16_t presentMask = 0;
    std::string path;
};

Bytes GlobalHeader(const GlobalFields& f)
{
    Bytes b;
    Put16(b, f.flags);
    PutText(b, f.description, 22);
    b.insert(b.end(), f.modelWord.begin(), f.modelWord.end());
    b.insert(b.end(), f.constant.begin(), f.constant.end());
    b.push_back(f.rotaryPercent);
    b.push_back(f.messageDwell);
    b.insert(b.end(), f.displayDwells.begin(), f.displayDwells.end());
    Put16(b, f.presentMask);
    PutText(b, f.path, 256);
    return b;
}

// Byte 70 zero, byte 71 the kind's own, word 72 zero.
Bytes WebHeader(std::uint8_t byte71)
{
    return {0, byte71, 0, 0};
}

Bytes RecordRoundTripText(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

// The Modbus register's 64-byte note.
Bytes ModbusNote(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.resize(64, 0);
    return b;
}

// Flags, then big-endian IEEE singles.
Bytes FlagsAndFloats(std::uint16_t flags, std::initializer_list<float> values)
{
    Bytes b;
    Put16(b, flags);
    for (const float v : values)
        Put32(b, std::bit_cast<std::uint32_t>(v));
    return b;
}

// Big-endian fields of a kind header, each (width in bytes, value).
Bytes TimingFields(std::initializer_list<std::pair<int, std::uint32_t>> fields)
{
    Bytes b;
    for (const auto& [width, value] : fields)
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(value >> shift));
    return b;
}

// The math tail: the code field and the text field, each with its even length.
Bytes MathTail(const Bytes& code, const std::string& text)
{
    Bytes b;
    Put16(b, static_cast<std::uint16_t>(code.size() + code.size() % 2));
    b.insert(b.end(), code.begin(), code.end());
    PutZeros(b, code.size() % 2);
    const std::size_t field = text.size() + 1 + (text.size() + 1) % 2;
    Put16(b, static_cast<std::uint16_t>(field));
    PutText(b, text, field);
    return b;
}

StoredRecord MathRecord(int inputs, const Bytes& code, const std::string& text)
{
    StoredRecord r{.id = 60, .typeWord = 273, .name = "Math", .tail = MathTail(code, text)};
    Put16(r.kindHeader, 0xF000);
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({static_cast<std::uint16_t>(i == 0 ? 61 : 0), 0, 2});
    r.outputs = {{"V", 0, 2}};
    return r;
}

// The statistics header: flags, then the sample count.
StoredRecord StatisticsRecord(std::uint16_t flags, std::uint16_t samples, int inputs, int outputs)
{
    StoredRecord r{.id = 80, .typeWord = 258, .name = "Stat"};
    Put16(r.kindHeader, flags);
    Put16(r.kindHeader, samples);
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({81, 0, 2});
    for (int i = 0; i < outputs; ++i)
        r.outputs.push_back({i == 0 ? "degC" : "", 0, 2});
    return r;
}

StoredRecord RateOfChangeRecord(std::uint16_t unit, std::uint16_t intervals, int inputs)
{
    StoredRecord r{.id = 90, .typeWord = 269, .name = "ROC"};
    Put16(r.kindHeader, unit);
    Put16(r.kindHeader, intervals);
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({91, 0, 2});
    r.outputs = {{"rpm/s", 0, 2}};
    return r;
}

// Flags, the two bin counts, the four range floats big-endian, the samples.
StoredRecord HistogramRecord(int inputs, std::uint8_t xBins = 6)
{
    StoredRecord r{.id = 100, .typeWord = 259, .name = "Hist"};
    r.kindHeader = {0x00, 0xC5, xBins, 6, 0x3F, 0x80, 0, 0, 0x41, 0x20, 0, 0, 0x40, 0, 0, 0, 0x41, 0, 0, 0, 0x00, 0x64};
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({static_cast<std::uint16_t>(101 + i), 0, 2});
    return r;
}

StoredRecord FilterRecord(std::uint16_t type, Bytes header, int inputs)
{
    StoredRecord r{.id = 110, .typeWord = type, .name = "Filter", .kindHeader = std::move(header)};
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({111, 0, 2});
    r.outputs = {{"kPa", 0, 2}};
    return r;
}

// An LCD message: the variant word, the line map, the entries and the tail.
StoredRecord LcdRecord(std::uint8_t variant, Bytes map, std::vector<StoredInput> inputs, Bytes tail)
{
    StoredRecord r{.id = 120, .typeWord = 64, .name = "LCD", .inputs = std::move(inputs), .tail = std::move(tail)};
    r.kindHeader = Join({{0, variant}, map});
    return r;
}

struct RoundTripRow {
    std::string label;
    StoredRecord record;
    std::function<void(CDravexIcon&)> check;
};

template <typename T>
T& As(CDravexIcon& icon)
{
    auto* typed = dynamic_cast<T*>(&icon);
    if (!typed)
        throw std::runtime_error("the icon read is of another class");
    return *typed;
}

// E-mail and FTP records: the transfer flags, time ago and the kind's own
// word (the e-mail icon's map count, 255 and limit; the FTP port).
Bytes EmailHeader(std::uint16_t flags, std::uint32_t timeAgo, std::uint8_t mapCount, std::uint16_t limit)
{
    Bytes b;
    Put16(b, flags);
    Put32(b, timeAgo);
    b.push_back(mapCount);
    b.push_back(255);
    Put16(b, limit);
    return b;
}

Bytes FtpHeader(std::uint16_t flags, std::uint32_t timeAgo, std::uint16_t port)
{
    Bytes b;
    Put16(b, flags);
    Put32(b, timeAgo);
    Put16(b, port);
    return b;
}

const std::string kPlaceholder = "  [Required Field: Enter a valid email address]";

StoredRecord EmailRecord(std::uint8_t mapCount, std::vector<StoredInput> inputs, Bytes tail)
{
    return {.id = 90, .typeWord = 67, .name = "Email", .enable = {3, 0, 0},
            .kindHeader = EmailHeader(0xC500, 7200, mapCount, 2880), .inputs = std::move(inputs),
            .outputs = {{"", 0, 0}}, .tail = std::move(tail)};
}

void AddTransferRows(std::vector<RoundTripRow>& rows)
{
    rows.push_back({"EmailAsPlacedOf238Bytes",
                    {.id = 91, .typeWord = 67, .name = "Email",
                     .kindHeader = EmailHeader(0xC800, 1, 0, 2880), .inputs = {{0, 0, 2}}, .outputs = {{"", 0, 0}},
                     .tail = Join({{0}, RecordRoundTripText(kPlaceholder), RecordRoundTripText("                     [Required Field]"),
                                   RecordRoundTripText(kPlaceholder), {0}, {0}, {0}})},
                    [](CDravexIcon& icon) {
                        auto& mail = As<CEmailIcon>(icon);
                        EXPECT_EQ(mail.GetRecord().length, 238);
                        EXPECT_EQ(mail.GetContent().to, kPlaceholder);
                        EXPECT_EQ(mail.GetContent().text, "");
                        EXPECT_EQ(mail.GetDataInputCount(), 1);
                    }});
    rows.push_back({"EmailLevelOfANumberAndAState",
                    EmailRecord(2, {{61, 0, 2}, {62, 0, 0}},
                                Join({{0, 1}, RecordRoundTripText("data"), RecordRoundTripText("me@here.org"), RecordRoundTripText("Level"), RecordRoundTripText("a@b.com"),
                                      RecordRoundTripText("c@d.com"), {0}, RecordRoundTripText("Level %5.2f"), RecordRoundTripText(" is %s"), {0}, RecordRoundTripText("OFF"),
                                      RecordRoundTripText("ON"), {0}})),
                    [](CDravexIcon& icon) {
                        const EmailContent& content = As<CEmailIcon>(icon).GetContent();
                        EXPECT_EQ(content.text, "Level ^0 is ^1");
                        EXPECT_EQ(content.to, "a@b.com,c@d.com");
                        EXPECT_EQ(content.map, (std::vector<int>{0, 1}));
                        EXPECT_EQ(content.inputTexts[0], (email::InputText{"###", "##"}));
                        EXPECT_EQ(content.inputTexts[1], (email::InputText{"OFF", "ON"}));
                        EXPECT_EQ(As<CEmailIcon>(icon).GetTransferSettings().fileNameBase, "data");
                    }});
    rows.push_back({"EmailPercentBeforeAClosingMarker",
                    EmailRecord(1, {{61, 0, 2}},
                                Join({{0, 0}, {0}, RecordRoundTripText("f@g.com"), RecordRoundTripText("Rate"), RecordRoundTripText("a@b.com"), {0},
                                      RecordRoundTripText("Rate 5%% = %4ld"), {0}, {0}})),
                    [](CDravexIcon& icon) {
                        const EmailContent& content = As<CEmailIcon>(icon).GetContent();
                        EXPECT_EQ(content.text, "Rate 5% = ^0");
                        EXPECT_EQ(content.inputTexts[0], (email::InputText{"####", ""}));
                    }});
    rows.push_back({"EmailTextAfterTheLastMarkerKeepsItsPercent",
                    EmailRecord(3, {{61, 0, 2}, {62, 0, 2}, {63, 0, 2}},
                                Join({{2, 0, 1, 0}, {0}, RecordRoundTripText("f@g.com"), RecordRoundTripText("Three"), {0},
                                      RecordRoundTripText("%2ld"), RecordRoundTripText(", %3.1f"), RecordRoundTripText(", %1ld"), RecordRoundTripText(" at 100%"), {0}, {0}})),
                    [](CDravexIcon& icon) {
                        const EmailContent& content = As<CEmailIcon>(icon).GetContent();
                        EXPECT_EQ(content.text, "^2, ^0, ^1 at 100%");
                        EXPECT_EQ(content.map, (std::vector<int>{2, 0, 1}));
                        EXPECT_EQ(content.to, "");
                    }});
    rows.push_back({"EmailLongestBaseAndSubject",
                    EmailRecord(0, {{0, 0, 2}},
                                Join({RecordRoundTripText(std::string(45, 'b')), RecordRoundTripText("f@g.com"), RecordRoundTripText(std::string(256, 's')),
                                      RecordRoundTripText(std::string(256, 't')), {0}, RecordRoundTripText("No values"), {0}, {0}})),
                    [](CDravexIcon& icon) {
                        auto& mail = As<CEmailIcon>(icon);
                        EXPECT_EQ(mail.GetTransferSettings().fileNameBase, std::string(45, 'b'));
                        EXPECT_EQ(mail.GetContent().subject, std::string(256, 's'));
                        EXPECT_EQ(mail.GetContent().text, "No values");
                    }});
    rows.push_back({"FtpAsPlaced",
                    {.id = 92, .typeWord = 68, .name = "FTP", .kindHeader = FtpHeader(0x8D00, 0, 21),
                     .outputs = {{"", 0, 0}}, .tail = Bytes(6, 0)},
                    [](CDravexIcon& icon) {
                        auto& ftp = As<CFTPIcon>(icon);
                        EXPECT_EQ(ftp.GetRecord().length, 96);
                        EXPECT_EQ(ftp.GetTransferSettings().port, 21);
                        EXPECT_TRUE(ftp.GetTransferSettings().ftp);
                        EXPECT_EQ(ftp.GetDataInputCount(), 0);
                    }});
    rows.push_back({"FtpWithATwoCharacterDirectory",
                    {.id = 93, .typeWord = 68, .name = "Upload", .kindHeader = FtpHeader(0x4D20, 86400, 2121),
                     .outputs = {{"", 0, 0}},
                     .tail = Join({RecordRoundTripText("run"), RecordRoundTripText("ftp.example.com"), RecordRoundTripText("logger"), RecordRoundTripText("pa55"), RecordRoundTripText("in"),
                                   {0}})},
                    [](CDravexIcon& icon) {
                        auto& ftp = As<CFTPIcon>(icon);
                        EXPECT_EQ(ftp.GetDestination(), (FtpDestination{"ftp.example.com", "logger", "pa55", "in"}));
                        EXPECT_EQ(ftp.GetTransferSettings().timeAgo, 86400u);
                        EXPECT_EQ(ftp.GetTransferSettings().fileNameBase, "run");
                    }});
    rows.push_back({"FtpWithAThreeCharacterDirectory",
                    {.id = 94, .typeWord = 68, .name = "Upload", .kindHeader = FtpHeader(0x8D00, 0, 21),
                     .outputs = {{"", 0, 0}},
                     .tail = Join({{0}, RecordRoundTripText("s"), {0}, {0}, RecordRoundTripText("out")})},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CFTPIcon>(icon).GetDestination().directory, "out"); }});
}

std::vector<RoundTripRow> RoundTripRows()
{
    std::vector<RoundTripRow> rows;

    rows.push_back({"AndGateWithItsSpareInput",
                    {.id = 7,
                     .typeWord = 256,
                     .x = 120,
                     .y = 48,
                     .name = "And",
                     .enable = {3, 0, 0},
                     .kindHeader = GateHeader(0x00, 0),
                     .inputs = {{5, 0, 0}, {6, 1, 0}, {0, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& gate = As<CAndIcon>(icon);
                        EXPECT_EQ(gate.GetId(), 7);
                        EXPECT_EQ(gate.GetName(), "And");
                        EXPECT_EQ(gate.GetDisplayTypeId(), 10018);
                        EXPECT_EQ(gate.GetDataInputCount(), 3) << "the last input is free: no spare added";
                        EXPECT_EQ(gate.GetOutputCount(), 1);
                        EXPECT_EQ(gate.GetRecord().enable.sourceId, 3);
                        EXPECT_EQ(gate.GetRecord().inputs[1].sourceId, 6);
                        EXPECT_EQ(gate.GetRecord().inputs[1].sourceOutput, 1);
                        EXPECT_EQ(gate.GetPosition(), (CRect{120, 48, 152, 80}));
                        EXPECT_FALSE(gate.GetTriggerInput().IsVisible());
                        EXPECT_TRUE(gate.GetEnableInput().IsVisible());
                    }});

    rows.push_back({"OrGateDeMorganInvertedLatchedWithTwentyCharacterName",
                    {.id = 0x1234,
                     .typeWord = 256,
                     .x = -20,
                     .y = 300,
                     .name = "Twenty characters ok",
                     .kindHeader = GateHeader(0xC1, 1),
                     .inputs = {{9, 0, 0}, {0, 0, 0}},
                     .outputs = {{"", 0, 0}, {"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& gate = As<COrIcon>(icon);
                        EXPECT_EQ(gate.GetName(), "Twenty characters ok");
                        EXPECT_EQ(gate.GetDisplayTypeId(), 12028);
                        EXPECT_TRUE(gate.IsLatched());
                        EXPECT_TRUE(gate.HasInvertedOutput());
                        EXPECT_EQ(gate.GetOutputCount(), 2);
                        EXPECT_EQ(gate.GetRecord().x, -20);
                    }});

    rows.push_back({"XorGateWithEightCharacterUnits",
                    {.id = 30,
                     .typeWord = 256,
                     .x = 10,
                     .y = 10,
                     .name = "Exclusive OR",
                     .kindHeader = GateHeader(0x02, 0),
                     .inputs = {{31, 0, 0}, {32, 0, 0}},
                     .outputs = {{"Volts/ms", 0x5A, 0}}},
                    [](CDravexIcon& icon) {
                        auto& gate = As<CXorIcon>(icon);
                        EXPECT_EQ(gate.GetUnits(0), "Volts/ms");
                        EXPECT_EQ(gate.GetRecord().outputs[0].flags, 0x5A);
                        EXPECT_EQ(gate.GetDisplayTypeId(), 10020);
                        EXPECT_EQ(gate.GetDataInputCount(), 2);
                    }});

    rows.push_back({"NotGateMarkedLastOfANetImage",
                    {.id = 40,
                     .typeWord = 0x9000 | 256,
                     .x = 0,
                     .y = 0,
                     .name = "Invert",
                     .kindHeader = GateHeader(0x03, 0),
                     .inputs = {{41, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& gate = As<CNotIcon>(icon);
                        EXPECT_EQ(gate.GetRecordType(), 256);
                        EXPECT_EQ(gate.GetDisplayTypeId(), 10017);
                        EXPECT_EQ(gate.GetDataInputCount(), 1);
                    }});

    // A new flip-flop: level-based, SET and RESET act on HIGH, both asserted force LOW.
    rows.push_back({"FlipFlopAsPlaced",
                    {.id = 70,
                     .typeWord = 257,
                     .x = 64,
                     .y = 96,
                     .name = "FlipFlop",
                     .kindHeader = {0xC0, 0x00},
                     .inputs = {{71, 0, 0}, {72, 1, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& flipFlop = As<CFlipFlopIcon>(icon);
                        EXPECT_EQ(flipFlop.GetFlags(), 0xC000);
                        EXPECT_EQ(flipFlop.GetDataInputCount(), 2);
                        EXPECT_EQ(flipFlop.GetDataInput(1).GetPosition(), (CPoint{-9, 18}));
                        EXPECT_FALSE(flipFlop.GetTriggerInput().IsVisible());
                        EXPECT_FALSE(flipFlop.GetEnableInput().IsVisible());
                        EXPECT_EQ(flipFlop.GetDisplayTypeId(), 10021);
                    }});

    rows.push_back({"EdgeFlipFlopWithItsUnusedBitsKept",
                    {.id = 73, .typeWord = 257, .name = "Pump latch", .kindHeader = {0x28, 0x5A},
                     .inputs = {{0, 0, 0}, {74, 0, 0}}, .outputs = {{"On/Off", 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CFlipFlopIcon>(icon).GetFlags(), 0x285A); }});

    rows.push_back({"LatchWithItsTriggerWired",
                    {.id = 75,
                     .typeWord = 257,
                     .x = 200,
                     .y = 40,
                     .name = "Latch",
                     .trigger = {2, 0, 0},
                     .kindHeader = {0x50, 0x00},
                     .inputs = {{76, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& latch = As<CLatchIcon>(icon);
                        EXPECT_EQ(latch.GetFlags(), 0x5000);
                        EXPECT_TRUE(latch.GetTriggerInput().IsVisible());
                        EXPECT_FALSE(latch.GetEnableInput().IsVisible());
                        EXPECT_EQ(latch.GetRecord().trigger.sourceId, 2);
                        EXPECT_EQ(latch.GetDataInputCount(), 1);
                        EXPECT_EQ(latch.GetDisplayTypeId(), 10037);
                    }});

    // The select input's entry first, then inputs A and B.
    rows.push_back({"MultiplexerWithSelectAAndB",
                    {.id = 77,
                     .typeWord = 265,
                     .x = 300,
                     .y = 120,
                     .name = "Mux",
                     .enable = {3, 0, 0},
                     .inputs = {{78, 0, 0}, {79, 0, 2}, {80, 1, 2}},
                     .outputs = {{"degC", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& mux = As<CMultiplexIcon>(icon);
                        EXPECT_EQ(mux.GetSelectInputCount(), 1);
                        EXPECT_EQ(mux.GetDataInputCount(), 2);
                        EXPECT_EQ(mux.GetRecord().inputs[0].sourceId, 78);
                        EXPECT_EQ(mux.GetDataInput(0).GetRole(), CConnector::kRoleSelect);
                        EXPECT_EQ(mux.GetDataInput(1).GetInputSignalType(), 1u) << "numeric";
                        EXPECT_EQ(mux.GetOutput(0).GetInputSignalType(), 1u);
                        EXPECT_EQ(mux.GetUnits(0), "degC");
                        EXPECT_TRUE(mux.GetEnableInput().IsVisible());
                    }});

    rows.push_back({"StopWithItsInputWired",
                    {.id = 81, .typeWord = 4, .x = 8, .y = 400, .name = "Stop", .inputs = {{82, 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& stop = As<CStopIcon>(icon);
                        EXPECT_EQ(stop.GetOutputCount(), 0);
                        EXPECT_EQ(stop.GetRecord().length, 78);
                        EXPECT_EQ(stop.GetDisplayTypeId(), 10033);
                    }});

    rows.push_back({"ComparatorAsPlaced",
                    {.id = 83,
                     .typeWord = 261,
                     .name = "Compare",
                     .kindHeader = FlagsAndFloats(0x2000, {0.0f}),
                     .inputs = {{84, 0, 2}, {85, 0, 2}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& comparator = As<CComparatorIcon>(icon);
                        EXPECT_FALSE(comparator.IsWindow());
                        EXPECT_EQ(comparator.GetDisplayTypeId(), 10005);
                        EXPECT_EQ(comparator.GetFlags(), 0x2000);
                        EXPECT_EQ(comparator.GetDataInput(1).GetPosition(), (CPoint{-9, 18}));
                    }});

    rows.push_back({"ComparatorWithHysteresisAndItsLatchBit",
                    {.id = 86, .typeWord = 261, .name = "Overheat", .kindHeader = FlagsAndFloats(0x2241, {2.5f}),
                     .inputs = {{0, 0, 2}, {87, 0, 2}}, .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& comparator = As<CComparatorIcon>(icon);
                        EXPECT_EQ(comparator.GetHysteresis(), 2.5f);
                        EXPECT_EQ(comparator.GetFlags(), 0x2241);
                    }});

    // Three input entries make the window form.
    rows.push_back({"WindowComparatorAsPlaced",
                    {.id = 88,
                     .typeWord = 261,
                     .name = "Compare",
                     .kindHeader = FlagsAndFloats(0x8480, {0.0f}),
                     .inputs = {{89, 0, 2}, {90, 0, 2}, {0, 0, 2}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& window = As<CComparatorIcon>(icon);
                        EXPECT_TRUE(window.IsWindow());
                        EXPECT_EQ(window.GetDisplayTypeId(), 10006);
                        EXPECT_EQ(window.GetPaletteTypeId(), 10006);
                        EXPECT_EQ(window.GetDataInputCount(), 3);
                        EXPECT_EQ(window.GetDataInput(2).GetPosition(), (CPoint{-9, 22}));
                    }});

    rows.push_back({"WindowComparatorLowWithHysteresis",
                    {.id = 91, .typeWord = 261, .name = "Band", .kindHeader = FlagsAndFloats(0x3200, {0.125f}),
                     .inputs = {{92, 0, 2}, {93, 0, 2}, {94, 0, 2}}, .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CComparatorIcon>(icon).GetHysteresis(), 0.125f);
                    }});

    rows.push_back({"ClockWithItsAlternateRateInputWired",
                    {.id = 2,
                     .typeWord = 2,
                     .x = 40,
                     .y = 40,
                     .name = "Trigger",
                     .kindHeader = ClockHeader(18000, 2000),
                     .inputs = {{21, 1, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& clock = As<CSampleRateClockIcon>(icon);
                        EXPECT_EQ(clock.GetSamplePeriod(), 18000u);
                        EXPECT_EQ(clock.GetAlternatePeriod(), 2000u);
                        EXPECT_EQ(clock.GetShownSamplePeriod(), (ShownPeriod{90, kTimeUnitSeconds}));
                        EXPECT_EQ(clock.GetRecord().inputs[0].sourceId, 21);
                        EXPECT_TRUE(clock.GetOutput(0).IsElbow()) << "the trigger output is on the bottom edge";
                    }});

    rows.push_back({"ClockWithItsAlternateRateInputFree",
                    {.id = 3,
                     .typeWord = 2,
                     .x = 0,
                     .y = 200,
                     .name = "Fast",
                     .kindHeader = ClockHeader(3, 17280000),
                     .inputs = {{0, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& clock = As<CSampleRateClockIcon>(icon);
                        EXPECT_EQ(clock.GetShownSamplePeriod(), (ShownPeriod{15, kTimeUnitMilliseconds}));
                        EXPECT_EQ(clock.GetShownAlternatePeriod(), (ShownPeriod{1, kTimeUnitDays}));
                    }});

    GlobalFields plain;
    plain.description = "North pump station 1";
    plain.modelWord = {0x03, 0x01, 0x01, 0x02};
    rows.push_back({"GlobalSettingsWithNothingInItsTailAndAPadByte",
                    {.id = 1,
                     .typeWord = 1,
                     .x = 8,
                     .y = 8,
                     .name = "Boiler house",
                     .kindHeader = GlobalHeader(plain),
                     .tail = {0}},
                    [](CDravexIcon& icon) {
                        auto& global = As<CGlobalIcon>(icon);
                        EXPECT_EQ(global.GetRecord().length, 368) << "366 + one zero byte + the pad";
                        EXPECT_EQ(global.GetLoggerModelWord(), CGlobalIcon::kModelWordVu);
                        EXPECT_EQ(global.GetDescription(), "North pump station 1");
                        EXPECT_EQ(global.GetFlags(), 0x8C80);
                        EXPECT_FALSE(global.IsDeletable());
                    }});

    GlobalFields modules;
    modules.flags = 0x8C80 | CGlobalIcon::kMarkersStored | 0x2003;
    modules.presentMask = 0x0024;  // a TSIM-7 at 2, a TSIM-3 at 5 (no entry)
    modules.path = "/home/user/nets/boiler.nt2";
    rows.push_back({"GlobalSettingsWithModulesAndMarkers",
                    {.id = 1,
                     .typeWord = 1,
                     .x = 8,
                     .y = 8,
                     .name = "Global Settings",
                     .kindHeader = GlobalHeader(modules),
                     .tail = Join({{0x06, 0x00, 0x00, 0x3C, 0x01, 0x02},
                                   RecordRoundTripText("Start"),
                                   RecordRoundTripText("End"),
                                   RecordRoundTripText("Nineteen characters"),
                                   {0}})},
                    [](CDravexIcon& icon) {
                        auto& global = As<CGlobalIcon>(icon);
                        EXPECT_EQ(global.GetRecord().length % 2, 0);
                        EXPECT_EQ(global.GetModuleSettings(2), (ModuleSettingsEntry{6, 0, 60, 0x0102}));
                        EXPECT_EQ(global.GetModuleSettings(5), ModuleSettingsEntry{});
                        EXPECT_EQ(global.GetMarker(0), "Start");
                        EXPECT_EQ(global.GetMarker(2), "Nineteen characters");
                        EXPECT_EQ(global.GetMarker(3), "");
                        EXPECT_EQ(global.GetNetFilePath(), "/home/user/nets/boiler.nt2");
                        EXPECT_EQ(global.GetLoggerModelWord(), CGlobalIcon::kModelWordVe);
                    }});

    // A web icon's record names its page only while the icon holds page
    // text, which a record never brings: stored, its three strings are empty.
    rows.push_back({"WebPageWithItsThreeEmptyStringsAndAPadByte",
                    {.id = 9, .typeWord = 69, .x = 300, .y = 20, .name = "Web9", .kindHeader = WebHeader(0),
                     .tail = {0, 0, 0}},
                    [](CDravexIcon& icon) {
                        auto& web = As<CWebIcon>(icon);
                        EXPECT_EQ(web.GetRecord().length, 78) << "74 + three zero bytes + the pad";
                        EXPECT_EQ(web.GetPageFileName(), "Web9.xml") << "no page file: the icon's name";
                        EXPECT_EQ(web.GetPagePath(), "");
                        EXPECT_EQ(web.GetPageText(), "");
                        EXPECT_EQ(web.GetDisplayTypeId(), 10038);
                        EXPECT_EQ(web.GetDataInputCount() + web.GetOutputCount(), 0);
                    }});

    rows.push_back({"WebPageCarryingItsByte71",
                    {.id = 0x0102, .typeWord = 69, .x = 16, .y = 400, .name = "Boiler page",
                     .kindHeader = WebHeader(0xA5), .tail = {0, 0, 0}},
                    [](CDravexIcon& icon) {
                        auto& web = As<CWebIcon>(icon);
                        EXPECT_EQ(web.GetName(), "Boiler page");
                        EXPECT_EQ(web.GetPageFileName(), "Boiler page.xml");
                        EXPECT_EQ(web.GetPosition(), (CRect{16, 400, 48, 432}));
                    }});
    rows.push_back({"CpuThermocoupleInFahrenheitOnChannelB",
                    {.id = 31,
                     .typeWord = 22,
                     .x = 8,
                     .y = 72,
                     .name = "Oven",
                     .trigger = {4, 0, 0},
                     .kindHeader = FlagsAndFloats(0x4000 | 0x1000 | 0x0800 | 0x0280 | 0x0020 | 0x0018 | 6,
                                                  {1.5f, -2.25f}),
                     .outputs = {{"'F", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CTCEngIcon>(icon);
                        EXPECT_EQ(input.GetDisplayTypeId(), 407);
                        EXPECT_EQ(input.GetChannel(), 1);
                        EXPECT_EQ(input.GetGain(), 1.5f);
                        EXPECT_EQ(input.GetOffset(), -2.25f);
                        EXPECT_EQ(input.GetRecord().trigger.sourceId, 4);
                        EXPECT_FALSE(input.IsDeletable());
                    }});

    rows.push_back({"CpuHighLevelOnChannelDWithEightCharacterUnits",
                    {.id = 32,
                     .typeWord = 22,
                     .name = "Supply rail",
                     .enable = {7, 0, 0},
                     .kindHeader = FlagsAndFloats(0xC000 | 0x2000 | 0x0008 | 3, {1.0f, 0.0f}),
                     .outputs = {{"kPascals", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CEngVdcHighIcon>(icon);
                        EXPECT_EQ(input.GetDisplayTypeId(), 404);
                        EXPECT_EQ(input.GetChannel(), 3);
                        EXPECT_EQ(input.GetUnits(0), "kPascals");
                    }});

    rows.push_back({"CpuDigitalInputInEventMode",
                    {.id = 33,
                     .typeWord = 19,
                     .name = "CPU Digital In DI_B",
                     .kindHeader = FlagsAndFloats(0x1921, {10.0f}),
                     .outputs = {{"Hi/Low", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CGpdiIcon>(icon);
                        EXPECT_EQ(input.GetChannel(), 1);
                        EXPECT_EQ(input.GetDisplayTypeId(), 12005);
                        EXPECT_EQ(input.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
                    }});

    rows.push_back({"CpuDigitalInputMeasuringFrequency",
                    {.id = 34,
                     .typeWord = 19,
                     .x = 200,
                     .y = 8,
                     .name = "Flow",
                     .trigger = {2, 0, 0},
                     .enable = {3, 1, 0},
                     .kindHeader = FlagsAndFloats(0x6000 | 0x0100 | 0x0040 | 3, {0.5f}),
                     .outputs = {{"Hz", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CGpdiIcon>(icon);
                        EXPECT_EQ(input.GetChannel(), 3);
                        EXPECT_EQ(input.GetFrequency(), 0.5f);
                        EXPECT_EQ(input.GetDisplayTypeId(), 12006);
                        EXPECT_EQ(input.GetOutput(0).GetInputSignalType(), 1u);
                        EXPECT_EQ(input.GetRecord().enable.sourceOutput, 1);
                    }});

    // The board's outputs, supply, cold junction and power management.
    rows.push_back({"RelayBForcedOnWhileDisabled",
                    {.id = 40, .typeWord = 18, .x = 500, .y = 8, .name = "CPU Relay RO_B", .enable = {2, 0, 0},
                     .kindHeader = {1, 6}, .inputs = {{41, 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& relay = As<CEngRelayIcon>(icon);
                        EXPECT_EQ(relay.GetChannelLetter(), 'B');
                        EXPECT_EQ(relay.GetBehaviour(), 6);
                        EXPECT_EQ(relay.GetDisplayTypeId(), 414);
                        EXPECT_FALSE(relay.IsDeletable());
                    }});
    rows.push_back({"LedBlinkingAndForcedOff",
                    {.id = 42, .typeWord = 18, .name = "Alarm lamp", .kindHeader = {3, 5}, .inputs = {{43, 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& led = As<CEngLEDIcon>(icon);
                        EXPECT_EQ(led.GetChannelLetter(), 'B');
                        EXPECT_EQ(led.GetBehaviour(), 5);
                        EXPECT_EQ(led.GetDisplayTypeId(), 413);
                    }});
    rows.push_back({"DigitalOutputLinkedToItsLed",
                    {.id = 44, .typeWord = 18, .name = "CPU Digital Out DO_A", .kindHeader = {4, 12},
                     .inputs = {{0, 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CEngDigitalIcon>(icon).GetBehaviour(), 12); }});
    rows.push_back({"FiveVoltOutputRetainingItsState",
                    {.id = 45, .typeWord = 18, .name = "CPU +5V Reg. Out", .kindHeader = {6, 2}, .inputs = {{46, 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CEng5VoltIcon>(icon).GetDisplayTypeId(), 412); }});
    rows.push_back({"AnalogOutputBRetainingItsVoltage",
                    {.id = 47, .typeWord = 21, .name = "CPU Analog Out AO_B", .kindHeader = {0, 5},
                     .inputs = {{48, 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& dac = As<CEngDACIcon>(icon);
                        EXPECT_EQ(dac.GetFlags(), 5);
                        EXPECT_EQ(dac.GetChannelLetter(), 'B');
                        EXPECT_EQ(dac.GetDataInput(0).GetInputSignalType(), 1u);
                    }});
    rows.push_back({"SupplyVoltageOfExactly82Bytes",
                    {.id = 49, .typeWord = 17, .name = "Supply Voltage", .trigger = {3, 0, 0},
                     .outputs = {{"Vdc", 0, 2}}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CBattIcon>(icon).GetRecord().length, 82);
                        EXPECT_EQ(icon.GetUnits(0), "Vdc");
                    }});
    rows.push_back({"ColdJunctionInFahrenheit",
                    {.id = 50, .typeWord = 16, .name = "CPU CJC Temperature", .kindHeader = {0, 1},
                     .outputs = {{"'F", 0, 2}}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CTempBaseIcon>(icon).GetUnits(), CTempBaseIcon::kFahrenheit);
                        EXPECT_EQ(icon.GetUnits(0), "'F");
                    }});
    rows.push_back({"PowerManagementWithItsScheduledInputAndOutput",
                    {.id = 51, .typeWord = 6, .name = "Power Management", .kindHeader = {0x01, 0x0A},
                     .inputs = {{52, 0, 0}}, .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& power = As<CPowerManagementIcon>(icon);
                        EXPECT_EQ(power.GetWord(), 0x010A);
                        EXPECT_EQ(power.GetDataInputCount(), 1);
                        EXPECT_EQ(power.GetOutputCount(), 1);
                        EXPECT_FALSE(power.GetEnableInput().IsVisible());
                    }});
    rows.push_back({"PowerManagementOfAVuVazeNet",
                    {.id = 53, .typeWord = 6, .name = "Sleep", .kindHeader = {0, 5}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CPowerManagementIcon>(icon).GetWord(), 5);
                        EXPECT_EQ(icon.GetOutputCount(), 0);
                    }});
    rows.push_back({"MemoryAtPosition5InWholeNumbers",
                    {.id = 60,
                     .typeWord = 112,
                     .x = 300,
                     .y = 120,
                     .name = "Boiler",
                     .enable = {2, 0, 0},
                     .kindHeader = {0x88, 0x05},
                     .inputs = {{61, 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& memory = As<CRamIcon>(icon);
                        EXPECT_EQ(memory.GetListIndex(), 5);
                        EXPECT_TRUE(memory.IsWholeNumber());
                        EXPECT_FALSE(memory.IsProbePoint());
                        EXPECT_EQ(memory.GetDisplayTypeId(), 10002);
                        EXPECT_EQ(memory.GetRecord().length, 80);
                    }});

    rows.push_back({"ProbeOnAnOnOffSource",
                    {.id = 62, .typeWord = 112, .name = "Door", .kindHeader = {0x40, 0x02}, .inputs = {{63, 1, 0}}},
                    [](CDravexIcon& icon) {
                        auto& probe = As<CProbeIcon>(icon);
                        EXPECT_TRUE(probe.IsProbePoint());
                        EXPECT_EQ(probe.GetListIndex(), 2);
                        EXPECT_EQ(probe.GetDisplayTypeId(), 10003);
                        EXPECT_EQ(probe.GetDataInput(0).GetInputSignalType(), 6u);
                    }});

    rows.push_back({"UnwiredProbe",
                    {.id = 64, .typeWord = 112, .name = "Probe", .kindHeader = {0x40, 0x00}, .inputs = {{0, 0, 2}}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CProbeIcon>(icon).GetDataInput(0).GetInputSignalType(), CConnector::kAdaptive);
                    }});

    rows.push_back({"VariableOfTwoAndAHalf",
                    {.id = 70,
                     .typeWord = 260,
                     .x = 40,
                     .y = 300,
                     .name = "Setpoint",
                     .enable = {3, 0, 0},
                     .kindHeader = {0x80, 0x00, 0x40, 0x20, 0x00, 0x00},
                     .outputs = {{"degC", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& variable = As<CConstIcon>(icon);
                        EXPECT_EQ(variable.GetPaletteTypeId(), 10008);
                        EXPECT_EQ(variable.GetValue(), 2.5f);
                        EXPECT_EQ(variable.GetRecord().length, 88);
                    }});

    rows.push_back({"SwitchSetHighResetOnEnable",
                    {.id = 71,
                     .typeWord = 260,
                     .name = "Pump",
                     .kindHeader = {0xE0, 0x00, 0x01, 0x00, 0x00, 0x00},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& remote = As<CConstIcon>(icon);
                        EXPECT_TRUE(remote.IsSwitch());
                        EXPECT_TRUE(remote.GetState());
                        EXPECT_TRUE(remote.ResetsOnEnable());
                        EXPECT_EQ(remote.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
                    }});

    rows.push_back({"NegativeConstant",
                    {.id = 72,
                     .typeWord = 260,
                     .name = "Const",
                     .kindHeader = {0x00, 0x00, 0xC1, 0x48, 0x00, 0x00},
                     .outputs = {{"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& constant = As<CConstIcon>(icon);
                        EXPECT_EQ(constant.GetValue(), -12.5f);
                        EXPECT_FALSE(constant.GetEnableInput().IsVisible());
                    }});

    rows.push_back({"WarningOnMemoryAt80PercentAndTbusErrors",
                    {.id = 80,
                     .typeWord = 65,
                     .x = 500,
                     .y = 20,
                     .name = "Warning",
                     .kindHeader = {0x82, 0x00, 80, 0},
                     .outputs = {{"", 0, 0}, {"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& warning = As<CWarningIcon>(icon);
                        EXPECT_EQ(warning.GetConditions(), 0x8200);
                        EXPECT_EQ(warning.GetPercentage(), 80);
                        EXPECT_EQ(warning.GetOutputCount(), 2);
                        EXPECT_FALSE(warning.GetOutput(1).IsVisible());
                    }});

    rows.push_back({"NoteOfThreeCharacters",
                    {.id = 90, .typeWord = 270, .x = 600, .y = 400, .name = "Notes", .kindHeader = {0, 0},
                     .tail = {'A', 'B', 'C', 0}},
                    [](CDravexIcon& icon) {
                        auto& note = As<CTnoteIcon>(icon);
                        EXPECT_EQ(note.GetNote(), "ABC");
                        EXPECT_EQ(note.GetPosition(), (CRect{600, 400, 609, 413}));
                        EXPECT_EQ(note.GetRecord().length, 76);
                    }});

    rows.push_back({"EmptyNote",
                    {.id = 91, .typeWord = 270, .name = "Notes", .kindHeader = {0, 0}, .tail = {0, 0}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CTnoteIcon>(icon).CopyText(), ""); }});

    rows.push_back({"LogicDataBufferWiredInAndOut",
                    {.id = 100,
                     .typeWord = 275,
                     .x = 240,
                     .y = 160,
                     .name = "Data Buffer",
                     .enable = {4, 0, 0},
                     .kindHeader = {2, 0},
                     .inputs = {{101, 0, 0}},
                     .outputs = {{"", 0, 0}, {"", 0, 0}, {"", 0, 0}, {"", 0, 0},
                                 {"", 0, 0}, {"", 0, 0}, {"", 0, 0}, {"On/Off", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& buffer = As<CDataBufferIcon>(icon);
                        EXPECT_EQ(buffer.GetDataType(), CDataBufferIcon::kLogic);
                        EXPECT_EQ(buffer.GetOutput(5).GetInputSignalType(), CConnector::kTrigger);
                        EXPECT_EQ(buffer.GetUnits(7), "On/Off");
                        EXPECT_EQ(buffer.GetPosition(), (CRect{240, 160, 272, 224}));
                    }});

    rows.push_back({"ScratchpadWritingRegister15BoundedByItsMaxTerminal",
                    {.id = 110,
                     .typeWord = 277,
                     .x = 320,
                     .y = 240,
                     .name = "Peak",
                     .kindHeader = {0x60, 15, 0x42, 0xC8, 0x00, 0x00},
                     .inputs = {{111, 0, 2}, {0, 0, 2}, {112, 0, 2}},
                     .outputs = {{"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& pad = As<CScratchPadIcon>(icon);
                        EXPECT_EQ(pad.GetRegister(), 15);
                        EXPECT_EQ(pad.GetInitialValue(), 100.0f);
                        EXPECT_EQ(pad.GetFlags(), CScratchPadIcon::kRetain | CScratchPadIcon::kBounded)
                            << "written again with its Max terminal wired";
                        EXPECT_FALSE(pad.GetOutput(0).IsVisible());
                    }});

    rows.push_back({"ScratchpadReading",
                    {.id = 113,
                     .typeWord = 277,
                     .name = "Scratchpad",
                     .trigger = {114, 0, 0},
                     .kindHeader = {0x80, 2, 0, 0, 0, 0},
                     .inputs = {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}},
                     .outputs = {{"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& pad = As<CScratchPadIcon>(icon);
                        EXPECT_TRUE(pad.IsReadMode());
                        EXPECT_TRUE(pad.GetTriggerInput().IsVisible());
                        EXPECT_EQ(pad.GetRecord().trigger.sourceId, 114);
                        EXPECT_FALSE(pad.GetDataInput(2).IsVisible());
                    }});

    rows.push_back({"DelayOfThreeTicksOnAndOneDayOff",
                    {.id = 60,
                     .typeWord = 264,
                     .x = 64,
                     .y = 96,
                     .name = "Delay",
                     .enable = {2, 0, 0},
                     .kindHeader = TimingFields({{4, 3}, {4, 17280000}}),
                     .inputs = {{12, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& delay = As<CDelayIcon>(icon);
                        EXPECT_EQ(delay.GetShownOnDelay(), (ShownPeriod{15, kTimeUnitMilliseconds}));
                        EXPECT_EQ(delay.GetShownOffDelay(), (ShownPeriod{1, kTimeUnitDays}));
                        EXPECT_TRUE(delay.UsesMilliseconds());
                        EXPECT_EQ(delay.GetOutput(0).GetRole(), CConnector::kRoleBottomOutput);
                    }});

    rows.push_back({"DeltaPassingWhileDisabledWithoutSampleCount",
                    {.id = 61,
                     .typeWord = 262,
                     .name = "Flow change",
                     .kindHeader = Join({FlagsAndFloats(0x8000, {-0.25f}), TimingFields({{2, 0}})}),
                     .inputs = {{14, 1, 2}},
                     .outputs = {{"l/min", 0x03, 2}}},
                    [](CDravexIcon& icon) {
                        auto& delta = As<CDeltaIcon>(icon);
                        EXPECT_EQ(delta.GetFlags(), 0x8000);
                        EXPECT_EQ(delta.GetChange(), -0.25f);
                        EXPECT_EQ(delta.GetSampleCount(), 0);
                        EXPECT_EQ(delta.GetUnits(0), "l/min");
                    }});

    rows.push_back({"StartStopClockAbsoluteWithAFlagOfItsOwn",
                    {.id = 62,
                     .typeWord = 3,
                     .x = 300,
                     .y = 8,
                     .name = "Night shift",
                     .enable = {4, 0, 0},
                     .kindHeader = TimingFields({{2, 0x8103}, {4, 1721044800}, {4, 1734287400}}),
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& clock = As<CSSClockIcon>(icon);
                        EXPECT_EQ(clock.GetFlags(), 0x8103);
                        EXPECT_EQ(clock.GetStart(), 1721044800u);
                        EXPECT_EQ(clock.GetStop(), 1734287400u);
                        EXPECT_EQ(clock.GetDataInputCount(), 0);
                    }});

    rows.push_back({"SchedulerOnTheSecondTuesdayOfJanuaryAndDecemberKeptOverReset",
                    {.id = 63,
                     .typeWord = 272,
                     .x = 300,
                     .y = 64,
                     .name = "Sched",
                     .kindHeader = TimingFields({{4, 1754049600}, {4, 2145944700}, {4, 7200}, {4, 2}, {1, 0x81},
                                                 {1, 0x04}, {2, 0x0801}}),
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        const auto& s = As<CSchedIcon>(icon).GetSchedule();
                        EXPECT_EQ(s.GetKind(), CSchedIcon::kMonthWeekday);
                        EXPECT_EQ(s.kindFlags & CSchedIcon::kMaintainOverReset, CSchedIcon::kMaintainOverReset);
                        EXPECT_EQ(s.highSeconds, 7200u);
                        EXPECT_EQ(s.months, 0x0801);
                    }});

    rows.push_back({"TimeIntegralPerHour",
                    {.id = 64,
                     .typeWord = 267,
                     .name = "Volume",
                     .trigger = {2, 0, 0},
                     .kindHeader = TimingFields({{2, 0x8800}}),
                     .inputs = {{21, 0, 2}},
                     .outputs = {{"gal", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& integral = As<CDCintIcon>(icon);
                        EXPECT_TRUE(integral.IsIntegral());
                        EXPECT_EQ(integral.GetPaletteTypeId(), 10023);
                        EXPECT_EQ(integral.GetDataInput(0).GetInputSignalType(), 1u);
                    }});

    rows.push_back({"DutyCycleOfTheLowStateInPercent",
                    {.id = 65,
                     .typeWord = 267,
                     .name = "Duty",
                     .kindHeader = TimingFields({{2, 0x3000}}),
                     .inputs = {{22, 0, 0}},
                     .outputs = {{"%", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& duty = As<CDCintIcon>(icon);
                        EXPECT_FALSE(duty.IsIntegral());
                        EXPECT_EQ(duty.GetPaletteTypeId(), 10025);
                        EXPECT_EQ(duty.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
                    }});

    rows.push_back({"CounterOfFallingEdgesEveryHundred",
                    {.id = 66,
                     .typeWord = 263,
                     .name = "Count",
                     .kindHeader = TimingFields({{2, 0x15}, {4, 100}}),
                     .inputs = {{23, 0, 0}},
                     .outputs = {{"pulses", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& count = As<CCountIcon>(icon);
                        EXPECT_TRUE(count.IsCounter());
                        EXPECT_EQ(count.GetCount(), 100u);
                        EXPECT_FALSE(count.GetTriggerInput().IsVisible());
                    }});

    rows.push_back({"TimedCounterWithItsTrigger",
                    {.id = 67,
                     .typeWord = 263,
                     .name = "Timed Count",
                     .trigger = {2, 0, 0},
                     .kindHeader = TimingFields({{2, 0x0A}, {4, 0}}),
                     .inputs = {{23, 0, 0}},
                     .outputs = {{"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& count = As<CCountIcon>(icon);
                        EXPECT_EQ(count.GetPaletteTypeId(), 10031);
                        EXPECT_TRUE(count.GetTriggerInput().IsVisible());
                    }});

    rows.push_back({"StopwatchInHours",
                    {.id = 68,
                     .typeWord = 271,
                     .name = "Pump run time",
                     .kindHeader = TimingFields({{2, 0xC00F}}),
                     .inputs = {{24, 0, 0}},
                     .outputs = {{"hr", 0, 2}}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CTaccumIcon>(icon).GetFlags(), 0xC00F);
                        EXPECT_EQ(icon.GetUnits(0), "hr");
                    }});

    rows.push_back({"WarmupOfADayWithBothOutputs",
                    {.id = 69,
                     .typeWord = 266,
                     .name = "Heater",
                     .trigger = {2, 0, 0},
                     .kindHeader = TimingFields({{4, 17280000}}),
                     .outputs = {{"", 0, 0}, {"hr", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& warmup = As<CWarmupIcon>(icon);
                        EXPECT_EQ(warmup.GetShownTime(), (ShownPeriod{24, kTimeUnitHours}));
                        EXPECT_TRUE(warmup.GetOutput(0).IsElbow());
                        EXPECT_EQ(warmup.GetUnits(1), "hr");
                    }});

    rows.push_back({"PeriodicOutputSuspendedWithTenCycles",
                    {.id = 70,
                     .typeWord = 268,
                     .name = "Pulse",
                     .kindHeader = TimingFields({{2, 0x8000}, {4, 1}, {4, 744690}, {4, 200}, {2, 10}}),
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        const auto& timing = As<CPeriodicOutputIcon>(icon).GetTiming();
                        EXPECT_EQ(timing.on, 744690u);
                        EXPECT_EQ(timing.cycles, 10);
                        EXPECT_EQ(timing.flags, 0x8000);
                    }});

    rows.push_back({"MathEquationWithItsCode",
                    MathRecord(4, {0x01, 0x40, 0, 0, 0, 0x02, 0x12, 0x01, 0x3F, 0, 0, 0, 0x10, 0x00},
                               "(2 * w) + 0.5 "),
                    [](CDravexIcon& icon) {
                        auto& math = As<CMathIcon>(icon);
                        EXPECT_EQ(math.GetEquation(), "(2 * w) + 0.5 ");
                        EXPECT_EQ(math.GetOutputWhen(), 0xF000);
                        EXPECT_EQ(math.GetCode().size(), 14u);
                        EXPECT_EQ(math.GetDataInputCount(), 4);
                        EXPECT_EQ(math.GetRecord().inputs[0].sourceId, 61);
                    }});
    rows.push_back({"MathWithAnOddCodeLength", MathRecord(4, {0x02, 0x14, 0x00}, "-w"),
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CMathIcon>(icon).GetEquation(), "-w");
                    }});
    rows.push_back({"MathWithNoEquation", MathRecord(4, {}, ""),
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CMathIcon>(icon).GetEquation(), ""); }});

    rows.push_back({"SumOf118Bytes", StatisticsRecord(0x1007, 10, 1, 3), [](CDravexIcon& icon) {
                        auto& sum = As<CSumIcon>(icon);
                        EXPECT_EQ(sum.GetFlags(), 0x1007);
                        EXPECT_EQ(sum.GetSamples(), 10);
                        EXPECT_EQ(sum.GetRecord().length, 118);
                        EXPECT_FALSE(sum.GetTriggerInput().IsVisible());
                    }});
    rows.push_back({"AccumulatedAverage", StatisticsRecord(0x800F, 0, 1, 3), [](CDravexIcon& icon) {
                        auto& average = As<CAverageIcon>(icon);
                        EXPECT_EQ(average.GetSamples(), 0);
                        EXPECT_TRUE(average.GetTriggerInput().IsVisible());
                    }});
    rows.push_back({"MinMaxOf130Bytes", StatisticsRecord(0x6007, 65535, 1, 4), [](CDravexIcon& icon) {
                        auto& minMax = As<CMinMaxIcon>(icon);
                        EXPECT_EQ(minMax.GetRecord().length, 130);
                        EXPECT_TRUE(minMax.GetOutput(1).IsVisible());
                        EXPECT_FALSE(minMax.GetOutput(2).IsVisible());
                    }});
    rows.push_back({"MinMaxAndSumBitsReadAsMinMax", StatisticsRecord(0x7001, 3, 1, 4),
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CMinMaxIcon>(icon).GetPaletteTypeId(), 10028); }});
    rows.push_back({"RateOfChangeOf94Bytes", RateOfChangeRecord(0xC000, 16, 1), [](CDravexIcon& icon) {
                        auto& rate = As<CRateOfChangeIcon>(icon);
                        EXPECT_EQ(rate.GetUnitWord(), 0xC000);
                        EXPECT_EQ(rate.GetIntervals(), 16);
                        EXPECT_EQ(rate.GetRecord().length, 94);
                        EXPECT_FALSE(rate.GetEnableInput().IsVisible());
                        EXPECT_EQ(rate.GetTextFlags() & CDravexIcon::kKeepSetUnits, 0);
                    }});
    rows.push_back({"HistogramWithItsRangesBigEndian", HistogramRecord(1), [](CDravexIcon& icon) {
                        auto& histogram = As<CHistogramIcon>(icon);
                        EXPECT_EQ(histogram.GetFlags(), 0xC5);
                        EXPECT_EQ(histogram.GetX().bins, 6u);
                        EXPECT_EQ(histogram.GetX().minimum, 1.0f);
                        EXPECT_EQ(histogram.GetX().maximum, 10.0f);
                        EXPECT_EQ(histogram.GetY().minimum, 2.0f);
                        EXPECT_EQ(histogram.GetY().maximum, 8.0f);
                        EXPECT_EQ(histogram.GetSamples(), 100);
                        EXPECT_EQ(histogram.GetOutputCount(), 0);
                        EXPECT_TRUE(histogram.GetTriggerInput().IsVisible());
                    }});
    rows.push_back({"HistogramWithItsSecondEntry", HistogramRecord(2),
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CHistogramIcon>(icon).GetDataInputCount(), 2); }});
    rows.push_back({"LowPassFilterOf94Bytes", FilterRecord(274, {0x80, 0x00, 99, 0}, 1), [](CDravexIcon& icon) {
                        auto& filter = As<CFilterIcon>(icon);
                        EXPECT_EQ(filter.GetMode(), CFilterIcon::kLowPass);
                        EXPECT_EQ(filter.GetValue(), 99);
                        EXPECT_EQ(filter.GetRecord().length, 94);
                    }});
    rows.push_back({"TransientFilterOf96Bytes", FilterRecord(276, {0x00, 0x05, 0x41, 0x20, 0, 0}, 1),
                    [](CDravexIcon& icon) {
                        auto& filter = As<CSpikeBlockerIcon>(icon);
                        EXPECT_EQ(filter.GetDuration(), 5);
                        EXPECT_EQ(filter.GetMagnitude(), 10.0f);
                        EXPECT_EQ(filter.GetRecord().length, 96);
                    }});
    AddTransferRows(rows);

    // The module channels, the wireless channel and the pressure sensor.
    rows.push_back({"Tsim7FahrenheitLimitedTypeKThermocouple",
                    {.id = 120, .typeWord = 32, .name = "Flue", .trigger = {3, 0, 0},
                     .kindHeader = {2, 6, 0x04, 0x39, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD},
                     .outputs = {{"'F", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CTSM_7inputsIcon>(icon);
                        EXPECT_EQ(input.GetDisplayTypeId(), 411);
                        EXPECT_EQ(input.GetModuleAddress(), 2);
                        EXPECT_EQ(input.GetChannel(), 6);
                        EXPECT_EQ(input.GetReserved(), 0xABCD) << "kept as read";
                        EXPECT_FALSE(input.IsDeletable());
                    }});
    rows.push_back({"Tsim7ColdJunction",
                    {.id = 121, .typeWord = 32, .name = "TSIM-7_2_CJC",
                     .kindHeader = {2, 255, 0x00, 0x29, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0},
                     .outputs = {{"'C", 0, 2}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CTSM_7inputsIcon>(icon).GetDisplayTypeId(), 403); }});
    rows.push_back({"Tsim2CounterOnChannelK",
                    {.id = 122, .typeWord = 33, .name = "Pulses", .kindHeader = {5, 18, 0x4E, 0x40},
                     .outputs = {{"Counts", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& channel = As<CTSIM2EventCountTTLIcon>(icon);
                        EXPECT_EQ(channel.GetDisplayTypeId(), 12020);
                        EXPECT_EQ(channel.GetOutput(0).GetInputSignalType(), 1u);
                    }});
    rows.push_back({"Tsim2FrequencyOutputWired",
                    {.id = 123, .typeWord = 33, .name = "Pump", .enable = {9, 0, 0},
                     .kindHeader = {5, 27, 0x80, 0x30}, .inputs = {{124, 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& channel = As<CTSIM2FreqOutIcon>(icon);
                        EXPECT_EQ(channel.GetDisplayTypeId(), 12019);
                        EXPECT_FALSE(channel.GetTriggerInput().IsVisible());
                    }});
    rows.push_back({"Tsim2ExcitationOutput",
                    {.id = 125, .typeWord = 33, .name = "TSIM2_5 5V Out", .kindHeader = {5, 29, 0xC0, 0x10},
                     .inputs = {{0, 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CTSIM25VoltIcon>(icon).GetDisplayTypeId(), 12017); }});
    rows.push_back({"WirelessOutputChannelOfModule4",
                    {.id = 126, .typeWord = 35, .name = "Gate", .kindHeader = {1, 4, 3, 5, 0, 0},
                     .inputs = {{127, 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& wireless = As<CWirelessIcon>(icon);
                        EXPECT_EQ(wireless.GetAddress(), 4);
                        EXPECT_EQ(wireless.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
                        EXPECT_TRUE(wireless.GetTriggerInput().IsVisible());
                    }});
    rows.push_back({"PressureSensorDefaults",
                    {.id = 128, .typeWord = 34, .name = "Paroscientific", .kindHeader = {0x20, 0x80},
                     .outputs = {{"psi", 0, 2}, {"", 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CParoIcon>(icon).GetSettings(), 0x2080); }});
    rows.push_back({"LcdLatchedNewOf120Bytes",
                    LcdRecord(1, {255, 255, 255, 255}, {{0, 0, 2}, {0, 0, 2}},
                              Join({RecordRoundTripText(""), RecordRoundTripText(""), RecordRoundTripText("SELECT = Clear Msg  "), Bytes(4, 0)})),
                    [](CDravexIcon& icon) {
                        auto& lcd = As<CLCDtextIcon>(icon);
                        EXPECT_TRUE(lcd.IsLatched());
                        EXPECT_EQ(lcd.GetRecord().length, 120);
                        EXPECT_EQ(lcd.GetMessage().text, "\r\n\r\n");
                    }});
    rows.push_back({"LcdConditionalNumberOnLine1",
                    LcdRecord(0, {255, 2, 255, 255}, {{0, 0, 0}, {0, 0, 2}, {77, 0, 2}, {0, 0, 2}},
                              Join({RecordRoundTripText(""), RecordRoundTripText("Temp %4.1f C"), RecordRoundTripText(""), {0, 0}, RecordRoundTripText("###"), RecordRoundTripText("#"), {0, 0}})),
                    [](CDravexIcon& icon) {
                        auto& lcd = As<CLCDtextIcon>(icon);
                        EXPECT_FALSE(lcd.IsLatched());
                        EXPECT_EQ(lcd.GetMessage().text, "\r\nTemp ^2 C\r\n\r\n");
                        EXPECT_EQ(lcd.GetMessage().lines[1], (LcdInputTexts{"###", "#"}));
                        EXPECT_EQ(lcd.GetDataInput(2).GetInputSignalType(), 5u);
                    }});
    rows.push_back({"LcdLatchedOnOffOnLine1",
                    LcdRecord(1, {255, 1, 255, 255}, {{0, 0, 2}, {41, 0, 0}},
                              Join({RecordRoundTripText("Hello 50%"), RecordRoundTripText("Door %s %%"), RecordRoundTripText("SELECT = Clear Msg  "), {0, 0},
                                    RecordRoundTripText("shut"), RecordRoundTripText("open")})),
                    [](CDravexIcon& icon) {
                        auto& lcd = As<CLCDtextIcon>(icon);
                        EXPECT_EQ(lcd.GetMessage().text, "Hello 50%\r\nDoor ^1 %\r\n");
                        EXPECT_EQ(lcd.GetMessage().lines[1], (LcdInputTexts{"shut", "open"}));
                    }});

    // Probe points 100 and 104 (ids 20, 21), a remote switch 300 (id 23), a
    // variable 200 (id 22): counts 2, 1, 1, the tail grouped in that order.
    rows.push_back({"ModbusRegisterListGroupedByKind",
                    {.id = 12, .typeWord = 5, .x = 8, .y = 8, .name = "Modbus Register List",
                     .kindHeader = {2, 1, 1, 0},
                     .tail = {0x00, 0x64, 0, 20, 0x00, 0x68, 0, 21, 0x01, 0x2C, 0, 23, 0x00, 0xC8, 0, 22}},
                    [](CDravexIcon& icon) {
                        auto& list = As<CModbusClientIcon>(icon);
                        EXPECT_EQ(list.GetProbeCount(), 2);
                        EXPECT_EQ(list.GetSwitchCount(), 1);
                        EXPECT_EQ(list.GetVariableCount(), 1);
                        EXPECT_EQ(list.RegisterOf(23), 300);
                        EXPECT_EQ(list.GetDisplayTypeId(), 563) << "the loader's picture";
                        EXPECT_EQ(list.GetDataInputCount() + list.GetOutputCount(), 0);
                    }});
    rows.push_back({"ModbusRegisterListEmpty",
                    {.id = 13, .typeWord = 5, .name = "Modbus Register List", .kindHeader = {0, 0, 0, 0}},
                    [](CDravexIcon& icon) { EXPECT_TRUE(As<CModbusClientIcon>(icon).GetRegisters().empty()); }});
    rows.push_back({"ModbusRegisterRead32BitHighFirst",
                    {.id = 93,
                     .typeWord = 7,
                     .x = 200,
                     .y = 200,
                     .name = "Tank Level",
                     .trigger = {3, 0, 0},
                     .kindHeader = {0x00, 0x35, 0x00, 0x63, 0x00, 0x11, 0x00, 0x00},
                     .outputs = {{"mm", 0, 2}},
                     .tail = ModbusNote("Level transmitter")},
                    [](CDravexIcon& icon) {
                        auto& reg = As<CModbusServerIcon>(icon);
                        EXPECT_EQ(reg.GetRegisterAddress(), 40100u);
                        EXPECT_EQ(reg.GetFormat(), CModbusServerIcon::kInteger32HighFirst);
                        EXPECT_EQ(reg.GetSlaveAddress(), 17);
                        EXPECT_EQ(reg.GetNote(), "Level transmitter");
                        EXPECT_FALSE(reg.IsWrite());
                        EXPECT_TRUE(reg.GetTriggerInput().IsVisible());
                        EXPECT_EQ(reg.GetRecord().length, 154);
                    }});
    rows.push_back({"ModbusCoilWrittenWheneverUpdated",
                    {.id = 94,
                     .typeWord = 7,
                     .name = "Valve",
                     .kindHeader = {0x00, 0x00, 0x00, 0x06, 0x00, 0x03, 0x00, 0x00},
                     .inputs = {{95, 0, 0}},
                     .tail = ModbusNote(std::string(64, 'v'))},
                    [](CDravexIcon& icon) {
                        auto& reg = As<CModbusServerIcon>(icon);
                        EXPECT_EQ(reg.GetRegisterAddress(), 7u);
                        EXPECT_TRUE(reg.IsWrite());
                        EXPECT_FALSE(reg.GetTriggerInput().IsVisible());
                        EXPECT_EQ(reg.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
                        EXPECT_EQ(reg.GetNote(), std::string(64, 'v'));
                        EXPECT_EQ(reg.GetRecord().length, 150);
                    }});

    return rows;
}

class IconRecordRoundTrip : public testing::TestWithParam<RoundTripRow> {
protected:
    Bytes Stored() const { return Build(GetParam().record); }
};

std::unique_ptr<CDravexIcon> Read(const Bytes& record)
{
    return AllIconKinds().ReadIcon(record);
}

TEST_P(IconRecordRoundTrip, WritesBackTheBytesItWasReadFrom)
{
    const Bytes stored = Stored();
    std::unique_ptr<CDravexIcon> icon = Read(stored);
    ASSERT_TRUE(icon);
    // Bytes the writer skips would keep this filler.
    Bytes written(stored.size() + 16, 0xEE);
    ASSERT_EQ(icon->ExchangeRecord(false, written, true), static_cast<int>(stored.size()));
    written.resize(stored.size());
    EXPECT_EQ(written, stored);
    GetParam().check(*icon);
}

TEST_P(IconRecordRoundTrip, ReadsARecordFollowedByOthers)
{
    const Bytes stored = Stored();
    const Bytes stream = Join({stored, stored});
    std::unique_ptr<CDravexIcon> icon = Read(stream);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetRecord().length, stored.size());
}

TEST_P(IconRecordRoundTrip, EveryTruncatedCopyIsRefused)
{
    const Bytes stored = Stored();
    for (std::size_t n = 0; n < stored.size(); ++n) {
        // A buffer of exactly n bytes: a read past it is caught by the sanitizer.
        const Bytes prefix(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(Read(prefix)) << n << " of " << stored.size() << " bytes";
    }
}

TEST_P(IconRecordRoundTrip, ALengthFieldThatDisagreesIsRefused)
{
    const Bytes stored = Stored();
    for (const int delta : {-2, -1, 1, 2}) {
        Bytes changed = stored;
        changed.resize(changed.size() + 4, 0);  // room for a claimed longer record
        const int length = static_cast<int>(stored.size()) + delta;
        changed[0] = static_cast<std::uint8_t>(length >> 8);
        changed[1] = static_cast<std::uint8_t>(length);
        EXPECT_FALSE(Read(changed)) << "length field " << length << " for " << stored.size() << " bytes";
    }
}

TEST_P(IconRecordRoundTrip, CountsBeyondTheConnectorSlotsAreRefused)
{
    const Bytes stored = Stored();
    constexpr std::pair<std::size_t, int> kCounts[] = {{56, 25}, {56, 26}, {56, 255}, {57, 24}, {57, 25}, {57, 255}};
    for (const auto& [offset, count] : kCounts) {
        Bytes changed = stored;
        changed.resize(changed.size() + 25 * 12, 0);
        changed[offset] = static_cast<std::uint8_t>(count);
        EXPECT_FALSE(Read(changed)) << "byte " << offset << " = " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, IconRecordRoundTrip, testing::ValuesIn(RoundTripRows()),
                         [](const testing::TestParamInfo<RoundTripRow>& info) { return info.param.label; });

// Records whose entries are all there and agree with their length field:
// whether they are read depends on the counts alone.
struct CountRow {
    const char* label;
    StoredRecord record;
    bool readable;
};

StoredRecord GateWith(std::uint8_t variant, int inputs, int outputs)
{
    StoredRecord r{.id = 50, .typeWord = 256, .name = "Gate", .kindHeader = GateHeader(variant, 0)};
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({static_cast<std::uint16_t>(100 + i), 0, 0});
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord ClockWith(int inputs, int outputs)
{
    StoredRecord r{.id = 51, .typeWord = 2, .name = "Trigger", .kindHeader = ClockHeader(200, 2000)};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord WebWith(int inputs, int outputs)
{
    StoredRecord r{.id = 53, .typeWord = 69, .name = "Web53", .kindHeader = WebHeader(0), .tail = {0, 0, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord GlobalWith(int inputs, int outputs)
{
    StoredRecord r{.id = 52, .typeWord = 1, .name = "Global", .kindHeader = GlobalHeader({}), .tail = {0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

// A board input: type 22 (flags, gain, offset) or type 19 (flags, frequency).
StoredRecord BoardInputWith(std::uint16_t type, int inputs, int outputs)
{
    StoredRecord r{.id = 54, .typeWord = type, .name = "Input",
                   .kindHeader = type == 22 ? FlagsAndFloats(0, {1.0f, 0.0f}) : FlagsAndFloats(0x1920, {10.0f})};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

// A record of the type with that kind header (the count rows of the
// switching and timing kinds).
StoredRecord KindRecordWith(std::uint16_t type, Bytes header, int inputs, int outputs)
{
    StoredRecord r{.id = 55, .typeWord = type, .name = "Kind", .kindHeader = std::move(header)};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord MemoryWith(std::uint8_t flagsHigh, int inputs, int outputs)
{
    StoredRecord r{.id = 55, .typeWord = 112, .name = "Memory", .kindHeader = {flagsHigh, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord ConstWith(int inputs, int outputs)
{
    StoredRecord r{.id = 56, .typeWord = 260, .name = "Const", .kindHeader = {0, 0, 0, 0, 0, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord WarningWith(int inputs, int outputs)
{
    StoredRecord r{.id = 57, .typeWord = 65, .name = "Warning", .kindHeader = {0, 0, 50, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord NoteWith(int inputs, int outputs)
{
    StoredRecord r{.id = 58, .typeWord = 270, .name = "Notes", .kindHeader = {0, 0}, .tail = {0, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord DataBufferWith(int inputs, int outputs)
{
    StoredRecord r{.id = 59, .typeWord = 275, .name = "Data Buffer", .kindHeader = {1, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs), {"", 0, 2});
    return r;
}

StoredRecord ScratchPadWith(int inputs, int outputs)
{
    StoredRecord r{.id = 60, .typeWord = 277, .name = "Scratchpad", .kindHeader = {0, 0, 0, 0, 0, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs), {0, 0, 2});
    r.outputs.resize(static_cast<std::size_t>(outputs), {"", 0, 2});
    return r;
}

StoredRecord LcdWith(std::uint8_t variant, int inputs, int outputs)
{
    const Bytes tail = variant ? Join({RecordRoundTripText(""), RecordRoundTripText(""), RecordRoundTripText("SELECT = Clear Msg  "), Bytes(4, 0)}) : Bytes(9, 0);
    StoredRecord r = LcdRecord(variant, {255, 255, 255, 255}, {}, tail);
    r.inputs.resize(static_cast<std::size_t>(inputs), {0, 0, 2});
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord ModbusWith(int inputs, int outputs)
{
    StoredRecord r{.id = 61, .typeWord = 7, .name = "Modbus", .kindHeader = {0, 0x30, 0, 0, 0, 1, 0, 0},
                   .tail = Bytes(64, 0)};
    r.inputs.resize(static_cast<std::size_t>(inputs), {0, 0, 2});
    r.outputs.resize(static_cast<std::size_t>(outputs), {"", 0, 2});
    return r;
}

class IconRecordCounts : public testing::TestWithParam<CountRow> {};

TEST_P(IconRecordCounts, AreReadOnlyWithinTheKindsConnectors)
{
    const Bytes stored = Build(GetParam().record);
    EXPECT_EQ(Read(stored) != nullptr, GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IconRecordCounts,
    testing::Values(CountRow{"AndGateWith24Inputs", GateWith(0, 24, 1), true},
                    CountRow{"AndGateWith25Inputs", GateWith(0, 25, 1), false},
                    CountRow{"OrGateWith26Inputs", GateWith(1, 26, 1), false},
                    CountRow{"XorGateWith3Inputs", GateWith(2, 3, 1), false},
                    CountRow{"NotGateWith2Inputs", GateWith(3, 2, 1), false},
                    CountRow{"AndGateWith3Outputs", GateWith(0, 2, 3), false},
                    CountRow{"AndGateWith24Outputs", GateWith(0, 2, 24), false},
                    CountRow{"ClockWith2Inputs", ClockWith(2, 1), false},
                    CountRow{"ClockWith25Inputs", ClockWith(25, 1), false},
                    CountRow{"ClockWith2Outputs", ClockWith(1, 2), false},
                    CountRow{"GlobalWithAnInput", GlobalWith(1, 0), false},
                    CountRow{"GlobalWithAnOutput", GlobalWith(0, 1), false},
                    CountRow{"CpuAnalogInputWithItsOutput", BoardInputWith(22, 0, 1), true},
                    CountRow{"StatisticsWithNoVariant", StatisticsRecord(0x0007, 10, 1, 3), false},
                    CountRow{"MinMaxWith5Outputs", StatisticsRecord(0x6007, 10, 1, 5), false},
                    CountRow{"SumWith2Inputs", StatisticsRecord(0x1007, 10, 2, 3), false},
                    CountRow{"RateOfChangeWith2Inputs", RateOfChangeRecord(0, 10, 2), false},
                    CountRow{"HistogramWith3Inputs", HistogramRecord(3), false},
                    CountRow{"FilterWith2Inputs", FilterRecord(274, {0, 0, 10, 0}, 2), false},
                    CountRow{"MathWith5Inputs", MathRecord(5, {0x02, 0x00}, "w"), false},
                    CountRow{"CpuAnalogInputWithAnInput", BoardInputWith(22, 1, 1), false},
                    CountRow{"CpuAnalogInputWith2Outputs", BoardInputWith(22, 0, 2), false},
                    CountRow{"CpuDigitalInputWithoutOutput", BoardInputWith(19, 0, 0), true},
                    CountRow{"CpuDigitalInputWithAnInput", BoardInputWith(19, 1, 1), false},
                    CountRow{"CpuDigitalInputWith2Outputs", BoardInputWith(19, 0, 2), false},
                    CountRow{"WebPageWithNoEntries", WebWith(0, 0), true},
                    CountRow{"WebPageWithAnInput", WebWith(1, 0), false},
                    CountRow{"WebPageWithAnOutput", WebWith(0, 1), false},
                    CountRow{"MemoryWithItsInput", MemoryWith(0x80, 1, 0), true},
                    CountRow{"MemoryWith2Inputs", MemoryWith(0x80, 2, 0), false},
                    CountRow{"ProbeWithAnOutput", MemoryWith(0x40, 1, 1), false},
                    CountRow{"ConstWithItsOutput", ConstWith(0, 1), true},
                    CountRow{"ConstWithAnInput", ConstWith(1, 1), false},
                    CountRow{"ConstWith2Outputs", ConstWith(0, 2), false},
                    CountRow{"WarningWithItsTwoOutputs", WarningWith(0, 2), true},
                    CountRow{"WarningWith3Outputs", WarningWith(0, 3), false},
                    CountRow{"WarningWithAnInput", WarningWith(1, 2), false},
                    CountRow{"NoteWithNoEntries", NoteWith(0, 0), true},
                    CountRow{"NoteWithAnInput", NoteWith(1, 0), false},
                    CountRow{"NoteWithAnOutput", NoteWith(0, 1), false},
                    CountRow{"DataBufferWithItsEntries", DataBufferWith(1, 8), true},
                    CountRow{"DataBufferWith2Inputs", DataBufferWith(2, 8), false},
                    CountRow{"DataBufferWith9Outputs", DataBufferWith(1, 9), false},
                    CountRow{"ScratchpadWithItsEntries", ScratchPadWith(3, 1), true},
                    CountRow{"ScratchpadWith4Inputs", ScratchPadWith(4, 1), false},
                    CountRow{"ScratchpadWith2Outputs", ScratchPadWith(3, 2), false},
                    CountRow{"DelayWithoutInput", KindRecordWith(264, Bytes(8, 0), 0, 1), true},
                    CountRow{"DelayWith2Inputs", KindRecordWith(264, Bytes(8, 0), 2, 1), false},
                    CountRow{"DeltaWith2Outputs", KindRecordWith(262, Bytes(8, 0), 1, 2), false},
                    CountRow{"StartStopClockWithAnInput", KindRecordWith(3, Bytes(10, 0), 1, 1), false},
                    CountRow{"StartStopClockWithoutOutput", KindRecordWith(3, Bytes(10, 0), 0, 0), true},
                    CountRow{"SchedulerWithAnInput", KindRecordWith(272, Bytes(20, 0), 1, 1), false},
                    CountRow{"SchedulerWith2Outputs", KindRecordWith(272, Bytes(20, 0), 0, 2), false},
                    CountRow{"DutyCycleWith2Inputs", KindRecordWith(267, Bytes(2, 0), 2, 1), false},
                    CountRow{"DutyCycleWithoutInput", KindRecordWith(267, Bytes(2, 0), 0, 1), true},
                    CountRow{"CounterWith2Inputs", KindRecordWith(263, Bytes(6, 0), 2, 1), false},
                    CountRow{"StopwatchWith2Outputs", KindRecordWith(271, Bytes(2, 0), 1, 2), false},
                    CountRow{"WarmupWithAnInput", KindRecordWith(266, Bytes(4, 0), 1, 2), false},
                    CountRow{"WarmupWith3Outputs", KindRecordWith(266, Bytes(4, 0), 0, 3), false},
                    CountRow{"PeriodicOutputWith2Outputs", KindRecordWith(268, Bytes(16, 0), 0, 2), false},
                    CountRow{"ModbusListWithNoEntries", KindRecordWith(5, Bytes(4, 0), 0, 0), true},
                    CountRow{"ModbusListWithAnInput", KindRecordWith(5, Bytes(4, 0), 1, 0), false},
                    CountRow{"ModbusListWithAnOutput", KindRecordWith(5, Bytes(4, 0), 0, 1), false},
                    CountRow{"LcdLatchedWith2Inputs", LcdWith(1, 2, 0), true},
                    CountRow{"LcdLatchedWith3Inputs", LcdWith(1, 3, 0), false},
                    CountRow{"LcdConditionalWith4Inputs", LcdWith(0, 4, 0), true},
                    CountRow{"LcdConditionalWith5Inputs", LcdWith(0, 5, 0), false},
                    CountRow{"LcdWithAnOutput", LcdWith(1, 2, 1), false},
                    CountRow{"ModbusRegisterReadWithItsOutput", ModbusWith(0, 1), true},
                    CountRow{"ModbusRegisterWrittenWithItsInput", ModbusWith(1, 0), true},
                    CountRow{"ModbusRegisterWithInputAndOutput", ModbusWith(1, 1), false},
                    CountRow{"ModbusRegisterWithNeither", ModbusWith(0, 0), false},
                    CountRow{"ModbusRegisterWith2Outputs", ModbusWith(0, 2), false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    SwitchingKinds, IconRecordCounts,
    testing::Values(CountRow{"FlipFlopWith2Inputs", KindRecordWith(257, {0xC0, 0}, 2, 1), true},
                    CountRow{"FlipFlopWith3Inputs", KindRecordWith(257, {0xC0, 0}, 3, 1), false},
                    CountRow{"FlipFlopWith2Outputs", KindRecordWith(257, {0xC0, 0}, 2, 2), false},
                    CountRow{"LatchWith1Input", KindRecordWith(257, {0x50, 0}, 1, 1), true},
                    CountRow{"LatchWith2Inputs", KindRecordWith(257, {0x50, 0}, 2, 1), false},
                    CountRow{"MultiplexerWith3Inputs", KindRecordWith(265, {}, 3, 1), true},
                    CountRow{"MultiplexerWith4Inputs", KindRecordWith(265, {}, 4, 1), false},
                    CountRow{"MultiplexerWith2Outputs", KindRecordWith(265, {}, 3, 2), false},
                    CountRow{"StopWith1Input", KindRecordWith(4, {}, 1, 0), true},
                    CountRow{"StopWith2Inputs", KindRecordWith(4, {}, 2, 0), false},
                    CountRow{"StopWithAnOutput", KindRecordWith(4, {}, 1, 1), false},
                    CountRow{"ComparatorWith2Inputs", KindRecordWith(261, FlagsAndFloats(0x2000, {0}), 2, 1), true},
                    CountRow{"WindowWith3Inputs", KindRecordWith(261, FlagsAndFloats(0x8480, {0}), 3, 1), true},
                    CountRow{"ComparatorWith4Inputs", KindRecordWith(261, FlagsAndFloats(0x2000, {0}), 4, 1), false},
                    CountRow{"ComparatorWith2Outputs", KindRecordWith(261, FlagsAndFloats(0x2000, {0}), 2, 2),
                             false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

StoredRecord TransferWith(std::uint16_t type, int inputs, int outputs)
{
    StoredRecord r = type == 67 ? EmailRecord(0, {}, Join({{0, 0}, RecordRoundTripText("Subject"), {0}, {0}, {0}}))
                                : StoredRecord{.id = 95, .typeWord = 68, .name = "FTP",
                                               .kindHeader = FtpHeader(0x8D00, 0, 21), .tail = Bytes(6, 0)};
    r.inputs.resize(static_cast<std::size_t>(inputs), {0, 0, 2});
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    TransferKinds, IconRecordCounts,
    testing::Values(CountRow{"EmailWith24Inputs", TransferWith(67, 24, 1), true},
                    CountRow{"EmailWith25Inputs", TransferWith(67, 25, 1), false},
                    CountRow{"EmailWith2Outputs", TransferWith(67, 1, 2), false},
                    CountRow{"FtpWithItsOutput", TransferWith(68, 0, 1), true},
                    CountRow{"FtpWithAnInput", TransferWith(68, 1, 1), false},
                    CountRow{"FtpWith2Outputs", TransferWith(68, 0, 2), false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    ModuleKinds, IconRecordCounts,
    testing::Values(CountRow{"Tsim7WithAnInput", KindRecordWith(32, Bytes(14, 0), 1, 1), false},
                    CountRow{"Tsim7With2Outputs", KindRecordWith(32, Bytes(14, 0), 0, 2), false},
                    CountRow{"Tsim2WithAnInputAndAnOutput", KindRecordWith(33, {0, 0, 0, 0}, 1, 1), true},
                    CountRow{"Tsim2With2Inputs", KindRecordWith(33, {0, 0, 0, 0}, 2, 0), false},
                    CountRow{"Tsim2OfNoMode", KindRecordWith(33, {0, 0, 0xE0, 0}, 0, 1), false},
                    CountRow{"PressureSensorWith3Outputs", KindRecordWith(34, {0x20, 0x80}, 0, 3), false},
                    CountRow{"PressureSensorWithAnInput", KindRecordWith(34, {0x20, 0x80}, 1, 2), false},
                    CountRow{"WirelessWith2Inputs", KindRecordWith(35, Bytes(6, 0), 2, 0), false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    BoardOutputAndSystemKinds, IconRecordCounts,
    testing::Values(CountRow{"RelayWithItsInput", KindRecordWith(18, {0, 4}, 1, 0), true},
                    CountRow{"RelayWith2Inputs", KindRecordWith(18, {0, 4}, 2, 0), false},
                    CountRow{"LedWithAnOutput", KindRecordWith(18, {2, 4}, 1, 1), false},
                    CountRow{"AnalogOutputWith2Inputs", KindRecordWith(21, {0, 0}, 2, 0), false},
                    CountRow{"AnalogOutputWithAnOutput", KindRecordWith(21, {0, 0}, 1, 1), false},
                    CountRow{"SupplyWithAnInput", KindRecordWith(17, {}, 1, 1), false},
                    CountRow{"SupplyWith2Outputs", KindRecordWith(17, {}, 0, 2), false},
                    CountRow{"ColdJunctionWith2Outputs", KindRecordWith(16, {0, 0}, 0, 2), false},
                    CountRow{"PowerManagementWithBothConnectors", KindRecordWith(6, {1, 5}, 1, 1), true},
                    CountRow{"PowerManagementWith2Inputs", KindRecordWith(6, {1, 5}, 2, 1), false},
                    CountRow{"PowerManagementWith2Outputs", KindRecordWith(6, {0, 5}, 0, 2), false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

TEST(IconRecordRefusal, SelectorsBeyondTheFiveVoltOutputNameNoOutput)
{
    for (const std::uint8_t selector : {7, 8, 0x80, 0xFF})
        EXPECT_FALSE(Read(Build(KindRecordWith(18, {selector, 4}, 1, 0)))) << int{selector};
}

TEST(IconRecordRefusal, GateVariantsBeyondNotNameNoGate)
{
    for (std::uint8_t variant = 4; variant <= 7; ++variant)
        EXPECT_FALSE(Read(Build(GateWith(variant, 2, 1)))) << int{variant};
    EXPECT_TRUE(Read(Build(GateWith(3 | CLogicIcon::kDeMorgan, 1, 1))));
}

TEST(IconRecordRefusal, AnUnknownRecordTypeMakesNoIcon)
{
    StoredRecord r = ClockWith(1, 1);
    r.typeWord = 0x0FFE;
    EXPECT_FALSE(Read(Build(r)));
    EXPECT_FALSE(Read(Bytes{0, 6, 0, 1, 0}));
}

TEST(IconRecordRefusal, GlobalMarkersBeyondWhatTheTailHolds)
{
    // A marker text of 20 characters, and a 33rd marker.
    StoredRecord longMarker = GlobalWith(0, 0);
    longMarker.tail = Join({RecordRoundTripText("Twenty characters ok"), {0}});
    EXPECT_FALSE(Read(Build(longMarker)));

    StoredRecord many = GlobalWith(0, 0);
    many.tail.clear();
    for (int i = 0; i < 33; ++i)
        many.tail = Join({many.tail, RecordRoundTripText("M" + std::to_string(i))});
    many.tail.push_back(0);
    EXPECT_FALSE(Read(Build(many)));

    // 32 markers and the closing zero are what the writer stores at most.
    many.tail.erase(many.tail.end() - 5, many.tail.end() - 1);
    std::unique_ptr<CDravexIcon> icon = Read(Build(many));
    ASSERT_TRUE(icon);
    EXPECT_EQ(dynamic_cast<CGlobalIcon&>(*icon).GetMarker(31), "M31");
}

}  // namespace
