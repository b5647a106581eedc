#include "HtmlLists.h"

#include "AsciiCase.h"
#include "HtmlTags.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Where needle starts in text from at on, in any case; npos for nowhere.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t at)
{
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(at, text.size())), text.end(),
                                   needle.begin(), needle.end(),
                                   [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

struct Attribute {
    std::string name;  // lower case
    std::string_view whole;  // as written, value and all
    std::string_view value;  // without its quotes
    char quote = 0;          // the value's quote, 0 for none
    bool hasValue = false;
};

// The attributes of a start tag, from just after its name to its '>'.
std::vector<Attribute> ReadAttributes(std::string_view tag, std::size_t at)
{
    std::vector<Attribute> attributes;
    while (at < tag.size()) {
        while (at < tag.size() && (IsSpace(tag[at]) || tag[at] == '/'))
            ++at;
        if (at >= tag.size() || tag[at] == '>')
            break;
        const std::size_t start = at;
        while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '=' && tag[at] != '>' && tag[at] != '/')
            ++at;
        Attribute attribute;
        attribute.name = AsciiLowerCopy(tag.substr(start, at - start));
        std::size_t next = at;
        while (next < tag.size() && IsSpace(tag[next]))
            ++next;
        if (next < tag.size() && tag[next] == '=') {
            attribute.hasValue = true;
            at = next + 1;
            while (at < tag.size() && IsSpace(tag[at]))
                ++at;
            if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
                attribute.quote = tag[at];
                const std::size_t close = tag.find(attribute.quote, at + 1);
                const std::size_t end = close == std::string_view::npos ? tag.size() : close;
                attribute.value = tag.substr(at + 1, end - at - 1);
                at = std::min(tag.size(), end + 1);
            } else {
                const std::size_t valueStart = at;
                while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '>')
                    ++at;
                attribute.value = tag.substr(valueStart, at - valueStart);
            }
        }
        attribute.whole = tag.substr(start, at - start);
        if (at == start)
            ++at;  // a character that starts no name
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

// The list tags of the page, in order.
struct ListTag {
    enum Kind { kOpen, kClose, kItem };
    Kind kind;
    bool ordered = false;  // for kOpen and kClose
    std::size_t begin = 0;  // '<'
    std::size_t end = 0;    // after '>'
    std::size_t nameEnd = 0;
    int list = -1;   // kOpen, kItem: the list's index
    int index = 0;   // kItem: its place in its list
};

std::vector<ListTag> ReadListTags(std::string_view html)
{
    std::vector<ListTag> tags;
    HtmlTagWalker walker(html);
    HtmlTag tag;
    // The script or style the walk is in: Qt shows nothing of it.
    std::string hidden;
    while (walker.Next(tag)) {
        if (!hidden.empty()) {
            if (tag.isEnd && tag.name == hidden)
                hidden.clear();
            continue;
        }
        if (!tag.isEnd && !tag.holdsNothing && (tag.name == "script" || tag.name == "style")) {
            hidden = tag.name;
            continue;
        }
        // Only a start tag whose name a blank, '/' or '>' follows takes a
        // style where Qt reads it: "<ul<li>" is left as it is.
        const std::size_t after = tag.nameEnd;
        if (!tag.isEnd && !tag.hasAttributes && after < html.size() && html[after] != '/' && html[after] != '>')
            continue;
        if (tag.name == "ul" || tag.name == "ol")
            tags.push_back({tag.isEnd ? ListTag::kClose : ListTag::kOpen, tag.name == "ol", tag.begin, tag.end,
                            tag.nameEnd});
        else if (tag.name == "li" && !tag.isEnd)
            tags.push_back({ListTag::kItem, false, tag.begin, tag.end, tag.nameEnd});
    }
    return tags;
}

// How an ordered list numbers its items; kNone for markers that are no
// numbers (bullets, or none).
enum class Numbering { kNone, kDecimal, kLowerAlpha, kUpperAlpha, kLowerRoman, kUpperRoman };

std::optional<Numbering> NumberingOfCss(std::string_view style)
{
    const std::size_t property = FindNoCase(style, "list-style-type", 0);
    if (property == std::string_view::npos)
        return std::nullopt;
    std::size_t at = style.find(':', property);
    if (at == std::string_view::npos)
        return std::nullopt;
    ++at;
    while (at < style.size() && IsSpace(style[at]))
        ++at;
    std::size_t end = at;
    while (end < style.size() && style[end] != ';' && !IsSpace(style[end]))
        ++end;
    const std::string value = AsciiLowerCopy(style.substr(at, end - at));
    if (value == "decimal")
        return Numbering::kDecimal;
    if (value == "lower-alpha" || value == "lower-latin")
        return Numbering::kLowerAlpha;
    if (value == "upper-alpha" || value == "upper-latin")
        return Numbering::kUpperAlpha;
    if (value == "lower-roman")
        return Numbering::kLowerRoman;
    if (value == "upper-roman")
        return Numbering::kUpperRoman;
    return Numbering::kNone;
}

