#include "EmailIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

#include <algorithm>

namespace {

constexpr const char* kDefaultName = "Email";
constexpr std::uint32_t kNumeric = 1;
// Every input entry, the output entry.
constexpr StoredIconShape kEmailShape{email::kDataInputs, 1, true, true, false};
// A stored piece: the template's characters, each "%" doubled, and a field.
constexpr std::size_t kMaxPieceChars = 2 * email::kMaxTemplateChars + 8;

void WriteText(RecordIo& io, const std::string& text, std::size_t maximum)
{
    const std::size_t count = std::min(text.size(), maximum);
    io.Bytes(const_cast<char*>(text.data()), count);
    io.Zeros(1);
}

void WriteText(RecordIo& io, const LoggerText& text, std::size_t maximum)
{
    WriteText(io, text.Bytes(), maximum);
}

}  // namespace

CEmailIcon::CEmailIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_MaxDataInputs = email::kDataInputs;
    m_KindName = kDefaultName;
}

CEmailIcon::CEmailIcon(int x, int y) : CEmailIcon()
{
    SetupIcon(x, y, email::kDataInputs, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true,
              false, kDefaultName);
    m_DataInputCount = 1;
    LayoutConnectors();
    m_Transfer.flags = kDefaultFlags;
    m_Transfer.timeAgo = 1;
    m_Transfer.limit = kMaxLimit;
    m_Content.to = LoggerText::FromLoggersOwnBytes(kAddressPlaceholder);
    m_Content.from = LoggerText::FromLoggersOwnBytes(kAddressPlaceholder);
    m_Content.subject = LoggerText::FromLoggersOwnBytes(kSubjectPlaceholder);
}

CDravexIcon* CEmailIcon::GetInputSource(int input, int* outputIndex) const
{
    if (input < 0 || input >= m_DataInputCount)
        return nullptr;
    const InputEntry& entry = m_InputEntries[static_cast<std::size_t>(input)];
    CDravexIcon* source = entry.sourceId != 0 ? FindIcon(0, entry.sourceId) : nullptr;
    if (!source || entry.sourceOutput >= source->GetOutputCount())
        return nullptr;
    if (outputIndex)
        *outputIndex = entry.sourceOutput;
    return source;
}

bool CEmailIcon::InputWired(int input) const
{
    return input >= 0 && input < m_DataInputCount && m_InputEntries[static_cast<std::size_t>(input)].sourceId != 0;
}

bool CEmailIcon::IsInputOnOff(int input) const
{
    return input >= 0 && input < email::kDataInputs &&
           m_InputEntries[static_cast<std::size_t>(input)].linkKind == kTriggerLink;
}

std::uint32_t CEmailIcon::AdaptedInputType(int input) const
{
    int output = 0;
    if (CDravexIcon* source = GetInputSource(input, &output))
        return (source->GetOutput(output).GetInputSignalType() & ~CConnector::kUnresolved) | CConnector::kAdaptive;
    const InputEntry& entry = m_InputEntries[static_cast<std::size_t>(input)];
    if (entry.sourceId != 0)
        return entry.linkKind == kTriggerLink ? CConnector::kTrigger | CConnector::kAdaptive
                                              : kNumeric | CConnector::kAdaptive;
    return CConnector::kAdaptive;
}

void CEmailIcon::CreateConnectors()
{
    for (int i = 0; i < email::kDataInputs; ++i) {
        CInput& input = m_Inputs[static_cast<std::size_t>(i)];
        input = CInput(CConnector::kRoleInput, true, false,
                       GetConnectorAnchor(i + 1, email::kDataInputs, CConnector::kRoleInput), CConnector::kAdaptive,
                       this);
        if (i < m_DataInputCount)
            input.SetInputSignalType(AdaptedInputType(i));
    }
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
    m_OutputCount = 1;
}

void CEmailIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
    m_Transfer.limit = std::min(m_Transfer.limit, kMaxLimit);
    m_Transfer.fileNameBase = {};
}

int CEmailIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, false, false);
}

void CEmailIcon::SetContent(EmailContent content)
{
    content.to = content.to.Left(email::kMaxHeaderChars);
    content.from = content.from.Left(email::kMaxHeaderChars);
    content.subject = content.subject.Left(email::kMaxHeaderChars);
    content.text = content.text.Left(email::kMaxTemplateChars);
    for (email::InputText& texts : content.inputTexts) {
        texts.low = texts.low.Left(email::kMaxInputTextChars);
        texts.high = texts.high.Left(email::kMaxInputTextChars);
    }
    std::erase_if(content.map, [](int input) { return input < 0 || input >= email::kDataInputs; });
    if (content.map.size() > static_cast<std::size_t>(email::kDataInputs))
        content.map.resize(email::kDataInputs);
    m_Content = std::move(content);
}

void CEmailIcon::SetTransferSettings(const TransferSettings& settings)
{
    m_Transfer = settings;
    m_Transfer.fileNameBase = m_Transfer.fileNameBase.Left(transfer::kMaxFileNameBaseChars);
    m_Transfer.limit = std::min(m_Transfer.limit, kMaxLimit);
    m_Transfer.ftp = false;
}

email::MessageCut CEmailIcon::CutMessage() const
{
    return email::CutAtMarkers(m_Content.text.Bytes(), m_Content.map,
                               [this](int input) { return InputWired(input); });
}

