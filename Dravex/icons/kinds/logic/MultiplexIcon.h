#pragma once
// The multiplexer passes one of two numeric inputs to its output: input A
// while its on/off select input is low, input B while it is high. Record
// type 265 holds no fields of its own; the select input's entry is stored
// first, then A and B. Its output keeps its units text once it has one.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CMultiplexIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 265;
    static constexpr int kHeaderLength = 70;
    static constexpr int kPaletteTypeId = 10022;

    // The record loader's icon.
    CMultiplexIcon();
    // A new multiplexer at (x, y).
    CMultiplexIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

private:
};

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadMultiplexIcon(std::span<const std::uint8_t> record);

void RegisterMultiplexIcon(IconKindRegistry& registry);
