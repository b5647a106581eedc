#include "MathIcon.h"

#include "AsciiCase.h"
#include "Cp1252.h"
#include "IconKindRegistry.h"
#include "NetDoc.h"
#include "StoredIconReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kMathDefaultName = "Math";
constexpr std::uint32_t kMathNumeric = 1;
constexpr std::size_t kInputs = 4;
constexpr int kHitCodes[kInputs] = {CMathIcon::kHitW, CMathIcon::kHitX, CMathIcon::kHitY, CMathIcon::kHitZ};

std::size_t Even(std::size_t n)
{
    return n + n % 2;
}

// Z counts only where it does not begin the word ZERO.
bool UsesZ(const std::string& text)
{
    const std::string upper = AsciiUpperCopy(text);
    for (std::size_t at = upper.find('Z'); at != std::string::npos; at = upper.find('Z', at + 1))
        if (upper.compare(at + 1, 3, "ERO") != 0)
            return true;
    return false;
}

bool UsesLetter(const std::string& text, char upper)
{
    return text.find(upper) != std::string::npos ||
           text.find(AsciiLower(upper)) != std::string::npos;
}

// A net of an older configuration: its two inputs X and Y are now W and X.
bool FromTwoInputNet()
{
    const std::optional<std::uint32_t> word = CDravexIcon::GetReadingConfigWord();
    return word && (*word & 0xFFFF) < CMathIcon::kFourInputConfig;
}

std::string RenameTwoInputVariables(std::string text)
{
    for (char& c : text)
        if (c == 'X' || c == 'x')
            c = 'W';
    for (char& c : text)
        if (c == 'Y' || c == 'y')
            c = 'X';
    return text;
}

}  // namespace

CMathIcon::CMathIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = static_cast<int>(kInputs);
    m_MaxDataInputs = static_cast<int>(kInputs);
    m_KindName = kMathDefaultName;
    m_ParseBlock.code = m_Code.data();
    m_ParseBlock.errorText = m_ErrorText.data();
    m_ParseBlock.functionName = m_FunctionName.data();
}

CMathIcon::CMathIcon(int x, int y) : CMathIcon()
{
    SetupIcon(x, y, static_cast<int>(kInputs), 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false,
              true, false, kMathDefaultName);
}

int CMathIcon::HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                                 const CDravexIcon* from)
{
    const int code = CDravexIcon::HitTestWireTarget(point, view, dragged, from);
    const CRect body = m_Position.Normalized();
    if (code == 0 || point.x > body.left)
        return code;
    // Left of the body the input is found by its row, and named.
    for (int i = 0; i < m_DataInputCount; ++i) {
        CInput& input = m_Inputs[static_cast<std::size_t>(i)];
        if (input.IsVisible() && input.HitTest(body.left - 1, point.y)) {
            m_pHitConnector = &input;
            const int row = (input.GetPosition().y - 2) / 8;
            const bool named = row >= 0 && row < 4 && input.GetPosition().y == row * 8 + 2;
            return named ? kHitCodes[row] : kHitInput;
        }
    }
    return code;
}

void CMathIcon::CreateConnectors()
{
    m_MaxDataInputs = static_cast<int>(kInputs);
    m_DataInputCount = static_cast<int>(kInputs);
    for (std::size_t i = 0; i < kInputs; ++i)
        m_Inputs[i] = CInput(CConnector::kRoleInput, true, false,
                             GetConnectorAnchor(static_cast<int>(i) + 1, 4, CConnector::kRoleInput), kMathNumeric, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           kMathNumeric, this);
    m_OutputCount = 1;
}

void CMathIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_OutputWhen = kWhenAny;
    CreateConnectors();
    m_Equation.clear();
    m_Code.fill(0);
    m_ParseBlock.codeLength = 0;
    m_TextFlags |= kKeepSetUnits;
}

bool CMathIcon::InputWired(int input) const
{
    const std::uint16_t source = m_InputEntries[static_cast<std::size_t>(input)].sourceId;
    return source != 0 && FindIcon(0, source) != nullptr;
}

