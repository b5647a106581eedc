#pragma once
// The memory icon logs the value at its one input into the logger's data
// memory, a column of the downloaded memory files; the probe icon
// (ProbeIcon.h) offers the value at its input to real-time displays. Both
// are one record kind (type 112) told apart by the flags word at offset 70:
// 0x8000 a memory icon, 0x4000 a probe; 0x0800 the whole number format;
// bits 0-8 the icon's position in its list (ListedIcon.h). The input adapts
// to what it is wired to, an on/off state or a number.

#include "EntryIcon.h"
#include "ListedIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

// What memory and probe icons share.
class CRamIconBase : public CEntryIcon, public IListedIcon {
public:
    static constexpr std::uint16_t kRecordType = 112;
    static constexpr int kHeaderLength = 72;
    // The flags word (offset 70).
    static constexpr std::uint16_t kPositionMask = 0x01FF;
    static constexpr std::uint16_t kWholeNumber = 0x0800;
    static constexpr std::uint16_t kProbeFlag = 0x4000;
    static constexpr std::uint16_t kMemoryFlag = 0x8000;

    void CreateConnectors() override;
    int CheckConnections(bool& whollyUnconnected) override;
    // The input entry's signal kind follows the input first: 0 on/off, 2 a
    // number (also while unwired).
    int ConvertRecordHeader(RecordIo& io) override;
    IListedIcon* GetListedIcon() override { return this; }

    bool IsProbePoint() const override { return (m_Flags & kProbeFlag) != 0; }
    int GetListIndex() const override { return m_Flags & kPositionMask; }
    void SetListIndex(int position) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    bool IsWholeNumber() const { return (m_Flags & kWholeNumber) != 0; }
    // The icon feeding the input and the output it is wired to; null when
    // unwired or wired to an icon that is not in the net.
    CDravexIcon* FindSource(int* outputIndex = nullptr) const;

protected:
    CRamIconBase(int paletteTypeId, const char* name);
    // A new icon at (x, y); its InitRecord sets the flags of its kind.
    void Place(int x, int y);
    // The input as the connectors were built: adaptive, then the type of
    // what it is wired to.
    std::uint32_t AdaptedInputType() const;

    std::uint16_t m_Flags = 0;  // offset 70

private:
    const char* m_DefaultName;
};

class CRamIcon final : public CRamIconBase {
public:
    static constexpr int kPaletteTypeId = 10002;

    // The record loader's icon.
    CRamIcon();
    // A new memory icon at (x, y), decimal, at list position 0.
    CRamIcon(int x, int y);

    void InitRecord() override;
};

// A memory or probe icon from its stored record, by the probe flag; null
// for a malformed record.
std::unique_ptr<CDravexIcon> ReadRamIcon(std::span<const std::uint8_t> record);

// The record kind both are read by, and the memory icon's palette entry.
void RegisterRamIcon(IconKindRegistry& registry);
