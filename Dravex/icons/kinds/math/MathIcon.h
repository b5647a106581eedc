#pragma once
// The math icon: an equation over its four data inputs W, X, Y and Z,
// compiled by the equation compiler into the code the logger runs. The
// record's tail keeps the code and the text, so that a later edit starts
// from the text; the output-when word says which input's update computes.

#include "EntryIcon.h"
#include "MathExpression.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class IconKindRegistry;

class CMathIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 273;
    static constexpr int kPaletteTypeId = 10004;
    static constexpr int kHeaderLength = 72;
    static constexpr std::size_t kMaxEquationChars = 100;
    // The output-when word: which input's update makes the icon compute.
    static constexpr std::uint16_t kWhenW = 0x2000;
    static constexpr std::uint16_t kWhenX = 0x8000;
    static constexpr std::uint16_t kWhenY = 0x4000;
    static constexpr std::uint16_t kWhenZ = 0x1000;
    static constexpr std::uint16_t kWhenAny = 0xF000;
    // Wire-target hit codes of the four inputs.
    static constexpr int kHitW = 27;
    static constexpr int kHitX = 28;
    static constexpr int kHitY = 29;
    static constexpr int kHitZ = 30;
    // Nets whose configuration word is below this hold math icons of two inputs, X and Y.
    static constexpr std::uint32_t kFourInputConfig = 259;
    static constexpr const char* kWarningTitle = "Math Icon";

    // The record loader's icon.
    CMathIcon();
    // A new icon with its top-left corner at (x, y).
    CMathIcon(int x, int y);

    int HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                          const CDravexIcon* from) override;
    void CreateConnectors() override;
    void InitRecord() override;
    // The connection bits; the variable warning, when the equation uses an
    // input that is not wired, goes to the net's showIconWarning (it never
    // changes the result).
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    int ExchangeTail(RecordIo& io) override;
    // An equation that does not compile cannot go to the logger.
    bool CheckForUpload(CNetDoc& net, std::uint8_t loggerType) override;

    std::uint16_t GetOutputWhen() const { return m_OutputWhen; }
    void SetOutputWhen(std::uint16_t word) { m_OutputWhen = word; }
    // The logger's text (its characters that mean anything are ASCII).
    LoggerText GetEquation() const { return LoggerText::FromLoggersOwnBytes(m_Equation); }
    // Cut to 100 characters.
    void SetEquation(const LoggerText& text);
    // The compiled code as the record holds it.
    std::span<const std::uint8_t> GetCode() const;

    // Compiles text into the icon's parse block: 0 when accepted, else the
    // error text and function name hold why.
    int Compile(const std::string& text);
    const char* GetErrorText() const { return m_ErrorText.data(); }
    const char* GetFunctionName() const { return m_FunctionName.data(); }
    MathParseBlock& GetParseBlock() { return m_ParseBlock; }

    // The warning for the first input (W, X, Y, Z) the equation uses that
    // is not wired; empty when there is none.
    std::string GetVariableWarning() const;

private:
    bool InputWired(int input) const;

    std::uint16_t m_OutputWhen = kWhenAny;  // offset 70
    std::string m_Equation;  // the record's bytes
    std::array<std::uint8_t, kMathBufferSize> m_Code{};
    std::array<char, kMathBufferSize> m_ErrorText{};
    std::array<char, kMathBufferSize> m_FunctionName{};
    MathParseBlock m_ParseBlock;
};

void RegisterMathIcon(IconKindRegistry& registry);
