#pragma once
// The logger's low-power operation. In a VE-10/20/80/90 net it has one
// on/off output, high while an e-mail or FTP is being sent and for a delay
// before it, and, when scheduled power-up is chosen, one on/off input; a
// VU-Vaze sleeps while it is enabled and its USB is disconnected. The
// hardware query and the global settings sheet's low-power modes make it,
// one to a net; the palette offers it nowhere. It is always in the net
// image, and a net holding one warns before it goes to a VE logger.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CPowerManagementIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 6;
    static constexpr int kHeaderLength = 72;
    static constexpr int kHardwareTypeId = 10098;
    // The word at 70: the delay in seconds (bits 0-7), the scheduled
    // power-up input (0x0100).
    static constexpr std::uint16_t kDelayMask = 0x00FF;
    static constexpr std::uint16_t kScheduledInput = 0x0100;
    static constexpr std::uint16_t kDefaultWord = 5;
    static constexpr const char* kUploadWarning =
        "Warning: The net you are uploading contains a Power Management Icon. When running this Program Net, the "
        "logger will go to sleep and be unresponsive to communications requests at various times based on its "
        "configuration. Please refer to the Power Management Icon Help to ensure you understand the proper use of "
        "this icon before enabling the logger.";

    // The record loader's icon.
    CPowerManagementIcon();
    // A new icon at (x, y).
    CPowerManagementIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    // Nothing need be wired.
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    void OnPropertiesClosed() override;
    bool IsAlwaysAccepted() const override { return true; }
    // The output follows the model of the net the icon joined.
    void JoinedNet() override { UpdateOutputCount(); }
    // Posts the warning for a VE logger (type 0); the compile goes on.
    bool CheckForUpload(CNetDoc& net, std::uint8_t loggerType) override;

    std::uint16_t GetWord() const { return m_Word; }
    void SetWord(std::uint16_t word) { m_Word = word; }
    // One input while the scheduled power-up input is chosen, else none; a
    // wire into an input taken away goes with it.
    void UpdateInputCount();
    // One output while the icon's net is for a VE-10/20/80/90 (logger model
    // 1), else none, its wires going with it; outside a net the count stays.
    void UpdateOutputCount();

private:
    std::uint16_t m_Word = kDefaultWord;  // 70
};

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadPowerManagementIcon(std::span<const std::uint8_t> record);

void RegisterPowerManagementIcon(IconKindRegistry& registry);
