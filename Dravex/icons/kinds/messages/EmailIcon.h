#pragma once
// The e-mail icon: when triggered, the logger sends a message whose text
// carries the values of up to 24 data inputs, with logged data files
// attached. The record carries all of it: the transfer settings (shared
// with the FTP icon, TransferSettings.h) in the header, then the input
// entries (every one, wired or not), the on/off output and a tail of the
// input map, the file name base, From, Subject, the To addresses, the
// message as printf-style pieces (EmailMessage.h) and the texts of the
// on/off inputs.

#include "EntryIcon.h"
#include "EmailMessage.h"
#include "TransferSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IconKindRegistry;

// What the Message page edits.
// The logger's texts.
struct EmailContent {
    LoggerText to;  // addresses separated by ","
    LoggerText from;
    LoggerText subject;
    LoggerText text;  // the template, with "^<n>" markers
    email::InputTexts inputTexts;
    // The inputs whose markers stand in the text, in their order; at most 24.
    std::vector<int> map;

    friend bool operator==(const EmailContent&, const EmailContent&) = default;
};

class CEmailIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 67;
    static constexpr int kPaletteTypeId = 10012;
    static constexpr int kHeaderLength = 80;
    static constexpr std::uint16_t kMaxLimit = 2880;
    static constexpr std::uint16_t kDefaultFlags = 0xC800;
    static constexpr const char* kAddressPlaceholder = "  [Required Field: Enter a valid email address]";
    static constexpr const char* kSubjectPlaceholder = "                     [Required Field]";

    // The record loader's icon.
    CEmailIcon();
    // A new icon at (x, y) with one data input and the placeholder texts.
    CEmailIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    // Only the trigger input is required.
    int CheckConnections(bool& whollyUnconnected) override;
    // Flags, time ago (seconds), map count, 255, limit; 80.
    int ConvertRecordHeader(RecordIo& io) override;
    int ExchangeTail(RecordIo& io) override;

    const EmailContent& GetContent() const { return m_Content; }
    // Every text cut to what the record holds; the map to 24 entries.
    void SetContent(EmailContent content);
    const TransferSettings& GetTransferSettings() const { return m_Transfer; }
    void SetTransferSettings(const TransferSettings& settings);
    // The map count of the record last read or written.
    int GetStoredMapCount() const { return m_MapCount; }

    // The source feeding data input slot; null when none of the net does.
    CDravexIcon* GetInputSource(int input, int* outputIndex = nullptr) const;
    // The data input takes an on/off state (else a number).
    bool IsInputOnOff(int input) const;

private:
    std::uint32_t AdaptedInputType(int input) const;
    bool InputWired(int input) const;
    // The template cut for the record as it stands.
    email::MessageCut CutMessage() const;

    TransferSettings m_Transfer;
    std::uint8_t m_MapCount = 0;  // offset 76
    EmailContent m_Content;
    // The pieces of the record being written, cut when its header was.
    email::MessageCut m_Cut;
};

void RegisterEmailIcon(IconKindRegistry& registry);