// The first attribute of that name (the one that counts), or none.
const Attribute* FirstNamed(const std::vector<Attribute>& attributes, std::string_view name)
{
    const auto found =
        std::find_if(attributes.begin(), attributes.end(), [&](const Attribute& a) { return a.name == name; });
    return found == attributes.end() ? nullptr : &*found;
}

Numbering NumberingOf(bool ordered, const std::vector<Attribute>& attributes)
{
    Numbering numbering = ordered ? Numbering::kDecimal : Numbering::kNone;
    if (const Attribute* type = ordered ? FirstNamed(attributes, "type") : nullptr) {
        if (type->value == "a")
            numbering = Numbering::kLowerAlpha;
        else if (type->value == "A")
            numbering = Numbering::kUpperAlpha;
        else if (type->value == "i")
            numbering = Numbering::kLowerRoman;
        else if (type->value == "I")
            numbering = Numbering::kUpperRoman;
    }
    if (const Attribute* style = FirstNamed(attributes, "style"))
        if (const auto css = NumberingOfCss(style->value))
            numbering = *css;
    return numbering;
}

std::string Roman(long long number, bool upper)
{
    // As the HTML view writes them: up to 4999, else a question mark.
    if (number >= 5000)
        return "?";
    static const struct {
        long long value;
        const char* lower;
        const char* upper;
    } kSymbols[] = {{1000, "m", "M"}, {900, "cm", "CM"}, {500, "d", "D"}, {400, "cd", "CD"}, {100, "c", "C"},
                    {90, "xc", "XC"}, {50, "l", "L"},   {40, "xl", "XL"}, {10, "x", "X"},   {9, "ix", "IX"},
                    {5, "v", "V"},    {4, "iv", "IV"},  {1, "i", "I"}};
    std::string text;
    for (const auto& symbol : kSymbols)
        for (; number >= symbol.value; number -= symbol.value)
            text += upper ? symbol.upper : symbol.lower;
    return text;
}

std::string Letters(long long number, bool upper)
{
    std::string text;
    for (long long n = number; n > 0; n /= 26) {
        --n;
        text.insert(text.begin(), static_cast<char>((upper ? 'A' : 'a') + n % 26));
    }
    return text;
}

std::string Marker(Numbering numbering, long long number)
{
    // Letters and numerals start at 1: a number below is written in figures.
    if (number < 1 && numbering != Numbering::kNone)
        numbering = Numbering::kDecimal;
    switch (numbering) {
    case Numbering::kDecimal: return std::to_string(number) + ". ";
    case Numbering::kLowerAlpha: return Letters(number, false) + ". ";
    case Numbering::kUpperAlpha: return Letters(number, true) + ". ";
    case Numbering::kLowerRoman: return Roman(number, false) + ". ";
    case Numbering::kUpperRoman: return Roman(number, true) + ". ";
    case Numbering::kNone: break;
    }
    return {};
}

// An integer as HTML reads one: blanks, a sign and figures, whatever
// follows; none without a figure or past what an int holds.
std::optional<long long> HtmlInteger(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    long long value = 0;
    const std::size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    if (at == first)
        return std::nullopt;
    return negative ? -value : value;
}

struct List {
    bool ordered = false;
    std::size_t open = 0;  // its start tag among the tags
    int items = 0;
    Numbering numbering = Numbering::kNone;
    std::vector<Attribute> attributes;
    // An ordered list's next number and its step (-1 reversed).
    long long next = 1;
    int step = 1;
};

// Where a cut list's numbers start and which way they run: an ordered
// list's start, 1 or, reversed, its count of items, unless it says.
void StartNumbering(List& list)
{
    if (!list.ordered)
        return;
    const bool reversed = FirstNamed(list.attributes, "reversed") != nullptr;
    list.step = reversed ? -1 : 1;
    list.next = reversed ? list.items : 1;
    if (const Attribute* start = FirstNamed(list.attributes, "start"))
        if (const auto number = HtmlInteger(start->value))
            list.next = *number;
}

// The number of an item of a cut list: its own value in an ordered list,
// else the list's next.
long long ItemNumber(std::string_view html, const ListTag& item, List& list)
{
    long long number = list.next;
    if (list.ordered) {
        const std::vector<Attribute> attributes = ReadAttributes(html.substr(0, item.end), item.nameEnd);
        if (const Attribute* value = FirstNamed(attributes, "value"))
            number = HtmlInteger(value->value).value_or(number);
    }
    list.next = number + list.step;
    return number;
}

