#pragma once
// How deeply a web page nests its elements, as Qt's HTML reader (the HTML
// view's) builds them: the view's layout takes time that grows with the
// square of the depth (a page nested 200,000 levels deep would hold the
// window for half an hour), so a page deeper than kHtmlNestingLimit is not
// shown. A scan of the page's tags as Qt reads them (HtmlTags.h), by Qt's
// rules (HtmlTree.h), which are not a browser's: an "input" or an "option"
// holds what follows it, the text of a script is markup.

#include <cstddef>
#include <string_view>

constexpr std::size_t kHtmlNestingLimit = 1024;
// Tables in tables cost the layout far more: each level about doubles the
// time (12 levels take a tenth of a second, 16 a second, 20 a quarter of a
// minute), so a page of tables nested deeper than this is not shown either.
constexpr std::size_t kHtmlTableNestingLimit = 12;

struct HtmlNesting {
    std::size_t depth = 0;   // of the deepest element
    std::size_t tables = 0;  // the most tables one element stands in, its own included
};

// How deeply html nests its elements and its tables; once either is past its
// limit, the scan stops and answers what it reached (an element's depth at
// most three past its limit).
HtmlNesting MeasureHtmlNesting(std::string_view html, std::size_t limit = kHtmlNestingLimit,
                               std::size_t tableLimit = kHtmlTableNestingLimit);
