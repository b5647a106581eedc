#pragma once
// The supply voltage of the logger's own board: one numeric output in Vdc,
// sampled on its trigger. Record type 17 holds no fields of its own. The
// hardware query makes it; the user cannot delete, cut or copy it. It takes
// no terminal, so it is no hardware channel of the wiring list.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CBattIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 17;
    static constexpr int kHeaderLength = 70;
    static constexpr int kHardwareTypeId = 401;

    // The record loader's icon.
    CBattIcon();
    // A new icon at (x, y).
    CBattIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

private:
};

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadBattIcon(std::span<const std::uint8_t> record);

void RegisterBattIcon(IconKindRegistry& registry);
