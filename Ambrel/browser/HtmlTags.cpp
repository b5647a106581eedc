#include "HtmlTags.h"

#include "AsciiCase.h"

namespace {

// The length of the blank at at, 0 for none: a space of Unicode's (its
// separators, and tab to carriage return and NEL) in UTF-8. The paragraph
// separator counts only where Qt's reader takes it for one.
std::size_t BlankAt(std::string_view text, std::size_t at, bool paragraphSeparator)
{
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned c = byte(at);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return at < text.size() ? 1 : 0;
    const unsigned b1 = byte(at + 1);
    const unsigned b2 = byte(at + 2);
    switch (c) {
    case 0xC2: return b1 == 0x85 || b1 == 0xA0 ? 2 : 0;  // NEL, no-break space
    case 0xE1: return b1 == 0x9A && b2 == 0x80 ? 3 : 0;  // ogham space mark
    case 0xE2:
        if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xAF))
            return 3;  // the typographic spaces, line separator, narrow no-break space
        if (b1 == 0x80 && b2 == 0xA9)
            return paragraphSeparator ? 3 : 0;
        return b1 == 0x81 && b2 == 0x9F ? 3 : 0;  // medium mathematical space
    case 0xE3: return b1 == 0x80 && b2 == 0x80 ? 3 : 0;  // ideographic space
    default: return 0;
    }
}

std::string_view TrimBlanks(std::string_view text)
{
    while (const std::size_t n = BlankAt(text, 0, true))
        text.remove_prefix(n);
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n)
            if (BlankAt(text, text.size() - n, true) == n) {
                text.remove_suffix(n);
                trimmed = true;
                break;
            }
    }
    return text;
}

}  // namespace

void HtmlTagWalker::SkipSpace(bool paragraphSeparator)
{
    while (const std::size_t n = BlankAt(m_Html, m_At, paragraphSeparator))
        m_At += n;
}

void HtmlTagWalker::SkipWord(std::size_t& textBegin, std::size_t& textEnd)
{
    const std::size_t size = m_Html.size();
    if (m_At < size && m_Html[m_At] == '"') {
        textBegin = ++m_At;
        const std::size_t close = m_Html.find('"', m_At);
        textEnd = close == std::string_view::npos ? size : close;
        m_At = close == std::string_view::npos ? size : close + 1;
        return;
    }
    if (m_At < size && m_Html[m_At] == '\'') {
        textBegin = ++m_At;
        textEnd = size;
        while (m_At < size) {
            const std::size_t quote = m_At++;
            // A quote escaped by a backslash does not end it.
            if (m_Html[quote] == '\'' && m_Html[quote - 1] != '\\') {
                textEnd = quote;
                break;
            }
        }
        return;
    }
    textBegin = m_At;
    while (m_At < size) {
        const char c = m_Html[m_At];
        if (c == '>' || c == '<' || c == '=' || (c == '/' && m_At + 1 < size && m_Html[m_At + 1] == '>') ||
            BlankAt(m_Html, m_At, true) > 0)
            break;
        ++m_At;
    }
    textEnd = m_At;
}

void HtmlTagWalker::SkipAttributes(HtmlTag& tag)
{
    while (m_At < m_Html.size()) {
        SkipSpace(false);
        if (m_At >= m_Html.size() || m_Html[m_At] == '>' || m_Html[m_At] == '/')
            return;
        std::size_t begin = 0;
        std::size_t end = 0;
        SkipWord(begin, end);
        if (begin == end)
            return;
        const std::string_view name = m_Html.substr(begin, end - begin);
        std::string_view value;
        SkipSpace(false);
        if (m_At < m_Html.size() && m_Html[m_At] == '=') {
            ++m_At;
            SkipSpace(false);
            SkipWord(begin, end);
            value = m_Html.substr(begin, end - begin);
        }
        if (m_ReadAttributes)
            tag.attributes.push_back({AsciiLowerCopy(name), value});
    }
}

void HtmlTagWalker::PassText(std::size_t begin, std::size_t end) const
{
    if (m_Text && end > begin)
        m_Text(m_Html.substr(begin, end - begin));
}

bool HtmlTagWalker::Next(HtmlTag& tag)
{
    const std::size_t size = m_Html.size();
    std::size_t lt = 0;
    while ((lt = m_Html.find('<', m_At)) != std::string_view::npos) {
        PassText(m_At, lt);
        m_At = lt + 1;
        SkipSpace(false);
        if (m_At < size && m_Html[m_At] == '!') {
            ++m_At;
            if (m_Html.substr(m_At, 2) == "--") {
                const std::size_t close = m_Html.find("-->", m_At + 2);
                m_At = close == std::string_view::npos ? size : close + 3;
            } else {
                const std::size_t close = m_Html.find('>', m_At);
                m_At = close == std::string_view::npos ? size : close + 1;
            }
            continue;
        }
        tag = HtmlTag();
        tag.begin = lt;
        tag.isEnd = m_At < size && m_Html[m_At] == '/';
        if (tag.isEnd)
            ++m_At;
        std::size_t begin = 0;
        std::size_t end = 0;
        SkipWord(begin, end);
        tag.nameEnd = m_At;
        const std::string_view name = m_Html.substr(begin, end - begin);
        tag.name = AsciiLowerCopy(tag.isEnd ? TrimBlanks(name) : name);
        if (!tag.isEnd) {
            tag.hasAttributes = BlankAt(m_Html, m_At, true) > 0;
            if (tag.hasAttributes)
                SkipAttributes(tag);
        }
        while (m_At < size && m_Html[m_At] != '>') {
            if (m_Html[m_At] == '/' && !tag.isEnd)
                tag.holdsNothing = true;
            ++m_At;
        }
        if (m_At < size)
            ++m_At;
        tag.end = m_At;
        if (!tag.name.empty())
            return true;
    }
    PassText(m_At, size);
    m_At = size;
    return false;
}
