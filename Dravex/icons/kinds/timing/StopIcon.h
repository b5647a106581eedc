#pragma once
// The stop icon halts the execution of the program net on the logger upon
// a HIGH input. Record type 4 holds no fields of its own and no output.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CStopIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 4;
    static constexpr int kHeaderLength = 70;
    static constexpr int kPaletteTypeId = 10033;

    // The record loader's icon.
    CStopIcon();
    // A new stop icon at (x, y).
    CStopIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

private:
};

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadStopIcon(std::span<const std::uint8_t> record);

void RegisterStopIcon(IconKindRegistry& registry);
