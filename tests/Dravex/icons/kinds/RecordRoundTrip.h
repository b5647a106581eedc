#pragma once
// The stored records of every kind, read through the kind registry and
// written back: a row per record (its bytes, built with StoredRecord, and
// what the icon read from it must show), the fixture whose tests every
// family's rows run (IconRecordRoundTrip_test.cpp), and the record pieces
// the rows and the count table share. A family's rows are instantiated in
// its folder (<family>/<Family>RecordRoundTrip_test.cpp).

#include "AllIconKinds.h"
#include "DravexIcon.h"
#include "StoredRecordBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace recordtest {

inline Bytes GateHeader(std::uint8_t flags, std::uint8_t latch)
{
    return {flags, latch};
}

inline Bytes ClockHeader(std::uint32_t samplePeriod, std::uint32_t alternatePeriod)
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

inline Bytes GlobalHeader(const GlobalFields& f)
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
inline Bytes WebHeader(std::uint8_t byte71)
{
    return {0, byte71, 0, 0};
}

inline Bytes RecordRoundTripText(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

// The Modbus register's 64-byte note.
inline Bytes ModbusNote(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.resize(64, 0);
    return b;
}

// Flags, then big-endian IEEE singles.
inline Bytes FlagsAndFloats(std::uint16_t flags, std::initializer_list<float> values)
{
    Bytes b;
    Put16(b, flags);
    for (const float v : values)
        Put32(b, std::bit_cast<std::uint32_t>(v));
    return b;
}

// Big-endian fields of a kind header, each (width in bytes, value).
inline Bytes TimingFields(std::initializer_list<std::pair<int, std::uint32_t>> fields)
{
    Bytes b;
    for (const auto& [width, value] : fields)
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(value >> shift));
    return b;
}

// The math tail: the code field and the text field, each with its even length.
inline Bytes MathTail(const Bytes& code, const std::string& text)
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

inline StoredRecord MathRecord(int inputs, const Bytes& code, const std::string& text)
{
    StoredRecord r{.id = 60, .typeWord = 273, .name = "Math", .tail = MathTail(code, text)};
    Put16(r.kindHeader, 0xF000);
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({static_cast<std::uint16_t>(i == 0 ? 61 : 0), 0, 2});
    r.outputs = {{"V", 0, 2}};
    return r;
}

// The statistics header: flags, then the sample count.
inline StoredRecord StatisticsRecord(std::uint16_t flags, std::uint16_t samples, int inputs, int outputs)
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

inline StoredRecord RateOfChangeRecord(std::uint16_t unit, std::uint16_t intervals, int inputs)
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
inline StoredRecord HistogramRecord(int inputs, std::uint8_t xBins = 6)
{
    StoredRecord r{.id = 100, .typeWord = 259, .name = "Hist"};
    r.kindHeader = {0x00, 0xC5, xBins, 6, 0x3F, 0x80, 0, 0, 0x41, 0x20, 0, 0, 0x40, 0, 0, 0, 0x41, 0, 0, 0, 0x00, 0x64};
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({static_cast<std::uint16_t>(101 + i), 0, 2});
    return r;
}

inline StoredRecord FilterRecord(std::uint16_t type, Bytes header, int inputs)
{
    StoredRecord r{.id = 110, .typeWord = type, .name = "Filter", .kindHeader = std::move(header)};
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({111, 0, 2});
    r.outputs = {{"kPa", 0, 2}};
    return r;
}

// An LCD message: the variant word, the line map, the entries and the tail.
inline StoredRecord LcdRecord(std::uint8_t variant, Bytes map, std::vector<StoredInput> inputs, Bytes tail)
{
    StoredRecord r{.id = 120, .typeWord = 64, .name = "LCD", .inputs = std::move(inputs), .tail = std::move(tail)};
    r.kindHeader = Join({{0, variant}, map});
    return r;
}

// E-mail and FTP records: the transfer flags, time ago and the kind's own
// word (the e-mail icon's map count, 255 and limit; the FTP port).
inline Bytes EmailHeader(std::uint16_t flags, std::uint32_t timeAgo, std::uint8_t mapCount, std::uint16_t limit)
{
    Bytes b;
    Put16(b, flags);
    Put32(b, timeAgo);
    b.push_back(mapCount);
    b.push_back(255);
    Put16(b, limit);
    return b;
}

inline Bytes FtpHeader(std::uint16_t flags, std::uint32_t timeAgo, std::uint16_t port)
{
    Bytes b;
    Put16(b, flags);
    Put32(b, timeAgo);
    Put16(b, port);
    return b;
}

inline const std::string kPlaceholder = "  [Required Field: Enter a valid email address]";

inline StoredRecord EmailRecord(std::uint8_t mapCount, std::vector<StoredInput> inputs, Bytes tail)
{
    return {.id = 90, .typeWord = 67, .name = "Email", .enable = {3, 0, 0},
            .kindHeader = EmailHeader(0xC500, 7200, mapCount, 2880), .inputs = std::move(inputs),
            .outputs = {{"", 0, 0}}, .tail = std::move(tail)};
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

inline std::string RoundTripRowName(const testing::TestParamInfo<RoundTripRow>& info)
{
    return info.param.label;
}

// An icon read from record by its kind; null when the kind refuses it.
inline std::unique_ptr<CDravexIcon> ReadStoredRecord(const Bytes& record)
{
    return AllIconKinds().ReadIcon(record);
}

}  // namespace recordtest

class IconRecordRoundTrip : public testing::TestWithParam<recordtest::RoundTripRow> {
protected:
    recordtest::Bytes Stored() const { return recordtest::Build(GetParam().record); }
};
