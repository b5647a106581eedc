#pragma once
// The statistics icons: summation, statistical average and minimum and
// maximum of one numeric input, output after a number of samples or, in
// accumulated mode (no sample count), when the trigger input goes HIGH.
// One record kind (type 258) told apart by the variant bits of the flags
// word; option bits say when the accumulation is output and cleared.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CMaxMinAvgSumIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 258;
    static constexpr int kHeaderLength = 74;
    static constexpr std::uint16_t kDefaultSamples = 10;
    // Variant bits of the flags word.
    static constexpr std::uint16_t kSum = 0x1000;
    static constexpr std::uint16_t kAverage = 0x8000;
    static constexpr std::uint16_t kMinMax = 0x6000;
    static constexpr std::uint16_t kVariantMask = 0xF000;
    // Option bits.
    static constexpr std::uint16_t kClearAfterOutput = 0x0001;
    static constexpr std::uint16_t kOutputOnDisable = 0x0002;
    static constexpr std::uint16_t kClearOnEnable = 0x0004;
    static constexpr std::uint16_t kClearOnReset = 0x0008;
    static constexpr std::uint16_t kDefaultOptions = kClearAfterOutput | kOutputOnDisable | kClearOnEnable;

    // The icon of the kind the stored flags name; null when they name none.
    static std::unique_ptr<CMaxMinAvgSumIcon> CreateForFlags(std::uint16_t flags);

    void SetVariantFlags(std::uint16_t flags) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    // 0: accumulated mode.
    std::uint16_t GetSamples() const { return m_Samples; }
    // Sets the count and shows the trigger input in accumulated mode; leaving
    // it hides the input and drops its wire.
    void SetSamples(std::uint16_t samples);
    bool IsMinMax() const { return GetPaletteTypeId() == 10028; }

protected:
    CMaxMinAvgSumIcon(int paletteTypeId, std::uint16_t variant, const char* name);
    void Place(int x, int y, int outputs);

private:
    void ShowTrigger(bool shown);

    std::uint16_t m_Flags = 0;                 // offset 70
    std::uint16_t m_Samples = kDefaultSamples;  // offset 72
};

class CSumIcon : public CMaxMinAvgSumIcon {
public:
    static constexpr int kPaletteTypeId = 10026;
    CSumIcon();
    CSumIcon(int x, int y);
};

class CAverageIcon : public CMaxMinAvgSumIcon {
public:
    static constexpr int kPaletteTypeId = 10027;
    CAverageIcon();
    CAverageIcon(int x, int y);
};

class CMinMaxIcon : public CMaxMinAvgSumIcon {
public:
    static constexpr int kPaletteTypeId = 10028;
    static constexpr int kHitMin = 15;
    static constexpr int kHitMax = 16;
    CMinMaxIcon();
    CMinMaxIcon(int x, int y);
    // Right of the body the output is found by its row: Min or Max.
    int HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                          const CDravexIcon* from) override;
};

// The three palette entries and the record kind that reads all three.
void RegisterStatisticsIcons(IconKindRegistry& registry);
