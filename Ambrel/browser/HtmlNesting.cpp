#include "HtmlNesting.h"

#include "HtmlTags.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The elements whose place Qt's reader decides by their kind.
enum class Kind { Other, P, Li, Td, Th, Tr, Table, TableSection, Dl, DefinitionItem, Body, Head };

Kind KindOf(std::string_view name)
{
    static const std::pair<std::string_view, Kind> kKinds[] = {
        {"p", Kind::P},         {"li", Kind::Li},         {"td", Kind::Td},
        {"th", Kind::Th},       {"tr", Kind::Tr},         {"table", Kind::Table},
        {"thead", Kind::TableSection}, {"tbody", Kind::TableSection}, {"tfoot", Kind::TableSection},
        {"caption", Kind::TableSection}, {"dl", Kind::Dl}, {"dd", Kind::DefinitionItem},
        {"dt", Kind::DefinitionItem}, {"body", Kind::Body}, {"qt", Kind::Body},
        {"head", Kind::Head}};
    for (const auto& [known, kind] : kKinds)
        if (name == known)
            return kind;
    return Kind::Other;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The elements Qt gives no children.
bool HoldsNothing(std::string_view name)
{
    return IsOneOf(name, {"img", "hr", "br", "meta"});
}

// Those Qt lays out as blocks, and those it does not show (nor anything in them).
bool IsBlock(std::string_view name)
{
    return IsOneOf(name, {"blockquote", "body", "qt", "caption", "center", "dd", "div", "dl", "dt", "h1", "h2",
                          "h3", "h4", "h5", "h6", "hr", "li", "ol", "p", "pre", "td", "th", "ul"});
}

bool IsHidden(std::string_view name)
{
    return IsOneOf(name, {"head", "link", "meta", "script", "style", "title"});
}

// Whether an element of that kind may stand in one of parent's.
bool FitsIn(Kind kind, Kind parent)
{
    switch (kind) {
    case Kind::DefinitionItem: return parent == Kind::Dl;
    case Kind::Tr: return parent == Kind::Table || parent == Kind::TableSection;
    case Kind::Td:
    case Kind::Th: return parent == Kind::Tr;
    case Kind::TableSection: return parent == Kind::Table;
    case Kind::Body: return parent != Kind::Head;
    default: return true;
    }
}

struct OpenElement {
    std::string name;
    Kind kind = Kind::Other;
    bool block = false;
    bool hidden = false;
};

class Elements {
public:
    std::size_t Depth() const { return m_Open.size(); }
    std::size_t Tables() const { return m_Tables; }

    void Start(const HtmlTag& tag)
    {
        const Kind kind = KindOf(tag.name);
        // A table and a row made for a cell or a row without them.
        if (kind == Kind::Td && !Holds(Kind::Tr)) {
            OpenMade(Kind::Table);
            OpenMade(Kind::Tr);
        } else if (kind == Kind::Tr && !Holds(Kind::Table)) {
            OpenMade(Kind::Table);
        }
        std::size_t parent = m_Open.size();  // the element it goes in, counted from 1; 0 for the top
        if (kind == Kind::P) {
            std::size_t block = parent;
            while (block > 0 && !m_Open[block - 1].block)
                --block;
            if (block > 0 && m_Open[block - 1].kind == Kind::P)
                parent = block;
        }
        if ((kind == Kind::P || kind == Kind::Li) && parent > 0 && m_Open[parent - 1].kind == kind)
            --parent;
        while (parent > 0 && !FitsIn(kind, m_Open[parent - 1].kind))
            --parent;
        Truncate(parent);
        if (tag.holdsNothing || HoldsNothing(tag.name))
            return;
        const bool inHidden = parent > 0 && m_Open[parent - 1].hidden;
        Push({tag.name, kind, IsBlock(tag.name) && !inHidden, IsHidden(tag.name) || inHidden});
    }

    void End(const HtmlTag& tag)
    {
        const auto named = std::find_if(m_Open.rbegin(), m_Open.rend(),
                                        [&](const OpenElement& open) { return open.name == tag.name; });
        if (named != m_Open.rend())
            Truncate(static_cast<std::size_t>(std::next(named).base() - m_Open.begin()));
    }

private:
    bool Holds(Kind kind) const
    {
        return std::any_of(m_Open.begin(), m_Open.end(), [&](const OpenElement& open) { return open.kind == kind; });
    }
    // Qt's own table or row: neither a block nor hidden, whatever holds it.
    void OpenMade(Kind kind) { Push({kind == Kind::Table ? "table" : "tr", kind, false, false}); }

    void Push(OpenElement element)
    {
        m_Tables += element.kind == Kind::Table;
        m_Open.push_back(std::move(element));
    }
    void Truncate(std::size_t size)
    {
        while (m_Open.size() > size) {
            m_Tables -= m_Open.back().kind == Kind::Table;
            m_Open.pop_back();
        }
    }

    std::vector<OpenElement> m_Open;
    std::size_t m_Tables = 0;  // the tables among m_Open
};

}  // namespace

HtmlNesting MeasureHtmlNesting(std::string_view html, std::size_t limit, std::size_t tableLimit)
{
    Elements elements;
    HtmlNesting deepest;
    HtmlTagWalker walker(html);
    HtmlTag tag;
    while (deepest.depth <= limit && deepest.tables <= tableLimit && walker.Next(tag)) {
        if (tag.isEnd) {
            elements.End(tag);
            continue;
        }
        elements.Start(tag);
        deepest.depth = std::max(deepest.depth, elements.Depth());
        deepest.tables = std::max(deepest.tables, elements.Tables());
    }
    return deepest;
}
