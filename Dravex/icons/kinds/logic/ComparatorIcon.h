#pragma once
// The comparator and the window comparator turn numbers into an on/off
// output. The comparator is HIGH while its "+ In" variable exceeds its
// "- In" threshold (with an optional hysteresis below the threshold for
// switching back); the window comparator gives the chosen state while its
// signal lies between a low and a high threshold. One class and one
// record kind (type 261): the window form is the one with three inputs.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CComparatorIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 261;
    static constexpr int kHeaderLength = 76;
    static constexpr int kComparatorTypeId = 10005;
    static constexpr int kWindowTypeId = 10006;
    // Flags (offset 70).
    static constexpr std::uint16_t kHysteresis = 0x0200;
    static constexpr std::uint16_t kLatchOutput = 0x0040;
    static constexpr std::uint16_t kComparatorFlags = 0x2000;
    // The window comparator's output while the signal is between its thresholds.
    static constexpr std::uint16_t kWindowHigh = 0x8480;
    static constexpr std::uint16_t kWindowLow = 0x3000;
    // Hit codes of the named inputs while a wire is dragged.
    static constexpr int kHitPlusIn = 21;
    static constexpr int kHitMinusIn = 22;
    static constexpr int kHitHighThreshold = 23;
    static constexpr int kHitLowThreshold = 24;

    // The record loader's icon; its form comes with SetVariantFlags.
    CComparatorIcon();
    // A new comparator (kComparatorTypeId) or window comparator
    // (kWindowTypeId) at (x, y).
    CComparatorIcon(int x, int y, int paletteTypeId);

    int HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                          const CDravexIcon* from) override;
    // The window form when the low 16 bits are nonzero.
    void SetVariantFlags(std::uint16_t flags) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    bool IsWindow() const { return m_PaletteTypeId != kComparatorTypeId; }
    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    float GetHysteresis() const { return m_Hysteresis; }
    void SetHysteresis(float value) { m_Hysteresis = value; }
    // Exchanges the links of the first two inputs; their wires follow.
    void SwapInputs();

private:
    std::uint16_t m_Flags = 0;     // offset 70
    float m_Hysteresis = 0.0f;     // offset 72
};

// The icon from its stored record: the window form when it holds more than
// two input entries; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadComparatorIcon(std::span<const std::uint8_t> record);

// The record kind of both forms, and their two palette entries.
void RegisterComparatorIcons(IconKindRegistry& registry);
