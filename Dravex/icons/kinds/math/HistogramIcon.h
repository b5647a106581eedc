#pragma once
// The histogram icon: sorts its input's values into up to 16 bins over a
// range and outputs the frequency distribution to the logger's memory after
// a number of samples or upon each trigger pulse. The record also carries a
// second dimension (Y bins and range) that no input of the icon activates;
// it is kept as stored. No outputs.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <string>

class IconKindRegistry;

// One dimension of the histogram: its bins and the range they cover
// (minimum <= value < maximum).
struct HistogramDimension {
    std::uint32_t bins = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

// Checks one dimension ("rows" for X, "columns" for Y): a range given the
// wrong way round is swapped first. True with the bin width text, or false
// with the failure message, in text.
bool ValidateHistogramDimension(HistogramDimension& dimension, bool rows, std::string& text, bool& swapped);
// Its failure message for a number of bins past 1 to 16.
std::string HistogramBinsMessage(bool rows);

class CHistogramIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 259;
    static constexpr int kPaletteTypeId = 10099;
    static constexpr int kHeaderLength = 92;
    static constexpr int kMaxBins = 16;
    // Flags word.
    static constexpr std::uint16_t kClearAfterOutput = 0x01;
    static constexpr std::uint16_t kOutputOnDisable = 0x02;
    static constexpr std::uint16_t kClearOnEnable = 0x04;
    static constexpr std::uint16_t kTwoDimensional = 0x08;
    static constexpr std::uint16_t kAlwaysSet = 0xC0;

    // The record loader's icon.
    CHistogramIcon();
    // A new icon with its top-left corner at (x, y).
    CHistogramIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    int ExchangeTail(RecordIo& io) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    HistogramDimension GetX() const { return {m_XBins, m_XMinimum, m_XMaximum}; }
    HistogramDimension GetY() const { return {m_YBins, m_YMinimum, m_YMaximum}; }
    void SetX(const HistogramDimension& x);
    void SetY(const HistogramDimension& y);
    std::uint16_t GetSamples() const { return m_Samples; }
    void SetSamples(std::uint16_t samples) { m_Samples = samples; }
    // The input's source names an icon of the net.
    bool InputWired(int input) const;
    bool TriggerWired() const;

private:
    std::uint16_t m_Flags = kAlwaysSet;  // offset 70
    std::uint8_t m_XBins = 6;            // 72
    std::uint8_t m_YBins = 6;            // 73
    float m_XMinimum = 1.0f;             // 74
    float m_XMaximum = 10.0f;            // 78
    float m_YMinimum = 2.0f;             // 82
    float m_YMaximum = 8.0f;             // 86
    std::uint16_t m_Samples = 100;       // 90
};

// The kind read from net files; it is not on the palette.
void RegisterHistogramIcon(IconKindRegistry& registry);
