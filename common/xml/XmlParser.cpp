#include "XmlParser.h"

#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Positions are stored as 32-bit values.
constexpr std::size_t kMaxDocumentSize = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
// An error text names the element; a hostile name is cut short there.
constexpr std::size_t kMaxNameInError = 64;

enum CharClass : std::uint8_t { Plain = 0, Space = 1, Delimiter = 2 };

constexpr std::array<std::uint8_t, 256> makeClasses()
{
    std::array<std::uint8_t, 256> c{};
    for (unsigned char ch : {' ', '\t', '\n', '\r'})
        c[ch] = Space;
    for (unsigned char ch : {'<', '>', '=', '\\', '/', '?', '!'})
        c[ch] = Delimiter;
    return c;
}
constexpr std::array<std::uint8_t, 256> kClass = makeClasses();

inline std::uint8_t classOf(char ch)
{
    return kClass[static_cast<unsigned char>(ch)];
}
inline bool isSpace(char ch)
{
    return classOf(ch) == Space;
}

// A token: a quoted string (without its quotes; an unclosed one runs to the
// end of the text), a single delimiter, or a run of other characters up to
// the next blank or delimiter. UTF-8 sequences never contain a delimiter
// byte, so multi-byte characters are stepped over whole.
struct Token {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;  // where the following token search starts
    bool quoted = false;

    std::string_view text(std::string_view doc) const { return doc.substr(begin, end - begin); }
};

bool nextToken(std::string_view doc, std::size_t pos, Token& t)
{
    const std::size_t size = doc.size();
    while (pos < size && isSpace(doc[pos]))
        ++pos;
    if (pos >= size)
        return false;
    const char c = doc[pos];
    if (c == '"' || c == '\'') {
        t.quoted = true;
        t.begin = pos + 1;
        const std::size_t close = doc.find(c, t.begin);
        t.end = close == std::string_view::npos ? size : close;
        t.next = close == std::string_view::npos ? size : close + 1;
        return true;
    }
    t.quoted = false;
    t.begin = pos;
    if (classOf(c) == Delimiter) {
        t.end = t.next = pos + 1;
        return true;
    }
    std::size_t end = pos + 1;
    while (end < size && classOf(doc[end]) == Plain)
        ++end;
    t.end = t.next = end;
    return true;
}

// The token equals the beginning of name, and name ends there or goes on
// with a blank, "=", "/" or "[".
bool tokenMatches(std::string_view token, std::string_view name)
{
    if (token.size() > name.size() || name.compare(0, token.size(), token) != 0)
        return false;
    if (token.size() == name.size())
        return true;
    const char after = name[token.size()];
    return after == ' ' || after == '=' || after == '/' || after == '[';
}

// A name written by AddElement must read back as exactly one tag token.
bool isWritableName(const char* name)
{
    if (!name || !*name)
        return false;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || classOf(*p) != Plain || c == '"' || c == '\'' || c == '&')
            return false;
    }
    return true;
}

std::string decodeEntities(std::string_view text)
{
    struct Entity {
        std::string_view name;
        char ch;
    };
    static constexpr Entity kEntities[] = {
        {"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};

    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, amp - pos));
        pos = amp + 1;
        char replacement = '&';
        for (const Entity& e : kEntities) {
            if (text.compare(amp, e.name.size(), e.name) == 0) {
                replacement = e.ch;
                pos = amp + e.name.size();
                break;
            }
        }
        out.push_back(replacement);
    }
}

