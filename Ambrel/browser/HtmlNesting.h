#pragma once
// How deeply a web page nests its elements, as the HTML view would build
// them: the view's layout takes time that grows with the square of the
// depth (a page nested 200,000 levels deep would hold the window for half
// an hour), so a page deeper than kHtmlNestingLimit is not shown. A plain
// scan of the text's tags, no parse: void elements and "<x/>" open nothing,
// an end tag closes up to the element it names (none when it names no open
// one), the elements whose end tag may be left out ("p", "li", "td", ...)
// close one of their kind, comments, declarations and the content of
// "script" and "style" are passed over.

#include <cstddef>
#include <string_view>

constexpr std::size_t kHtmlNestingLimit = 1024;

// The depth of html's deepest element; once past limit, the scan stops and
// answers the depth it reached.
std::size_t HtmlNestingDepth(std::string_view html, std::size_t limit = kHtmlNestingLimit);
