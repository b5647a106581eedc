#pragma once
// Long HTML lists cut into pieces before the HTML view takes a page. Qt's
// text document marks every item of a list again each time an item joins
// it, so a list costs the square of its items: a logger's page listing
// 50,000 custom pages held the window for minutes. A list of more than
// kHtmlListPiece items is written as consecutive lists of that many, each
// opened with its list's own tag and attributes, the margins between them
// taken out, so that it looks one list and costs its items once each. An
// ordered list so cut numbers its items in their text ("12. "), in the
// list's numbering (decimal, letters or Roman numerals, by its type
// attribute or list-style-type; figures for a number below 1), with the
// list's markers left out, so that the numbers run on across the pieces:
// from its start attribute (1 by default), down from it when reversed (from
// its count of items by default), and on from an item's own value, as a
// browser numbers it. Shorter lists, and everything else, pass unchanged
// (Qt numbers those from 1, whatever they say).
//
// Plain C++: the page's text in UTF-8, its tags as Qt's reader takes them
// (HtmlTags.h); the lists in a script or a style, which Qt does not show,
// are left as they are, and so is a list whose start tag's name runs into
// more than a blank, '/' or '>' ("<ul<li>"), where Qt would read no style.

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kHtmlListPiece = 100;

std::string CutLongHtmlLists(std::string_view html);
