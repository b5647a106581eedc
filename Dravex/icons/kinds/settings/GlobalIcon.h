#pragma once
// The global settings icon: one per net, without connectors, holding what
// applies to the whole net (its name and description, the memory mode, the
// front panel, LCD and low-power settings, the logger model word, the input
// modules found on the module bus with their CJC recalibration periods, the
// data markers and the path the net was last saved to). Its record's tail
// carries the module settings and the markers. Permanent: never deleted,
// cut or copied.

#include "EntryIcon.h"
#include "TbusModuleRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct ModulePollResult;
class IconKindRegistry;

// The settings of the module at one bus address: 6 bytes in the record's
// tail for a TSIM-7 or TSIM-2 module, nothing for another kind or an empty
// address.
struct ModuleSettingsEntry {
    static constexpr std::uint8_t kStoredLength = 6;

    std::uint8_t length = 0;  // 6 or 0
    std::uint8_t kind = 0;    // TbusModuleType
    std::uint16_t cjcPeriod = 0;  // seconds
    std::uint16_t status = 0;     // the module's status word from the poll

    friend bool operator==(const ModuleSettingsEntry&, const ModuleSettingsEntry&) = default;
};

class CGlobalIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 1;
    // The hardware type id the hardware factory creates it by, and its picture.
    static constexpr int kHardwareTypeId = 400;
    static constexpr int kHeaderLength = 366;
    static constexpr std::uint16_t kNewRecordLength = 462;
    static constexpr int kModuleAddresses = 16;
    static constexpr int kMarkerCount = 32;
    static constexpr std::size_t kMarkerChars = 19;
    static constexpr std::size_t kDescriptionChars = 20;
    static constexpr std::size_t kPathChars = 255;

    // Flags word (offset 70).
    static constexpr std::uint16_t kMemoryModeMask = 0xC000;  // 0 (or 0xC000) rotary
    static constexpr std::uint16_t kLogToFullAndStop = 0x4000;
    static constexpr std::uint16_t kLogToFullAndContinue = 0x8000;
    static constexpr std::uint16_t kMarkersStored = 0x1000;
    static constexpr std::uint16_t kAllowDataErasure = 0x0800;
    static constexpr std::uint16_t kAllowAlarmChanges = 0x0400;
    static constexpr std::uint16_t kSequenceProbePoints = 0x0200;
    static constexpr std::uint16_t kSequenceMessages = 0x0100;
    static constexpr std::uint16_t kAllowCardFormatting = 0x0080;
    static constexpr std::uint16_t kLowPower = 0x0040;
    static constexpr std::uint16_t kSystemMessages = 0x0020;
    static constexpr std::uint16_t kLcdOnInLowPower = 0x0010;
    static constexpr std::uint16_t kDefaultFlags = 0x8C80;

    // Logger model words: configuration version 0x0103 in bits 0-15, the
    // model in bits 24-27 (1 VE-10/20/80/90, 2 VU-Vaze).
    static constexpr std::uint32_t kModelWordVe = 0x01010103;
    static constexpr std::uint32_t kModelWordVu = 0x02010103;
    // Written at offset 98 when the icon is placed; nothing here reads it.
    static constexpr std::uint32_t kSystemConstant = 0x58565244;

    // The record loader's icon.
    CGlobalIcon();
    // A new icon at (x, y) for a logger of that type byte (0 the VE family,
    // any other a VU-Vaze), with no module found yet.
    CGlobalIcon(int x, int y, std::uint8_t loggerType = 0);

    // No connectors, and (the base's answer) nothing ever missing.
    void InitRecord() override;
    int ConvertRecordHeader(RecordIo& io) override;
    int ExchangeTail(RecordIo& io) override;
    bool HoldsNetSettings() const override { return true; }
    bool IsAlwaysAccepted() const override { return true; }

    std::uint32_t GetLoggerModelWord() const override { return m_ModelWord; }
    // The word of the model of the icon's net: model 1 or 2 give their word
    // (configuration version 259), any other leaves it as it is.
    bool SetLoggerModelWord() override;
    void SetHardwareFlags(bool lowPower, bool lcdOn);

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    const LoggerText& GetDescription() const { return m_Description; }
    // Cut to 20 characters.
    void SetDescription(const LoggerText& text);
    const std::string& GetNetFilePath() const override { return m_NetFilePath; }
    // Cut to 255 characters.
    void SetNetFilePath(const std::string& path) override;
    std::uint32_t GetSystemConstant() const { return m_SystemConstant; }
    std::uint8_t GetRotaryPercent() const { return m_RotaryPercent; }
    std::uint8_t GetMessageDwell() const { return m_MessageDwell; }
    const std::array<std::uint8_t, 4>& GetDisplayDwells() const { return m_DisplayDwell; }
    void SetRotaryPercent(std::uint8_t percent) { m_RotaryPercent = percent; }
    void SetMessageDwell(std::uint8_t seconds) { m_MessageDwell = seconds; }
    void SetDisplayDwells(const std::array<std::uint8_t, 4>& seconds) { m_DisplayDwell = seconds; }

    std::uint16_t GetPresentModuleMask() const { return m_PresentMask; }
    void SetPresentModuleMask(std::uint16_t mask) { m_PresentMask = mask; }
    // Addresses 0 to 15.
    const ModuleSettingsEntry& GetModuleSettings(int address) const;
    void SetModuleSettings(int address, const ModuleSettingsEntry& entry);
    // What a module-bus poll found: its present-module mask, and for each
    // present address the status word, the module record, and the entry's
    // kind and length. CJC periods and absent addresses are kept.
    void StoreModuleConfiguration(const ModulePollResult& bus);
    // Every slot's status word first, so that a module gone since the last
    // poll leaves no old status behind; then StoreModuleConfiguration.
    void StoreModulePoll(const ModulePollResult& bus) override;
    // Outside 0-15: a cleared record.
    const TbusModuleRecord& GetModuleRecord(int address) const;
    // A module record as a poll would leave it; the entry is not touched.
    void SetModuleRecord(int address, const TbusModuleRecord& record);
    // Markers 0 to 31; an empty text is no marker.
    const LoggerText& GetMarker(int index) const;
    // Cut to 19 characters; flag 0x1000 follows whether any marker is set.
    void SetMarker(int index, const LoggerText& text);

private:
    std::uint16_t m_Flags = 0;           // offset 70
    LoggerText m_Description;            // 72
    std::uint32_t m_ModelWord = 0;       // 94, stored least significant byte first
    std::uint32_t m_SystemConstant = 0;  // 98, the same
    std::uint8_t m_RotaryPercent = 0;    // 102
    std::uint8_t m_MessageDwell = 0;     // 103
    std::array<std::uint8_t, 4> m_DisplayDwell{};  // 104
    std::uint16_t m_PresentMask = 0;     // 108
    std::string m_NetFilePath;           // 110
    std::array<ModuleSettingsEntry, kModuleAddresses> m_Modules{};
    // Read from a record and not yet given to their modules by kind.
    bool m_bEntriesAwaitKinds = false;
    std::array<TbusModuleRecord, kModuleAddresses> m_ModuleRecords{};
    std::array<LoggerText, kMarkerCount> m_Markers;
};

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadGlobalIcon(std::span<const std::uint8_t> record);

void RegisterGlobalIcon(IconKindRegistry& registry);
