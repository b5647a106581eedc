#include "HtmlTree.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

namespace {

HtmlKind KindOf(std::string_view name)
{
    static const std::pair<std::string_view, HtmlKind> kKinds[] = {
        {"p", HtmlKind::P},         {"li", HtmlKind::Li},         {"td", HtmlKind::Td},
        {"th", HtmlKind::Th},       {"tr", HtmlKind::Tr},         {"table", HtmlKind::Table},
        {"thead", HtmlKind::TableSection}, {"tbody", HtmlKind::TableSection}, {"tfoot", HtmlKind::TableSection},
        {"caption", HtmlKind::TableSection}, {"dl", HtmlKind::Dl}, {"dd", HtmlKind::DefinitionItem},
        {"dt", HtmlKind::DefinitionItem}, {"body", HtmlKind::Body}, {"qt", HtmlKind::Body},
        {"head", HtmlKind::Head}};
    for (const auto& [known, kind] : kKinds)
        if (name == known)
            return kind;
    return HtmlKind::Other;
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
bool FitsIn(HtmlKind kind, HtmlKind parent)
{
    switch (kind) {
    case HtmlKind::DefinitionItem: return parent == HtmlKind::Dl;
    case HtmlKind::Tr: return parent == HtmlKind::Table || parent == HtmlKind::TableSection;
    case HtmlKind::Td:
    case HtmlKind::Th: return parent == HtmlKind::Tr;
    case HtmlKind::TableSection: return parent == HtmlKind::Table;
    case HtmlKind::Body: return parent != HtmlKind::Head;
    default: return true;
    }
}

}  // namespace

void HtmlElementTree::Start(const HtmlTag& tag)
{
    const HtmlKind kind = KindOf(tag.name);
    // A table and a row made for a cell or a row without them.
    if (kind == HtmlKind::Td && !Holds(HtmlKind::Tr)) {
        OpenMade(HtmlKind::Table);
        OpenMade(HtmlKind::Tr);
    } else if (kind == HtmlKind::Tr && !Holds(HtmlKind::Table)) {
        OpenMade(HtmlKind::Table);
    }
    std::size_t parent = m_Open.size();  // the element it goes in, counted from 1; 0 for the top
    if (kind == HtmlKind::P) {
        std::size_t block = parent;
        while (block > 0 && !m_Open[block - 1].block)
            --block;
        if (block > 0 && m_Open[block - 1].kind == HtmlKind::P)
            parent = block;
    }
    if ((kind == HtmlKind::P || kind == HtmlKind::Li) && parent > 0 && m_Open[parent - 1].kind == kind)
        --parent;
    while (parent > 0 && !FitsIn(kind, m_Open[parent - 1].kind))
        --parent;
    Truncate(parent);
    const bool inHidden = parent > 0 && m_Open[parent - 1].hidden;
    HtmlElement element{tag.name, kind, IsBlock(tag.name) && !inHidden, IsHidden(tag.name) || inHidden};
    if (!tag.holdsNothing && !HoldsNothing(tag.name)) {
        Push(std::move(element));
        return;
    }
    // One that holds nothing closes at once.
    if (m_Watcher) {
        m_Watcher->Opened(element);
        m_Watcher->Closed(element);
    }
}

void HtmlElementTree::End(const HtmlTag& tag)
{
    const auto named = std::find_if(m_Open.rbegin(), m_Open.rend(),
                                    [&](const HtmlElement& open) { return open.name == tag.name; });
    if (named != m_Open.rend())
        Truncate(static_cast<std::size_t>(std::next(named).base() - m_Open.begin()));
}

bool HtmlElementTree::Holds(HtmlKind kind) const
{
    return std::any_of(m_Open.begin(), m_Open.end(), [&](const HtmlElement& open) { return open.kind == kind; });
}

// Qt's own table or row: neither a block nor hidden, whatever holds it.
void HtmlElementTree::OpenMade(HtmlKind kind)
{
    Push({kind == HtmlKind::Table ? "table" : "tr", kind, false, false});
}

void HtmlElementTree::Push(HtmlElement element)
{
    m_Tables += element.kind == HtmlKind::Table;
    m_Open.push_back(std::move(element));
    if (m_Watcher)
        m_Watcher->Opened(m_Open.back());
}

void HtmlElementTree::Truncate(std::size_t size)
{
    while (m_Open.size() > size) {
        m_Tables -= m_Open.back().kind == HtmlKind::Table;
        if (m_Watcher)
            m_Watcher->Closed(m_Open.back());
        m_Open.pop_back();
    }
}