std::string escapeData(std::string_view data)
{
    std::string out;
    out.reserve(data.size());
    for (const char c : data) {
        switch (c) {
        case '<': out.append("&lt;"); break;
        case '&': out.append("&amp;"); break;
        case '>': out.append("&gt;"); break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

}  // namespace

CXmlParser::CXmlParser()
{
    SetDocument(nullptr);
}

CXmlParser::CXmlParser(const char* text)
{
    SetDocument(text);
}

CXmlParser::CXmlParser(std::string text)
{
    SetDocument(std::move(text));
}

CXmlParser::~CXmlParser() = default;

bool CXmlParser::SetDocument(const char* text)
{
    return SetDocument(std::string(text ? text : ""));
}

bool CXmlParser::SetDocument(std::string text)
{
    m_strDoc = std::move(text);
    return parse();
}

bool CXmlParser::parse()
{
    m_strError.clear();
    m_nErrorOffset = 0;
    m_aPos.clear();
    m_aPos.reserve(m_strDoc.size() / 64 + 8);
    m_aPos.push_back(ElementPos{});
    ResetPosition();

    if (m_strDoc.empty())
        return parseError("Document is empty", 0);
    if (m_strDoc.size() > kMaxDocumentSize)
        return parseError("Document too large", 0);

    // Elements whose content is being read, innermost last, each with its
    // last child so far. No recursion: the depth a document can reach is
    // bounded by kMaxDepth, not by the stack.
    struct Open {
        std::int32_t element;
        std::int32_t lastChild;
    };
    std::vector<Open> open;
    const std::string_view doc = m_strDoc;
    std::size_t pos = 0;

    for (;;) {
        const std::size_t lt = doc.find('<', pos);
        if (lt == std::string_view::npos) {
            if (open.empty())
                return parseError("Element tag not found", pos);
            return parseError("End tag of %s element not found", doc.size(), open.back().element);
        }
        Token t;
        if (!nextToken(doc, lt + 1, t))
            return parseError("Abrupt end within tag", lt);
        if (t.quoted)
            return parseError("Tag starts with quote", lt);

        const char first = doc[t.begin];
        if (first == '?' || first == '!') {
            if (!skipNode(lt, pos))
                return parseError("Invalid node", lt);
            continue;
        }
        if (first == '/') {
            if (open.empty())
                return parseError("End tag before the top element", lt);
            const std::int32_t element = open.back().element;
            if (!parseEndTag(element, lt))
                return false;
            open.pop_back();
            if (open.empty())
                break;
            pos = static_cast<std::size_t>(m_aPos[element].nEndEnd) + 1;
            continue;
        }
        if (classOf(first) == Delimiter)
            return parseError("Tag name missing", lt);

        const std::size_t gt = doc.find('>', t.end);
        if (gt == std::string_view::npos)
            return parseError("End of tag not found", lt);
        if (open.size() >= static_cast<std::size_t>(kMaxDepth)) {
            static const std::string tooDeep =
                "Elements nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return parseError(tooDeep.c_str(), lt);
        }

        const std::int32_t parent = open.empty() ? 0 : open.back().element;
        const std::int32_t element = newElement(parent);
        ElementPos& e = m_aPos[element];
        e.nStart = static_cast<std::int32_t>(lt);
        e.nStartEnd = static_cast<std::int32_t>(gt);
        if (open.empty()) {
            m_aPos[0].iFirstChild = element;
        } else {
            Open& o = open.back();
            if (o.lastChild)
                m_aPos[o.lastChild].iNextSibling = element;
            else
                m_aPos[o.element].iFirstChild = element;
            o.lastChild = element;
        }

        if (doc[gt - 1] == '/') {
            e.nEndStart = static_cast<std::int32_t>(gt - 1);
            e.nEndEnd = static_cast<std::int32_t>(gt);
            if (open.empty())
                break;
        } else {
            open.push_back({element, 0});
        }
        pos = gt + 1;
    }
    return true;
}

bool CXmlParser::parseError(const char* text, std::size_t offset, std::int32_t element)
{
    std::string message = text;
    if (const std::size_t at = message.find("%s"); at != std::string::npos) {
        std::string name(tagName(element).substr(0, kMaxNameInError));
        message.replace(at, 2, name);
    }
    m_strError = std::move(message);
    m_nErrorOffset = offset;
    m_aPos.assign(1, ElementPos{});
    ResetPosition();
    return false;
}

// The end tag of element starts at lt: "/", the element's name, anything
// else, ">". Quoted tokens are passed over.
bool CXmlParser::parseEndTag(std::int32_t element, std::size_t lt)
{
    const std::string_view doc = m_strDoc;
    const std::string_view name = tagName(element);
    Token t;
    std::size_t pos = lt + 1;
    int count = 0;
    bool closed = false;
    while (nextToken(doc, pos, t)) {
        ++count;
        if (!t.quoted) {
            const char c = doc[t.begin];
            if (count == 1 && c != '/')
                return parseError("Expecting end tag of element %s", lt, element);
            if (count == 2) {
                if (!tokenMatches(t.text(doc), name))
                    return parseError("End tag does not correspond to %s", lt, element);
            } else if (c == '>') {
                closed = true;
                break;
            }
        }
        pos = t.next;
    }
    if (!closed || count < 2)
        return parseError("End tag not completed for element %s", lt, element);
    m_aPos[element].nEndStart = static_cast<std::int32_t>(lt);
    m_aPos[element].nEndEnd = static_cast<std::int32_t>(t.begin);
    return true;
}

// Passes over a processing instruction, CDATA section, comment or
// declaration starting at lt; after is where parsing goes on.
bool CXmlParser::skipNode(std::size_t lt, std::size_t& after) const
{
    const std::string_view doc = m_strDoc;
    const auto skipTo = [&](std::size_t from, std::string_view terminator) {
        const std::size_t at = doc.find(terminator, from);
        if (at == std::string_view::npos)
            return false;
        after = at + terminator.size();
        return true;
    };
    if (lt + 1 >= doc.size())
        return false;
    if (doc[lt + 1] == '?')
        return skipTo(lt + 2, "?>");
    if (doc[lt + 1] != '!' || lt + 2 >= doc.size())
        return false;
    if (doc[lt + 2] == '[')
        return skipTo(lt + 3, "]]>");
    if (doc[lt + 2] == '-')
        return skipTo(lt + 3, "-->");

    // A declaration: up to the first ">" outside square brackets.
    int depth = 0;
    Token t;
    std::size_t pos = lt + 2;
    while (nextToken(doc, pos, t)) {
        if (!t.quoted) {
            const char c = doc[t.begin];
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            else if (c == '>' && depth <= 0) {
                after = t.begin + 1;
                return true;
            }
        }
        pos = t.next;
    }
    return false;
}

std::int32_t CXmlParser::newElement(std::int32_t parent)
{
    ElementPos e{};
    e.iParent = parent;
    m_aPos.push_back(e);
    return static_cast<std::int32_t>(m_aPos.size() - 1);
}

bool CXmlParser::isEmptyElement(std::int32_t element) const
{
    const ElementPos& e = m_aPos[element];
    return element != 0 && e.nStartEnd == e.nEndStart + 1;
}

std::string_view CXmlParser::tagName(std::int32_t element) const
{
    if (element <= 0 || static_cast<std::size_t>(element) >= m_aPos.size())
        return {};
    Token t;
    const std::string_view doc = m_strDoc;
    if (!nextToken(doc, static_cast<std::size_t>(m_aPos[element].nStart) + 1, t))
        return {};
    return t.text(doc);
}

bool CXmlParser::nameMatches(std::int32_t element, std::string_view name) const
{
    return tokenMatches(tagName(element), name);
}

bool CXmlParser::IsWellFormed() const
{
    return !m_aPos.empty() && m_aPos[0].iFirstChild != 0;
}

void CXmlParser::ResetPosition()
{
    m_iPosParent = 0;
    m_iPos = 0;
    m_iPosChild = 0;
}

// The first element from "from" on along the sibling links whose name
// matches; 0 when there is none.
std::int32_t CXmlParser::findSibling(std::int32_t from, const char* name) const
{
    const bool any = !name || !*name;
    for (std::int32_t i = from; i != 0; i = m_aPos[i].iNextSibling)
        if (any || nameMatches(i, name))
            return i;
    return 0;
}

bool CXmlParser::FindElement(const char* name)
{
    if (m_aPos.empty())
        return false;
    const std::int32_t from = m_iPos ? m_aPos[m_iPos].iNextSibling : m_aPos[m_iPosParent].iFirstChild;
    const std::int32_t found = findSibling(from, name);
    if (!found)
        return false;
    m_iPosParent = m_aPos[found].iParent;
    m_iPos = found;
    m_iPosChild = 0;
    return true;
}

bool CXmlParser::FindChildElement(const char* name)
{
    if (!m_iPos && !FindElement(nullptr))
        return false;
    const std::int32_t from = m_iPosChild ? m_aPos[m_iPosChild].iNextSibling : m_aPos[m_iPos].iFirstChild;
    const std::int32_t found = findSibling(from, name);
    if (!found)
        return false;
    m_iPosChild = found;
    return true;
}

bool CXmlParser::IntoElement()
{
    if (!m_iPos)
        return false;
    m_iPosParent = m_iPos;
    m_iPos = m_iPosChild;
    m_iPosChild = 0;
    return true;
}

bool CXmlParser::OutOfElement()
{
    if (!m_iPosParent)
        return false;
    m_iPosChild = m_iPos;
    m_iPos = m_iPosParent;
    m_iPosParent = m_aPos[m_iPosParent].iParent;
    return true;
}

std::string CXmlParser::GetTagName() const
{
    return std::string(tagName(m_iPos));
}

std::string CXmlParser::GetElementData(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_aPos.size())
        throw std::out_of_range("CXmlParser: element index " + std::to_string(index) + " outside the index");
    if (index == 0 || m_aPos[index].iFirstChild != 0 || isEmptyElement(index))
        return {};

    const ElementPos& e = m_aPos[index];
    const std::string_view doc = m_strDoc;
    const std::size_t begin = static_cast<std::size_t>(e.nStartEnd) + 1;
    const std::string_view content = doc.substr(begin, static_cast<std::size_t>(e.nEndStart) - begin);

    constexpr std::string_view kCdataOpen = "<![CDATA[";
    std::size_t lead = 0;
    while (lead < content.size() && isSpace(content[lead]))
        ++lead;
    if (content.compare(lead, kCdataOpen.size(), kCdataOpen) == 0) {
        const std::size_t textBegin = lead + kCdataOpen.size();
        const std::size_t close = content.find("]]>", textBegin);
        if (close != std::string_view::npos)
            return std::string(content.substr(textBegin, close - textBegin));
    }
    return decodeEntities(content);
}

std::string CXmlParser::GetData() const
{
    return m_iPos ? GetElementData(m_iPos) : std::string();
}

std::string CXmlParser::GetChildData() const
{
    return m_iPosChild ? GetElementData(m_iPosChild) : std::string();
}

bool CXmlParser::AddElement(const char* name, const char* data, bool insertBefore, bool asChild)
{
    if (!isWritableName(name))
        return false;
    std::int32_t enclosing;
    std::int32_t reference;
    if (asChild) {
        if (!m_iPos)
            return false;
        enclosing = m_iPos;
        reference = m_iPosChild;
    } else {
        // A document has one top element.
        if (!m_iPosParent && IsWellFormed())
            return false;
        enclosing = m_iPosParent;
        reference = m_iPos;
    }

    // What is written must parse again.
    int depth = 1;
    for (std::int32_t i = enclosing; i != 0; i = m_aPos[i].iParent)
        ++depth;
    if (depth > kMaxDepth)
        return false;

    const std::string_view nameText = name;
    const std::string escaped = escapeData(data ? data : "");
    std::string element = "<";
    element += nameText;
    if (escaped.empty()) {
        element += "/>";
    } else {
        element += '>';
        element += escaped;
        element += "</";
        element += nameText;
        element += '>';
    }
    element += "\r\n";

    // Where the text goes, what it replaces, and where in it the element starts.
    std::size_t point;
    std::size_t removed = 0;
    std::string inserted;
    std::size_t elementOffset = 0;
    const bool enclosingEmpty = isEmptyElement(enclosing);
    if (reference) {
        point = insertBefore ? static_cast<std::size_t>(m_aPos[reference].nStart)
                             : static_cast<std::size_t>(m_aPos[reference].nEndEnd) + 1;
    } else if (enclosing == 0) {
        point = insertBefore ? 0 : m_strDoc.size();
    } else if (enclosingEmpty) {
        // "<p/>" becomes "<p>", a line break, the element and "</p>": the "/"
        // is replaced and the old ">" closes the new end tag. A start tag
        // ending in "//>" would still read as empty afterwards.
        point = static_cast<std::size_t>(m_aPos[enclosing].nEndStart);
        if (m_strDoc[point - 1] == '/')
            return false;
        removed = 1;
        elementOffset = 3;
        inserted = ">\r\n" + element + "</" + std::string(tagName(enclosing));
    } else {
        point = insertBefore ? static_cast<std::size_t>(m_aPos[enclosing].nStartEnd) + 1
                             : static_cast<std::size_t>(m_aPos[enclosing].nEndStart);
    }
    if (!enclosingEmpty) {
        // Land at the start of the next tag rather than inside the white space
        // before it.
        std::size_t next = point;
        while (next < m_strDoc.size() && isSpace(m_strDoc[next]))
            ++next;
        if (next < m_strDoc.size() && m_strDoc[next] == '<')
            point = next;
        const ElementPos& e = m_aPos[enclosing];
        if (!reference && enclosing != 0 && e.nEndStart == e.nStartEnd + 1) {
            elementOffset = 2;
            inserted = "\r\n" + element;
        } else {
            inserted = element;
        }
    }
    if (m_strDoc.size() - removed + inserted.size() > kMaxDocumentSize)
        return false;

    if (enclosing == 0)
        return addTopElement(point, inserted);

    m_strDoc.replace(point, removed, inserted);
    const std::int32_t delta = static_cast<std::int32_t>(inserted.size() - removed);
    const std::int32_t firstMoved = static_cast<std::int32_t>(point + removed);
    for (std::size_t i = 1; i < m_aPos.size(); ++i) {
        ElementPos& e = m_aPos[i];
        for (std::int32_t* p : {&e.nStart, &e.nStartEnd, &e.nEndStart, &e.nEndEnd})
            if (*p >= firstMoved)
                *p += delta;
    }
    if (enclosingEmpty) {
        ElementPos& e = m_aPos[enclosing];
        e.nStartEnd = static_cast<std::int32_t>(point);
        e.nEndStart = static_cast<std::int32_t>(point + elementOffset + element.size());
    }

    const std::int32_t added = newElement(enclosing);
    ElementPos& n = m_aPos[added];
    const std::int32_t start = static_cast<std::int32_t>(point + elementOffset);
    const std::int32_t nameLength = static_cast<std::int32_t>(nameText.size());
    n.nStart = start;
    if (escaped.empty()) {
        n.nStartEnd = start + nameLength + 2;
        n.nEndStart = n.nStartEnd - 1;
        n.nEndEnd = n.nStartEnd;
    } else {
        n.nStartEnd = start + nameLength + 1;
        n.nEndStart = n.nStartEnd + 1 + static_cast<std::int32_t>(escaped.size());
        n.nEndEnd = n.nEndStart + nameLength + 2;
    }

    ElementPos& parent = m_aPos[enclosing];
    if (reference && !insertBefore) {
        n.iNextSibling = m_aPos[reference].iNextSibling;
        m_aPos[reference].iNextSibling = added;
    } else if (insertBefore) {
        // Before the reference, or first when there is none.
        const std::int32_t before = reference ? reference : parent.iFirstChild;
        n.iNextSibling = before;
        if (parent.iFirstChild == before) {
            parent.iFirstChild = added;
        } else {
            std::int32_t i = parent.iFirstChild;
            while (m_aPos[i].iNextSibling != before)
                i = m_aPos[i].iNextSibling;
            m_aPos[i].iNextSibling = added;
        }
    } else if (!parent.iFirstChild) {
        parent.iFirstChild = added;
    } else {
        std::int32_t i = parent.iFirstChild;
        while (m_aPos[i].iNextSibling)
            i = m_aPos[i].iNextSibling;
        m_aPos[i].iNextSibling = added;
    }

    if (asChild)
        m_iPosChild = added;
    else {
        m_iPosParent = enclosing;
        m_iPos = added;
        m_iPosChild = 0;
    }
    return true;
}

// The document has no top element yet: the new one is added to the text, and
// the text is indexed again so that the index can never disagree with it (a
// malformed text before the new element would otherwise be taken for whole).
bool CXmlParser::addTopElement(std::size_t point, const std::string& text)
{
    std::string previous = m_strDoc;
    m_strDoc.insert(point, text);
    if (!parse() || m_aPos[m_aPos[0].iFirstChild].nStart != static_cast<std::int32_t>(point)) {
        m_strDoc = std::move(previous);
        parse();
        return false;
    }
    m_iPos = m_aPos[0].iFirstChild;
    return true;
}
