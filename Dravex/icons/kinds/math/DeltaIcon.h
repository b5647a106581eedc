#pragma once
// The delta icon passes its numeric input on when it changed by at least a
// set amount since the last value passed, optionally also every so many
// samples, and, by a flag, every value while the icon is disabled.

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CDeltaIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 262;
    static constexpr int kPaletteTypeId = 10029;
    static constexpr int kHeaderLength = 78;
    // Flags: every input value passes while the icon is disabled.
    static constexpr std::uint16_t kPassWhileDisabled = 0x8000;
    static constexpr float kDefaultChange = 0.5f;
    static constexpr std::uint16_t kDefaultSampleCount = 10;

    // The record loader's icon.
    CDeltaIcon();
    // A new delta with its top-left corner at (x, y).
    CDeltaIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    float GetChange() const { return m_Change; }
    void SetChange(float change) { m_Change = change; }
    // Samples between passes besides the change; 0: none.
    std::uint16_t GetSampleCount() const { return m_SampleCount; }
    void SetSampleCount(std::uint16_t count) { m_SampleCount = count; }

private:
    std::uint16_t m_Flags = 0;        // offset 70
    float m_Change = 0.0f;            // offset 72
    std::uint16_t m_SampleCount = 0;  // offset 76
};

void RegisterDeltaIcon(IconKindRegistry& registry);
