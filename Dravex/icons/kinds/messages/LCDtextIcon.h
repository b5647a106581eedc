#pragma once
// The LCD message icon writes a short message to the logger's display,
// each line showing at most one input's state or value. Latched: two lines
// written when the trigger fires, then the fixed line "SELECT = Clear Msg  ".
// Conditional: three lines shown while the select input is high. One record
// kind (type 64); bit 0 of the word at offset 70 tells the variants apart.
// The data inputs adapt to what they are wired to, an on/off state or a
// number.

#include "EntryIcon.h"
#include "LcdMessageTail.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CLCDtextIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 64;
    static constexpr int kLatchedTypeId = 10014;
    static constexpr int kConditionalTypeId = 10015;
    static constexpr int kHeaderLength = 76;
    static constexpr std::uint16_t kLatchedBit = 0x0001;
    static constexpr const char* kDefaultPreview = "This is a sample of \r\n20 characters/line.";

    // The record loader's icon; SetVariantFlags picks its variant.
    CLCDtextIcon();
    // A new latched (palette type id 10014) or conditional (10015) icon at (x, y).
    CLCDtextIcon(int x, int y, int paletteTypeId);

    void SetVariantFlags(std::uint16_t flags) override;
    void CreateConnectors() override;
    void InitRecord() override;
    // The latched message needs its trigger.
    int CheckConnections(bool& whollyUnconnected) override;
    // Writing first lets lines of inputs no longer wired show no input.
    int ConvertRecordHeader(RecordIo& io) override;
    int ExchangeTail(RecordIo& io) override;

    bool IsLatched() const { return (m_Variant & kLatchedBit) != 0; }
    std::uint16_t GetVariantWord() const { return m_Variant; }
    // 2 latched, 3 conditional.
    int GetEditableLines() const { return IsLatched() ? 2 : 3; }
    const LcdMessage& GetMessage() const { return m_Message; }
    void SetMessage(const LcdMessage& message) { m_Message = message; }

    // The message as its entry dialog edits it: the icon's inputs and the
    // texts of the inputs the lines show.
    LcdMessageArea MakeMessageArea(const LcdMessage& message);
    // What the icon keeps of an edited area.
    static LcdMessage MessageFromArea(const LcdMessageArea& area);

private:
    // The inputs the lines show and the kinds their entries keep.
    std::array<LcdLineInput, LcdStoredTail::kLines> LineInputs();
    bool NamesInput(std::uint8_t input) const;
    std::uint32_t AdaptedInputType(int index);

    std::uint16_t m_Variant = kLatchedBit;  // offset 70
    LcdMessage m_Message;                   // line map at offset 72, the rest in the tail
};

// The record kind both variants are read by, and their two palette entries.
void RegisterLCDtextIcon(IconKindRegistry& registry);
