#pragma once
// What Qt's HTML view (its reader, its document and its layout) takes over
// a page, reckoned from the page's text before the view is given it, so that
// a page that would hold the window for long is told instead of shown. A
// cost of Qt's own work, measured on it shape by shape
// (bench/ambrel_browser_layout_bench.cpp), in units of about a microsecond of
// a machine with builds running beside: a page's cost is the sum of
// - its bytes, its elements (every start tag, and the tables and rows Qt
//   makes) and their attributes, which Qt's reader goes over;
// - its blocks (the elements Qt lays out as blocks, each line of a "pre"
//   and each line break) and the characters it shows (a run of blanks one,
//   an entity one), those of a long block more each;
// - in each block, the square of its formats (a change of the elements
//   what it shows stands in) and of each run of characters without a blank (a word, a line
//   of entities): Qt's line breaking goes over them again for each line;
// - each picture, again for each character, format and picture of its block
//   (Qt's reader goes over the whole block for each picture it puts in), and
//   each picture named once for its transfer;
// - in each list, the square of its items (a list costs each item the whole
//   list; HtmlLists.h cuts long ones into pieces first);
// - each table cell, and each place of its table's grid: its rows by its
//   columns, a cell taking as many columns as it spans (up to 20480, as Qt
//   takes it) and those a cell above spans into its row;
// - its style: the bytes of its style sheets and style attributes, which
//   Qt's CSS reader goes over, and each style sheet selector for each
//   element, which Qt tries on each;
// what stands in a table nested d tables deep counting 2^(d-1) times: Qt
// lays a table's cells out again for each table around it, so that tables
// twelve deep with two cells a level would take minutes. The reckoning
// counts more than Qt takes rather than less where the two part: a blank of
// another alphabet breaks no run, an image no run either, a newline outside
// a "pre" is a block whenever a style may ask for white space to be kept.
//
// Plain C++ on the walk of the page's tags (HtmlTags.h) and Qt's element
// tree (HtmlTree.h); the style sheets a page imports are not read (a page
// from the network is given none).

#include <string_view>

// The most a page may cost: a logger's page listing 50,000 custom pages
// (cut into lists of 100) is shown, 150,000 short paragraphs are not.
constexpr double kHtmlLayoutCostLimit = 3'200'000;

// What each thing costs.
constexpr double kLayoutCostPerByte = 0.07;
constexpr double kLayoutCostPerElement = 15;
constexpr double kLayoutCostPerAttribute = 10;
constexpr double kLayoutCostPerBlock = 6;
constexpr double kLayoutCostPerCharacter = 0.35;
// A block's characters cost more the more of them it holds, up to this many
// for each past kLayoutCostLongBlock characters.
constexpr double kLayoutCostPerCharacterOfALongBlock = 2;
constexpr double kLayoutCostLongBlock = 1'000'000;
constexpr double kLayoutCostPerFormatSquared = 0.0075;
constexpr double kLayoutCostPerRunSquared = 0.00025;
constexpr double kLayoutCostPerPicture = 50;
// A picture's pass over its block, for each character or format in it; a
// picture there counts as this many characters.
constexpr double kLayoutCostPerPictureAndCharacter = 0.05;
constexpr double kLayoutCostPictureCharacters = 30;
constexpr double kLayoutCostPerPictureName = 700;
constexpr double kLayoutCostPerListItemSquared = 0.025;
constexpr double kLayoutCostPerCell = 150;
constexpr double kLayoutCostPerGridPlace = 12;
constexpr double kLayoutCostPerStyleByte = 1.2;
constexpr double kLayoutCostPerStyleMatch = 0.075;
// Qt's most columns a cell spans.
constexpr int kHtmlMaxColumnSpan = 20480;

// The cost of html (UTF-8, as the view gives it to Qt); once past limit,
// the reckoning stops and answers what it reached.
double MeasureHtmlLayoutCost(std::string_view html, double limit = kHtmlLayoutCostLimit);
// The cost of a page shown as plain text: a block for each line.
double MeasurePlainTextLayoutCost(std::string_view text, double limit = kHtmlLayoutCostLimit);