int CEmailIcon::ConvertRecordHeader(RecordIo& io)
{
    if (!io.Reading()) {
        // A spare input added by a wire has no kind of its own yet: its
        // entry is stored as its connector stands, as a reader rebuilds it.
        for (int i = 0; i < m_DataInputCount; ++i)
            m_InputEntries[static_cast<std::size_t>(i)].linkKind =
                (m_Inputs[static_cast<std::size_t>(i)].GetInputSignalType() & CConnector::kTrigger) ? kTriggerLink
                                                                                                     : kDataLink;
        m_Cut = CutMessage();
        m_MapCount = static_cast<std::uint8_t>(m_Cut.pieces.size());
    }
    io.U16(m_Transfer.flags);
    io.U32(m_Transfer.timeAgo);
    io.U8(m_MapCount);
    std::uint8_t marker = 255;
    io.U8(marker);
    io.U16(m_Transfer.limit);
    // More map bytes than data inputs: not a record of this kind.
    if (io.Reading() && m_MapCount > email::kDataInputs)
        io.Seek(io.Size() + 1);
    return kHeaderLength;
}

int CEmailIcon::ExchangeTail(RecordIo& io)
{
    const std::size_t start = io.Position();
    if (io.Reading()) {
        EmailContent content;
        for (int i = 0; i < m_MapCount; ++i) {
            std::uint8_t input = 0;
            io.U8(input);
            if (input >= email::kDataInputs)
                io.Seek(io.Size() + 1);
            content.map.push_back(input);
        }
        if (m_MapCount % 2 != 0)
            io.Zeros(1);
        LoggerText base;
        io.ReadTerminatedText(base, transfer::kMaxFileNameBaseChars);
        io.ReadTerminatedText(content.from, email::kMaxHeaderChars);
        io.ReadTerminatedText(content.subject, email::kMaxHeaderChars);
        std::vector<std::string> addresses;
        for (std::string address;;) {
            io.ReadTerminatedText(address, email::kMaxHeaderChars);
            if (io.Failed() || address.empty())
                break;
            addresses.push_back(address);
        }
        content.to = LoggerText::FromLoggersOwnBytes(email::JoinAddresses(addresses, email::kMaxHeaderChars));

        // One piece per map byte, each ending in its input's field; an
        // empty string closes the message (early in a record that stored
        // fewer pieces than map bytes).
        std::string text;
        bool closed = false;
        for (const int input : content.map) {
            std::string piece;
            io.ReadTerminatedText(piece, kMaxPieceChars);
            if (io.Failed() || piece.empty()) {
                closed = true;
                break;
            }
            const email::StoredPiece read = email::ReadStoredPiece(piece, input);
            text += read.text;
            if (read.field && !read.onOff) {
                email::InputText& texts = content.inputTexts[static_cast<std::size_t>(input)];
                texts.low = LoggerText::FromLoggersOwnBytes(std::string(static_cast<std::size_t>(read.low), '#'));
                texts.high = LoggerText::FromLoggersOwnBytes(std::string(static_cast<std::size_t>(read.high), '#'));
            }
        }
        while (!closed) {
            std::string piece;
            io.ReadTerminatedText(piece, kMaxPieceChars);
            closed = io.Failed() || piece.empty();
            text += piece;
        }
        content.text = LoggerText::FromLoggersOwnBytes(text);
        for (const int input : content.map) {
            if (!IsInputOnOff(input))
                continue;
            email::InputText& texts = content.inputTexts[static_cast<std::size_t>(input)];
            io.ReadTerminatedText(texts.low, email::kMaxInputTextChars);
            io.ReadTerminatedText(texts.high, email::kMaxInputTextChars);
        }
        io.Zeros(1);
        if ((io.Position() - start) % 2 != 0)
            io.Zeros(1);
        if (io.Failed())
            return 0;
        m_Transfer.fileNameBase = std::move(base);
        SetContent(std::move(content));
        return static_cast<int>(io.Position() - start);
    }

    for (const email::MessageCut::Piece& piece : m_Cut.pieces) {
        auto input = static_cast<std::uint8_t>(piece.input);
        io.U8(input);
    }
    if (m_Cut.pieces.size() % 2 != 0)
        io.Zeros(1);
    WriteText(io, m_Transfer.fileNameBase, transfer::kMaxFileNameBaseChars);
    WriteText(io, m_Content.from, email::kMaxHeaderChars);
    WriteText(io, m_Content.subject, email::kMaxHeaderChars);
    for (const std::string& address : email::SplitAddresses(m_Content.to.Bytes()))
        WriteText(io, address, email::kMaxHeaderChars);
    io.Zeros(1);
    for (const email::MessageCut::Piece& piece : m_Cut.pieces) {
        const email::InputText& texts = m_Content.inputTexts[static_cast<std::size_t>(piece.input)];
        const bool numeric = !IsInputOnOff(piece.input);
        WriteText(io,
                  ExpandTextTemplate(piece.text, true, piece.input, static_cast<int>(texts.low.size()),
                                     static_cast<int>(texts.high.size()), numeric),
                  kMaxPieceChars);
    }
    if (!m_Cut.rest.empty())
        WriteText(io, m_Cut.rest, email::kMaxTemplateChars);
    io.Zeros(1);
    for (const email::MessageCut::Piece& piece : m_Cut.pieces) {
        if (!IsInputOnOff(piece.input))
            continue;
        const email::InputText& texts = m_Content.inputTexts[static_cast<std::size_t>(piece.input)];
        WriteText(io, texts.low, email::kMaxInputTextChars);
        WriteText(io, texts.high, email::kMaxInputTextChars);
    }
    io.Zeros(1);
    if ((io.Position() - start) % 2 != 0)
        io.Zeros(1);
    return static_cast<int>(io.Position() - start);
}

void RegisterEmailIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "E-Mail";
    kind.paletteTypeId = CEmailIcon::kPaletteTypeId;
    kind.recordTypes = {CEmailIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CEmailIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CEmailIcon>(), record, kEmailShape);
    };
    registry.Register(std::move(kind));
}
