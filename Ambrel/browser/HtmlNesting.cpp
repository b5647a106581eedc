#include "HtmlNesting.h"

#include "HtmlTree.h"

#include <algorithm>

HtmlNesting MeasureHtmlNesting(std::string_view html, std::size_t limit, std::size_t tableLimit)
{
    HtmlElementTree elements;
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