// A piece's start tag: the list's own, its style (the first, which counts)
// followed by what joins it to the pieces beside it and, for numbers
// written in its items' text, its markers left out.
std::string PieceTag(std::string_view html, const ListTag& open, const List& list, int piece, int pieces)
{
    std::string added;
    const auto add = [&](std::string_view declaration) {
        if (!added.empty())
            added += ' ';
        added += declaration;
    };
    if (piece > 0)
        add("margin-top: 0px;");
    if (piece + 1 < pieces)
        add("margin-bottom: 0px;");
    if (list.numbering != Numbering::kNone)
        add("list-style-type: none;");
    // What follows a style's own declarations.
    const auto after = [&](std::string_view style) {
        std::string text;
        if (!style.empty() && style.back() != ';')
            text += ';';
        if (!style.empty())
            text += ' ';
        return text + added;
    };
    // The tag as written, its first style (the one that counts) followed by
    // those declarations, or a style of them added before its end.
    const std::string_view written = html.substr(open.begin, open.end - open.begin);
    const Attribute* style = FirstNamed(list.attributes, "style");
    if (!style) {
        std::size_t end = written.size();
        if (end > 0 && written[end - 1] == '>')
            --end;
        if (end > 0 && written[end - 1] == '/')
            --end;
        return std::string(written.substr(0, end)) + " style=\"" + added + '"' + std::string(written.substr(end));
    }
    if (!style->hasValue) {
        const auto at = static_cast<std::size_t>(style->whole.data() - written.data()) + style->whole.size();
        return std::string(written.substr(0, at)) + "=\"" + added + '"' + std::string(written.substr(at));
    }
    const auto from = static_cast<std::size_t>(style->value.data() - written.data());
    const std::size_t to = from + style->value.size();
    const std::string quote = style->quote ? std::string() : "\"";
    return std::string(written.substr(0, from)) + quote + std::string(style->value) + after(style->value) + quote +
           std::string(written.substr(to));
}

}  // namespace

std::string CutLongHtmlLists(std::string_view html)
{
    std::vector<ListTag> tags = ReadListTags(html);
    std::vector<List> lists;
    std::vector<int> open;  // the lists open, innermost last
    for (std::size_t i = 0; i < tags.size(); ++i) {
        ListTag& tag = tags[i];
        switch (tag.kind) {
        case ListTag::kOpen:
            tag.list = static_cast<int>(lists.size());
            lists.push_back({tag.ordered, i, 0, Numbering::kNone, {}});
            open.push_back(tag.list);
            break;
        case ListTag::kClose: {
            const auto it = std::find_if(open.rbegin(), open.rend(),
                                         [&](int list) { return lists[static_cast<std::size_t>(list)].ordered == tag.ordered; });
            if (it != open.rend())
                open.erase(std::next(it).base(), open.end());
            break;
        }
        case ListTag::kItem:
            if (!open.empty()) {
                tag.list = open.back();
                tag.index = lists[static_cast<std::size_t>(tag.list)].items++;
            }
            break;
        }
    }
    constexpr int kPiece = static_cast<int>(kHtmlListPiece);
    bool any = false;
    for (List& list : lists) {
        if (list.items <= kPiece)
            continue;
        any = true;
        const ListTag& tag = tags[list.open];
        list.attributes = ReadAttributes(html.substr(0, tag.end), tag.nameEnd);
        list.numbering = NumberingOf(list.ordered, list.attributes);
        StartNumbering(list);
    }
    if (!any)
        return std::string(html);

    std::string out;
    out.reserve(html.size() + html.size() / 8);
    std::size_t copied = 0;
    for (const ListTag& tag : tags) {
        if (tag.list < 0 || tag.kind == ListTag::kClose)
            continue;
        List& list = lists[static_cast<std::size_t>(tag.list)];
        if (list.items <= kPiece)
            continue;
        const int pieces = (list.items + kPiece - 1) / kPiece;
        const ListTag& openTag = tags[list.open];
        out.append(html.substr(copied, tag.begin - copied));
        if (tag.kind == ListTag::kOpen) {
            out += PieceTag(html, openTag, list, 0, pieces);
        } else {
            if (tag.index > 0 && tag.index % kPiece == 0) {
                out += list.ordered ? "</ol>" : "</ul>";
                out += PieceTag(html, openTag, list, tag.index / kPiece, pieces);
            }
            out.append(html.substr(tag.begin, tag.end - tag.begin));
            const long long number = ItemNumber(html, tag, list);
            out += Marker(list.numbering, number);
        }
        copied = tag.end;
    }
    out.append(html.substr(copied));
    return out;
}
