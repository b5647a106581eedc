#include "HtmlLayoutCost.h"

#include "AsciiCase.h"
#include "HtmlTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

bool IsLayoutBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the entity at text[at] ('&', letters, figures or '#', ';'),
// 0 for none.
std::size_t EntityBytes(std::string_view text, std::size_t at)
{
    const auto inName = [](char c) {
        const char lower = AsciiLower(c);
        return c == '#' || (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
    };
    std::size_t end = at + 1;
    while (end < text.size() && end - at <= 32 && inName(text[end]))
        ++end;
    return end > at + 1 && end < text.size() && text[end] == ';' ? end + 1 - at : 0;
}

// What a column or row span counts for at most, as Qt reads its figures
// ("+30", " 30"): the first figures of the value, whatever follows them; an
// entity, which Qt decodes first, may write any, so it counts for most.
std::uint64_t SpanOf(const HtmlTag& tag, std::string_view name, std::uint64_t most)
{
    std::uint64_t span = 1;
    for (const HtmlAttribute& attribute : tag.attributes) {
        if (attribute.name != name)
            continue;
        const std::string_view value = attribute.value;
        if (value.find('&') != std::string_view::npos)
            return most;
        const std::size_t first = value.find_first_of("0123456789");
        std::uint64_t figures = 0;
        for (std::size_t at = first; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
            figures = std::min<std::uint64_t>(most, figures * 10 + static_cast<std::uint64_t>(value[at] - '0'));
        span = std::max(span, figures);
    }
    return span;
}

// What stands in tables nested that deep counts 2^(depth-1) times (for any
// depth past 60, 2^60, past every limit and still a finite figure).
double TableWeight(std::size_t tables)
{
    return tables <= 1 ? 1.0 : std::ldexp(1.0, static_cast<int>(std::min<std::size_t>(tables - 1, 60)));
}

class LayoutReckoning final : public HtmlElementTree::Watcher {
public:
    LayoutReckoning(std::string_view html, double limit) : m_Html(html), m_Limit(limit)
    {
        m_Cost = kLayoutCostPerByte * static_cast<double>(html.size());
        // A style may keep the page's white space, each newline a block.
        static constexpr std::string_view kWhiteSpace = "white-space";
        m_KeepsWhiteSpace =
            std::search(html.begin(), html.end(), kWhiteSpace.begin(), kWhiteSpace.end(),
                        [](char a, char b) { return AsciiLower(a) == b; }) != html.end();
    }

    double Reckon()
    {
        HtmlTagWalker walker(m_Html, true, [this](std::string_view text) { Text(text); });
        HtmlTag tag;
        while (m_Cost <= m_Limit && walker.Next(tag)) {
            m_Tag = &tag;
            if (tag.isEnd) {
                m_Tree.End(tag);
                continue;
            }
            for (const HtmlAttribute& attribute : tag.attributes) {
                m_Cost += kLayoutCostPerAttribute;
                if (attribute.name == "style")
                    m_Cost += kLayoutCostPerStyleByte * static_cast<double>(attribute.value.size());
            }
            m_Tree.Start(tag);
            if (m_Tree.Hidden())
                continue;
            if (tag.name == "img")
                Picture(tag);
            else if (tag.name == "br")
                LineBreak();
        }
        m_Tree.CloseAll();
        EndBlock();
        m_Cost += kLayoutCostPerStyleMatch * m_Elements * m_Selectors;
        m_Cost += kLayoutCostPerPictureName * static_cast<double>(m_PictureNames.size());
        return m_Cost;
    }

    void Opened(const HtmlElement& element) override
    {
        m_Elements += 1;
        m_Cost += kLayoutCostPerElement * Weight();
        if (element.name == "pre")
            ++m_Pre;
        else if (element.name == "style")
            ++m_Style;
        if (element.hidden)
            return;
        switch (element.kind) {
        case HtmlKind::Table: m_Tables.push_back({Weight()}); break;
        case HtmlKind::Tr:
            if (!m_Tables.empty())
                StartRow(m_Tables.back());
            break;
        case HtmlKind::Td:
        case HtmlKind::Th:
            if (!m_Tables.empty())
                Cell(m_Tables.back());
            break;
        case HtmlKind::Li:
            if (!m_Lists.empty())
                m_Lists.back().items += 1;
            break;
        default: break;
        }
        if (element.name == "ul" || element.name == "ol")
            m_Lists.push_back({Weight()});
        Bound(element);
        if (element.block)
            m_Cost += kLayoutCostPerBlock * Weight();
    }

    void Closed(const HtmlElement& element) override
    {
        if (element.name == "pre")
            --m_Pre;
        else if (element.name == "style")
            --m_Style;
        if (element.hidden)
            return;
        Bound(element);
        if (element.kind == HtmlKind::Table && !m_Tables.empty()) {
            Table& table = m_Tables.back();
            EndRow(table);
            m_Cost += kLayoutCostPerGridPlace * table.rows * table.columns * table.weight;
            m_Tables.pop_back();
        }
        if ((element.name == "ul" || element.name == "ol") && !m_Lists.empty()) {
            const List& list = m_Lists.back();
            m_Cost += kLayoutCostPerListItemSquared * list.items * list.items * list.weight;
            m_Lists.pop_back();
        }
    }

private:
    struct Table {
        double weight = 1;
        double rows = 0;
        double columns = 0;     // the most of a row
        std::uint64_t row = 0;  // the columns of the row under way
        // The columns cells above span into the rows to come, and the row
        // each such span ends before.
        std::uint64_t spanned = 0;
        std::multimap<std::uint64_t, std::uint64_t> spans;
    };
    struct List {
        double weight = 1;
        double items = 0;
    };

    double Weight() const { return TableWeight(m_Tree.Tables()); }

    // A block or a table's part starts or ends a block of text; any other
    // element shown that may hold something starts or ends a format in it,
    // which counts once something is shown in it.
    void Bound(const HtmlElement& element)
    {
        const bool structure = element.kind == HtmlKind::Table || element.kind == HtmlKind::Tr ||
                               element.kind == HtmlKind::TableSection;
        if (element.block || structure)
            EndBlock();
        else if (element.name != "br" && element.name != "img")
            m_FormatChanged = true;
    }

    void Shown()
    {
        if (m_FormatChanged)
            m_Formats += 1;
        m_FormatChanged = false;
    }

    void StartRow(Table& table)
    {
        EndRow(table);
        const auto row = static_cast<std::uint64_t>(table.rows);
        table.rows += 1;
        for (auto span = table.spans.begin(); span != table.spans.end() && span->first <= row;) {
            table.spanned -= span->second;
            span = table.spans.erase(span);
        }
        table.row = table.spanned;
    }

    static void EndRow(Table& table) { table.columns = std::max(table.columns, static_cast<double>(table.row)); }

    void Cell(Table& table)
    {
        m_Cost += kLayoutCostPerCell * Weight();
        const std::uint64_t columns = SpanOf(*m_Tag, "colspan", kHtmlMaxColumnSpan);
        table.row += columns;
        const std::uint64_t rows = SpanOf(*m_Tag, "rowspan", UINT32_MAX);
        if (rows > 1 && table.rows > 0) {
            table.spans.emplace(static_cast<std::uint64_t>(table.rows) - 1 + rows, columns);
            table.spanned += columns;
        }
    }

    void Picture(const HtmlTag& tag)
    {
        Shown();
        m_Pictures += 1;
        m_Cost += kLayoutCostPerPicture * Weight();
        for (const HtmlAttribute& attribute : tag.attributes)
            if (attribute.name == "src" || attribute.name == "source")
                m_PictureNames.insert(attribute.value);
    }

    void Text(std::string_view text)
    {
        if (m_Tree.Hidden()) {
            if (m_Style > 0) {
                m_Cost += kLayoutCostPerStyleByte * static_cast<double>(text.size());
                m_Selectors += static_cast<double>(std::count(text.begin(), text.end(), '{') +
                                                   std::count(text.begin(), text.end(), ','));
            }
            return;
        }
        const bool keep = m_Pre > 0 || m_KeepsWhiteSpace;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (IsLayoutBlank(c)) {
                if (keep && c == '\n') {
                    EndBlock();
                    m_Cost += (kLayoutCostPerElement + kLayoutCostPerBlock) * Weight();
                } else if (keep || !m_LastBlank) {
                    Character();
                }
                EndRun();
                m_LastBlank = true;
                continue;
            }
            if (IsUtf8Continuation(c))
                continue;
            if (c == '&')
                if (const std::size_t entity = EntityBytes(text, at))
                    at += entity - 1;
            Character();
            m_Run += 1;
            m_LastBlank = false;
        }
    }

    void Character()
    {
        Shown();
        m_Characters += 1;
        m_Cost += kLayoutCostPerCharacter * Weight();
    }

    void LineBreak()
    {
        EndRun();
        m_Cost += kLayoutCostPerBlock * Weight();
    }

    void EndRun()
    {
        m_RunSquares += m_Run * m_Run;
        m_Run = 0;
    }

    void EndBlock()
    {
        EndRun();
        m_Cost += m_BlockWeight * (kLayoutCostPerCharacterOfALongBlock * m_Characters *
                                       std::min(m_Characters, kLayoutCostLongBlock) / kLayoutCostLongBlock +
                                   kLayoutCostPerFormatSquared * m_Formats * m_Formats +
                                   kLayoutCostPerRunSquared * m_RunSquares +
                                   kLayoutCostPerPictureAndCharacter * m_Pictures *
                                       (m_Characters + m_Formats + kLayoutCostPictureCharacters * m_Pictures));
        m_Characters = m_Formats = m_Pictures = m_RunSquares = 0;
        m_FormatChanged = m_LastBlank = false;
        m_BlockWeight = Weight();
    }

    std::string_view m_Html;
    double m_Limit;
    double m_Cost = 0;
    bool m_KeepsWhiteSpace = false;
    HtmlElementTree m_Tree{this};
    const HtmlTag* m_Tag = nullptr;
    // The block of text under way.
    double m_BlockWeight = 1;
    double m_Characters = 0;
    double m_Formats = 0;
    double m_Pictures = 0;
    double m_Run = 0;
    double m_RunSquares = 0;
    bool m_FormatChanged = false;
    bool m_LastBlank = false;
    int m_Pre = 0;
    int m_Style = 0;
    std::vector<Table> m_Tables;
    std::vector<List> m_Lists;
    double m_Elements = 0;
    double m_Selectors = 0;
    std::set<std::string_view> m_PictureNames;
};

}  // namespace

double MeasureHtmlLayoutCost(std::string_view html, double limit)
{
    return LayoutReckoning(html, limit).Reckon();
}

double MeasurePlainTextLayoutCost(std::string_view text, double limit)
{
    double cost = kLayoutCostPerByte * static_cast<double>(text.size());
    double run = 0;
    double runSquares = 0;
    double characters = 0;
    const auto endLine = [&] {
        runSquares += run * run;
        run = 0;
        cost += kLayoutCostPerElement + kLayoutCostPerBlock + kLayoutCostPerRunSquared * runSquares +
                kLayoutCostPerCharacterOfALongBlock * characters * std::min(characters, kLayoutCostLongBlock) /
                    kLayoutCostLongBlock;
        runSquares = characters = 0;
    };
    for (std::size_t at = 0; at < text.size() && cost <= limit; ++at) {
        const char c = text[at];
        if (c == '\n') {
            endLine();
            continue;
        }
        if (IsUtf8Continuation(c))
            continue;
        cost += kLayoutCostPerCharacter;
        characters += 1;
        if (IsLayoutBlank(c)) {
            runSquares += run * run;
            run = 0;
        } else {
            run += 1;
        }
    }
    endLine();
    return cost;
}