std::string CMathIcon::GetVariableWarning() const
{
    const bool used[kInputs] = {UsesLetter(m_Equation, 'W'), UsesLetter(m_Equation, 'X'),
                                UsesLetter(m_Equation, 'Y'), UsesZ(m_Equation)};
    for (std::size_t i = 0; i < kInputs; ++i)
        if (used[i] && !InputWired(static_cast<int>(i))) {
            const std::string name(1, static_cast<char>('W' + i));
            return "Math Equation contains the variable " + name + ", but the " + name +
                   " input is not connected.";
        }
    return {};
}

int CMathIcon::CheckConnections(bool& whollyUnconnected)
{
    const int missing = GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
    const CNetDoc* net = GetNet();
    if (const std::string warning = GetVariableWarning();
        !warning.empty() && net && net->GetServices().showIconWarning)
        net->GetServices().showIconWarning(warning, kWarningTitle);
    return missing & (kMissingInputs | kMissingOutput | kIsolated);
}

int CMathIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_OutputWhen);
    if (io.Reading() && FromTwoInputNet()) {
        // The old X and Y updates are the W and X updates now.
        if (m_OutputWhen == 0xC000)
            m_OutputWhen = kWhenAny;
        else if (m_OutputWhen == 0x8000)
            m_OutputWhen = kWhenW;
        else if (m_OutputWhen == 0x4000)
            m_OutputWhen = kWhenX;
    }
    return kHeaderLength;
}

int CMathIcon::ExchangeTail(RecordIo& io)
{
    if (io.Reading()) {
        std::uint16_t codeField = 0;
        io.U16(codeField);
        if (codeField <= kMathMaxCode) {
            m_Code.fill(0);
            io.Bytes(m_Code.data(), codeField);
            m_ParseBlock.codeLength = codeField;
        } else {
            // More than the logger runs: compiled again from the text when written.
            io.Zeros(codeField);
            m_Code.fill(0);
            m_ParseBlock.codeLength = 0;
        }
        std::uint16_t textField = 0;
        io.U16(textField);
        std::vector<char> text(textField);
        io.Bytes(text.data(), text.size());
        if (io.Failed())
            return 0;
        m_Equation.assign(text.begin(), std::find(text.begin(), text.end(), '\0'));
        SetEquation(LoggerText::FromLoggersOwnBytes(m_Equation));
        if (FromTwoInputNet())
            m_Equation = RenameTwoInputVariables(m_Equation);
        return static_cast<int>(4 + codeField + textField);
    }

    // The code the logger gets is the text's, compiled now; a text that
    // does not compile stores no code (the net check refuses the icon).
    Compile(m_Equation);
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(m_ParseBlock.codeLength), kMathMaxCode);
    auto codeField = static_cast<std::uint16_t>(Even(length));
    io.U16(codeField);
    io.Bytes(m_Code.data(), length);
    io.Zeros(codeField - length);
    const std::size_t chars = std::min(m_Equation.size(), kMaxEquationChars);
    auto textField = static_cast<std::uint16_t>(Even(chars + 1));
    io.U16(textField);
    io.Bytes(m_Equation.data(), chars);
    io.Zeros(textField - chars);
    return 4 + codeField + textField;
}

bool CMathIcon::CheckForUpload(CNetDoc& net, std::uint8_t loggerType)
{
    (void)loggerType;
    if (Compile(m_Equation) == 0)
        return true;
    // The compiler's words may quote the equation: the logger's text.
    net.AddCheckError("'" + GetName().ToUtf8() + "' Icon has an invalid Math Equation: " +
                      Cp1252ToUtf8(m_ErrorText.data()));
    return false;
}

void CMathIcon::SetEquation(const LoggerText& equation)
{
    const std::string& text = equation.Bytes();
    const std::size_t chars = std::min(strnlen(text.c_str(), text.size()), kMaxEquationChars);
    m_Equation = text.substr(0, chars);
}

std::span<const std::uint8_t> CMathIcon::GetCode() const
{
    return {m_Code.data(), static_cast<std::size_t>(std::clamp(m_ParseBlock.codeLength, 0, 128))};
}

int CMathIcon::Compile(const std::string& text)
{
    return parse_exp(text.c_str(), kMathFourInputs, &m_ParseBlock);
}

void RegisterMathIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Math Equations";
    kind.paletteTypeId = CMathIcon::kPaletteTypeId;
    kind.recordTypes = {CMathIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CMathIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CMathIcon>(), record,
                              {static_cast<int>(kInputs), 1, false, true, false});
    };
    registry.Register(std::move(kind));
}
