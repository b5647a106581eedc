#pragma once
// How deeply a web page nests its elements, as Qt's HTML reader (the HTML
// view's) builds them: the view's layout takes time that grows with the
// square of the depth (a page nested 200,000 levels deep would hold the
// window for half an hour), so a page deeper than kHtmlNestingLimit is not
// shown. A scan of the page's tags as Qt reads them (HtmlTags.h), by Qt's
// rules, which are not a browser's:
// - every start tag opens an element, whatever its name, known or not
//   ("input", "option", "link", "x-gauge" among them), except "img", "hr",
//   "br" and "meta", and a tag with a '/' before its '>' ("<x/>"), which
//   hold nothing;
// - a "p" closes the "p" it stands in when only elements Qt does not take
//   for blocks stand between them; a "p" or an "li" closes one of its kind
//   just above it; nothing else is closed by a start tag ("<option>" after
//   "<option>" nests);
// - a "td" or "th" goes into the nearest "tr" open ("td" opens a "table"
//   and a "tr" for itself when none is), a "tr" into the nearest "table",
//   "thead", "tbody" or "tfoot" ("table" opened for it when none is),
//   "thead", "tbody", "tfoot" and "caption" into the nearest "table", "dd"
//   and "dt" into the nearest "dl", "body" out of "head": with none open,
//   at the top;
// - an end tag closes the nearest element open of its name, and those
//   inside it; one of no open element closes nothing;
// - the text of "script" and "style" is markup, and counts.

#include <cstddef>
#include <string_view>

constexpr std::size_t kHtmlNestingLimit = 1024;

// The depth of html's deepest element; once past limit, the scan stops and
// answers the depth it reached (at most three past it).
std::size_t HtmlNestingDepth(std::string_view html, std::size_t limit = kHtmlNestingLimit);
