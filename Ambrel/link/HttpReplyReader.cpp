#include "HttpReplyReader.h"

#include "HexDigit.h"

#include <algorithm>
#include <optional>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsTokenChar(char c)
{
    if (IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsOws(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimOws(std::string_view text)
{
    while (!text.empty() && IsOws(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsOws(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameWithoutCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Calls take with each element of a comma-separated list, its blanks
// trimmed; empty elements, which a list may hold, are passed over. Stops at
// the first that take refuses.
template <typename Take>
bool ForEachListElement(std::string_view list, Take take)
{
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view element = TrimOws(list.substr(0, comma));
        if (!element.empty() && !take(element))
            return false;
        if (comma == std::string_view::npos)
            return true;
        list.remove_prefix(comma + 1);
    }
}

// Moves at past a run of token characters; false when there is none.
bool SkipToken(std::string_view text, std::size_t& at)
{
    const std::size_t start = at;
    while (at < text.size() && IsTokenChar(text[at]))
        ++at;
    return at > start;
}

void SkipOws(std::string_view text, std::size_t& at)
{
    while (at < text.size() && IsOws(text[at]))
        ++at;
}

// Moves at past a quoted string that starts there; false when there is none.
bool SkipQuotedString(std::string_view text, std::size_t& at)
{
    if (at >= text.size() || text[at] != '"')
        return false;
    for (++at; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\' && ++at == text.size())
            return false;
        const auto quoted = static_cast<unsigned char>(text[at]);
        if ((quoted < 0x20 && quoted != '\t') || quoted == 0x7F)
            return false;
    }
    return false;
}

static_assert(CHttpReplyReader::kHeadLimitBytes == 65536 && CHttpReplyReader::kChunkLineLimitBytes == 1024,
              "the error texts name the limits");

// Large enough for any file, small enough that no sum of them overflows.
constexpr std::size_t kLengthDigitsMax = 18;
constexpr std::size_t kChunkSizeDigitsMax = 15;

// A Content-Length field's value: a length, or the same length repeated in
// a list, as some servers send it; the value of an earlier field must agree.
// Null when it is one, else why it is not.
const char* ReadContentLength(std::string_view value, std::optional<std::uint64_t>& length)
{
    for (;;) {
        const std::size_t comma = value.find(',');
        std::string_view digits = TrimOws(value.substr(0, comma));
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
            return "Malformed Content-Length";
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
        if (digits.size() > kLengthDigitsMax)
            return "Content-Length too large";
        std::uint64_t number = 0;
        for (const char c : digits)
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (length && *length != number)
            return "Conflicting Content-Length values";
        length = number;
        if (comma == std::string_view::npos)
            return nullptr;
        value.remove_prefix(comma + 1);
    }
}

}  // namespace

void CHttpReplyReader::Feed(std::string_view bytes)
{
    if (!bytes.empty())
        m_AnyBytes = true;
    while (!bytes.empty()) {
        switch (m_Step) {
        case Step::StatusLine:
        case Step::FieldLine:
        case Step::ChunkSizeLine:
        case Step::TrailerLine: ReadLine(bytes); break;
        case Step::LengthBody:
        case Step::CloseBody:
        case Step::ChunkData: TakeBodyBytes(bytes); break;
        case Step::ChunkDataCr:
        case Step::ChunkDataLf:
            if (bytes.front() != (m_Step == Step::ChunkDataCr ? '\r' : '\n'))
                return Fail("Chunk data not followed by CR LF");
            bytes.remove_prefix(1);
            m_Step = m_Step == Step::ChunkDataCr ? Step::ChunkDataLf : Step::ChunkSizeLine;
            break;
        case Step::Done:
        case Step::Failed: return;
        }
    }
}

void CHttpReplyReader::Close()
{
    switch (m_Step) {
    case Step::Done:
    case Step::Failed: return;
    case Step::CloseBody: m_Step = Step::Done; return;
    case Step::StatusLine:
    case Step::FieldLine:
        return Fail(m_AnyBytes ? "Connection closed before the head was whole" : "Connection closed with no reply");
    default: return Fail("Connection closed before the body was whole");
    }
}

std::string CHttpReplyReader::TakeBody()
{
    std::string body;
    body.swap(m_Body);
    return body;
}

CHttpReplyReader::State CHttpReplyReader::GetState() const
{
    switch (m_Step) {
    case Step::StatusLine:
    case Step::FieldLine: return State::Head;
    case Step::Done: return State::Done;
    case Step::Failed: return State::Failed;
    default: return State::Body;
    }
}

void CHttpReplyReader::ReadLine(std::string_view& bytes)
{
    // The bytes this line may take, its LF included; the line under way
    // always holds fewer.
    const std::size_t room = m_Step == Step::ChunkSizeLine ? kChunkLineLimitBytes : kHeadLimitBytes - m_SectionBytes;
    const std::size_t free = room - m_Line.size();
    const std::size_t lf = bytes.substr(0, free).find('\n');
    if (lf == std::string_view::npos) {
        if (bytes.size() >= free) {
            if (m_Step == Step::ChunkSizeLine)
                return Fail("Chunk size line longer than 1024 bytes");
            return Fail(m_Step == Step::TrailerLine ? "Trailer section longer than 65536 bytes"
                                                    : "Header section longer than 65536 bytes");
        }
        m_Line.append(bytes);
        bytes = {};
        return;
    }
    m_Line.append(bytes.substr(0, lf));
    bytes.remove_prefix(lf + 1);
    std::string line;
    line.swap(m_Line);
    if (m_Step != Step::ChunkSizeLine)
        m_SectionBytes += line.size() + 1;
    if (line.empty() || line.back() != '\r')
        return Fail("Line ended by LF without CR");
    line.pop_back();
    if (line.find_first_of(std::string_view("\r\0", 2)) != std::string::npos)
        return Fail("CR or NUL inside a line");
    TakeLine(line);
}

void CHttpReplyReader::TakeLine(const std::string& line)
{
    switch (m_Step) {
    case Step::StatusLine: return TakeStatusLine(line);
    case Step::FieldLine: {
        if (line.empty())
            return EndHead();
        HttpField field;
        if (CheckFieldLine(line, &field) && !m_Interim)
            m_HeadFields.push_back(std::move(field));
        return;
    }
    case Step::ChunkSizeLine: return TakeChunkSizeLine(line);
    case Step::TrailerLine:
        // Trailer fields say nothing the file needs.
        if (line.empty())
            m_Step = Step::Done;
        else
            CheckFieldLine(line, nullptr);
        return;
    default: return;
    }
}

void CHttpReplyReader::TakeStatusLine(const std::string& line)
{
    // "HTTP/1.1 200 OK": the version, the status in three digits, then a
    // space and the reason, which may be empty (so may its space).
    const bool shaped = line.size() >= 12 && line.compare(0, 7, "HTTP/1.") == 0 && IsDigit(line[7]) &&
                        line[8] == ' ' && IsDigit(line[9]) && IsDigit(line[10]) && IsDigit(line[11]) &&
                        (line.size() == 12 || line[12] == ' ');
    if (!shaped)
        return Fail("Not an HTTP/1.x status line");
    const int status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    if (status < 100 || status > 599)
        return Fail("Status code outside 100 to 599");
    m_Status = status;
    m_MinorVersion = line[7] - '0';
    m_Interim = status < 200 && status != kSwitchingProtocols;
    m_Step = Step::FieldLine;
}

bool CHttpReplyReader::CheckFieldLine(const std::string& line, HttpField* field)
{
    // A line that starts blank continues the one before it, a form HTTP/1.1
    // no longer allows: read as a field of its own it would be a field the
    // server never sent.
    if (IsOws(line.front())) {
        Fail("Folded field line (obsolete line folding)");
        return false;
    }
    const std::string_view text(line);
    std::size_t colon = 0;
    if (!SkipToken(text, colon) || colon == text.size() || text[colon] != ':') {
        Fail("Malformed field line");
        return false;
    }
    if (field) {
        field->name = text.substr(0, colon);
        field->value = TrimOws(text.substr(colon + 1));
    }
    return true;
}

void CHttpReplyReader::TakeChunkSizeLine(const std::string& line)
{
    const std::string_view text(line);
    std::size_t at = 0;
    while (at < text.size() && text[at] == '0')
        ++at;
    const std::size_t significant = at;
    while (at < text.size() && HexDigitValue(text[at]) >= 0)
        ++at;
    if (at == 0)
        return Fail("Malformed chunk size line");
    if (at - significant > kChunkSizeDigitsMax)
        return Fail("Chunk size too large");
    std::uint64_t size = 0;
    for (const char c : text.substr(significant, at - significant))
        size = size * 16 + static_cast<std::uint64_t>(HexDigitValue(c));
    // Extensions: ";name" or ";name=value", the value a token or a quoted
    // string; none is understood, so each is only checked.
    for (;;) {
        SkipOws(text, at);
        if (at == text.size())
            break;
        if (text[at] != ';')
            return Fail("Malformed chunk size line");
        ++at;
        SkipOws(text, at);
        if (!SkipToken(text, at))
            return Fail("Malformed chunk size line");
        SkipOws(text, at);
        if (at < text.size() && text[at] == '=') {
            ++at;
            SkipOws(text, at);
            if (!SkipToken(text, at) && !SkipQuotedString(text, at))
                return Fail("Malformed chunk size line");
        }
    }
    if (size == 0) {
        m_SectionBytes = 0;
        m_Step = Step::TrailerLine;
    } else {
        m_Left = size;
        m_Step = Step::ChunkData;
    }
}

void CHttpReplyReader::EndHead()
{
    m_SectionBytes = 0;
    if (m_Interim) {
        // The real reply follows.
        m_Step = Step::StatusLine;
        return;
    }
    m_HasHead = true;
    m_Fields = std::move(m_HeadFields);
    // No upgrade was asked for, and what follows one is not HTTP.
    if (m_Status == kSwitchingProtocols)
        return Fail("Switching Protocols, which was not asked for");
    FrameBody();
}

void CHttpReplyReader::FrameBody()
{
    // No body, whatever the fields say.
    if (m_Status == 204 || m_Status == 304) {
        m_Step = Step::Done;
        return;
    }
    bool encoded = false;
    int chunked = 0;
    for (const HttpField& field : m_Fields) {
        if (!SameWithoutCase(field.name, "Transfer-Encoding"))
            continue;
        if (m_MinorVersion == 0)
            return Fail("Transfer-Encoding in an HTTP/1.0 reply");
        encoded = true;
        const bool known = ForEachListElement(field.value, [&](std::string_view coding) {
            return SameWithoutCase(coding, "chunked") && ++chunked == 1;
        });
        if (!known)
            return Fail(chunked > 1 ? "Chunked transfer coding applied twice"
                                    : "Transfer coding other than chunked (cannot be decoded)");
    }
    if (encoded) {
        // The coding delimits the body; a Content-Length beside it is not read.
        if (chunked == 0)
            return Fail("Transfer-Encoding names no coding");
        m_Step = Step::ChunkSizeLine;
        return;
    }
    std::optional<std::uint64_t> length;
    for (const HttpField& field : m_Fields) {
        if (!SameWithoutCase(field.name, "Content-Length"))
            continue;
        if (const char* why = ReadContentLength(field.value, length))
            return Fail(why);
    }
    if (!length) {
        m_Step = Step::CloseBody;
        return;
    }
    m_ContentLength = length;
    m_Left = *length;
    m_Step = m_Left == 0 ? Step::Done : Step::LengthBody;
}

void CHttpReplyReader::TakeBodyBytes(std::string_view& bytes)
{
    std::size_t take = bytes.size();
    if (m_Step != Step::CloseBody)
        take = static_cast<std::size_t>(std::min<std::uint64_t>(take, m_Left));
    m_Body.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (m_Step == Step::CloseBody)
        return;
    m_Left -= take;
    if (m_Left == 0)
        m_Step = m_Step == Step::ChunkData ? Step::ChunkDataCr : Step::Done;
}

void CHttpReplyReader::Fail(const char* why)
{
    m_Step = Step::Failed;
    m_Error = why;
}
