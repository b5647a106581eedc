#pragma once
// The data buffer passes its one input on to eight outputs, all of one
// signal type, numbers ("Data", red wires) or on/off states ("Logic",
// green wires), which byte 70 of its record holds. It keeps its own name
// and units when wired, and may stand in a net unwired.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CDataBufferIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 275;
    static constexpr int kPaletteTypeId = 10041;
    static constexpr int kHeaderLength = 72;
    static constexpr int kOutputs = 8;
    // Byte 70, also the signal type of every connector.
    static constexpr std::uint8_t kData = 1;
    static constexpr std::uint8_t kLogic = 2;

    // The record loader's icon.
    CDataBufferIcon();
    // A new data buffer at (x, y), of numbers.
    CDataBufferIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    // The buffer keeps its own name and units.
    void InheritSourceText(CDravexIcon* source, int outputIndex) override;
    int ConvertRecordHeader(RecordIo& io) override;
    // The frame around the two-row body: 36 by 68.
    void DrawTracker(QPainter& painter, int state) override;

    std::uint8_t GetDataType() const { return m_DataType; }
    // Every connector and entry of the type given, kept in byte 70.
    void SetDataType(std::uint8_t type);
    // Every wire at the input and the outputs goes.
    void DisconnectAll();

private:
    std::uint8_t m_DataType = kData;  // offset 70
    std::uint8_t m_Reserved = 0;      // 71
};

std::unique_ptr<CDravexIcon> ReadDataBufferIcon(std::span<const std::uint8_t> record);

void RegisterDataBufferIcon(IconKindRegistry& registry);
