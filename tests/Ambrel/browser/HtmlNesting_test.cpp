// How deeply a web page nests its elements, as Qt's HTML reader builds
// them, by a scan of its tags.

#include "HtmlNesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Nested(const std::string& open, const std::string& close, int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += "deep";
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

std::string Repeated(const std::string& text, int times)
{
    return Nested(text, "", times);
}

constexpr std::size_t kPast = kHtmlNestingLimit + 1;

// The depth of the deepest element, tables nested as deep as they come.
std::size_t Depth(std::string_view html, std::size_t limit = kHtmlNestingLimit)
{
    return MeasureHtmlNesting(html, limit, SIZE_MAX).depth;
}

TEST(HtmlNesting, ThePagesDeepestElementIsFound)
{
    const struct {
        const char* what;
        std::string html;
        std::size_t depth;
    } rows[] = {
        {"a usual page", "<html><head><title>t</title></head><body><div><p>a<b>b</b></p></div></body></html>", 5},
        {"nothing", "plain text, no tag & 3 > 2", 0},
        {"elements Qt gives no children, and <x/>, open nothing",
         "<body><br><img src=a.png><hr/><meta name=x><p/><span title=\"a\" /></body>", 1},
        {"end tags in any case", "<DIV><div></Div></DIV><div></div>", 2},
        {"an end tag closes those left open inside", "<div><span><b></div><div></div>", 3},
        {"an end tag of no open element closes nothing", "<div></span><b></b></div>", 2},
        {"paragraphs and items left open close their kind",
         "<body><p>a<p>b<p>c<ul><li>1<li>2<li>3</ul></p><table><tr><td>x<td>y<tr><td>z</table></body>", 4},
        {"comments and declarations are no markup", "<!DOCTYPE html><!-- <div><div><div> --><! x ><p>t</p>", 1},
        {"a thousand levels", Nested("<div>", "</div>", 1000), 1000},
        {"fonts left open nest", Nested("<font color=red>", "", 2000), kPast},
        {"200,000 levels: the scan stops past the limit", Nested("<div>", "</div>", 200'000), kPast},
        {"a tag cut short at the text's end still opens", "<div><div", 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Depth(row.html), row.depth) << row.what;
    EXPECT_EQ(Depth(Nested("<div>", "</div>", 10), 3), 4u);
}

// What Qt's reader nests, and what it does not, where a browser would
// read the page otherwise.
TEST(HtmlNesting, ElementsNestAsQtBuildsThem)
{
    const struct {
        const char* what;
        std::string html;
        std::size_t depth;
    } rows[] = {
        // Void in HTML, not to Qt; no element closes one of its kind but "p" and "li".
        {"inputs", Repeated("<input type=text>", 2000), kPast},
        {"options", "<select>" + Repeated("<option>x", 2000) + "</select>", kPast},
        {"an element Qt does not know", Repeated("<x-gauge value=1>", 2000), kPast},
        {"the other elements void in HTML",
         Repeated("<link><param><source><track><wbr><embed><area><col><frame><base><basefont><isindex>", 200), kPast},
        {"items with their text in bold", Repeated("<li><b>x", 2000), kPast},
        {"paragraphs with their text in bold", Repeated("<p><b>x", 2000), 2},
        {"a paragraph in a block of its own", Repeated("<p><div>x", 2000), kPast},
        // Tables and definitions go into their nearest table, row or list.
        {"cells without a table", "<body>" + Repeated("<td>x", 2000), 4},
        {"cells that hold nothing", Repeated("<td/>", 2000), 2},
        {"rows without a table", Repeated("<tr>", 2000), 2},
        {"tables in cells", Repeated("<table><tr><td>x", 400), kPast},
        {"definitions without a list", "<body><b>" + Repeated("<dd>x", 2000), 2},
        {"definition lists in definitions", Repeated("<dl><dd>x", 2000), kPast},
        // Tags as Qt reads them.
        {"script and style are markup", "<script>a<b>c</script><style><div></style>", 2},
        {"markup in a script", "<script>" + Repeated("<div>", 2000) + "</script>", kPast},
        {"a '<' starts a tag wherever it stands", "plain text, 1 < 2 and 3 > 2", 1},
        {"a blank before the name", Repeated("< span>x", 2000), kPast},
        {"an end tag with a blank before its name closes nothing", Repeated("<span>x</ span>", 2000), kPast},
        {"a declaration of XML opens", "<?xml version=\"1.0\"?><p>t</p>", 2},
        {"a name runs to a blank", Repeated("<span/ >x", 2000), kPast},
        {"a quoted '/' holds something", Repeated("<span a='/'>x", 2000), kPast},
        {"an unquoted '/' before '>' holds nothing", Repeated("<span a=/>x", 2000), 0},
        {"a '>' quoted in a value ends no tag", Repeated("<b title='></b>'>", 2000), kPast},
        {"after a blank of Unicode's", Repeated("<b\xC2\xA0title='></b>'>", 2000), kPast},
        {"without a blank, no value is read", Repeated("<b='></b>'>", 2000), 1},
        {"a quote escaped in single quotes", Repeated("<b title='\\'></b>'>", 2000), kPast},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Depth(row.html), row.depth) << row.what;
}

// Tables in tables, which the view's layout takes far longer over than any
// other nesting: counted as Qt's reader places them, and the scan stops one
// past the limit.
TEST(HtmlNesting, TablesInTablesAreCounted)
{
    const std::string cell = "<table><tr><td>";
    const std::string cellEnd = "</td></tr></table>";
    const struct {
        const char* what;
        std::string html;
        std::size_t tables;
    } rows[] = {
        {"no table", "<body><div><p>x</p></div></body>", 0},
        {"a page laid out in three", Nested(cell, cellEnd, 3), 3},
        {"tables side by side", Repeated(cell + "x" + cellEnd, 500), 1},
        {"as many as the view shows", Nested(cell, cellEnd, static_cast<int>(kHtmlTableNestingLimit)),
         kHtmlTableNestingLimit},
        {"one more", Nested(cell, cellEnd, static_cast<int>(kHtmlTableNestingLimit) + 1), kHtmlTableNestingLimit + 1},
        {"200 deep: the scan stops past the limit", Nested(cell, cellEnd, 200), kHtmlTableNestingLimit + 1},
        {"a cell's table is closed by the next cell of the row it stands in", Repeated("<td>x<table>", 100), 2},
        {"a table closed before the next", Repeated("<table><tr><td>x</table>", 100), 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MeasureHtmlNesting(row.html).tables, row.tables) << row.what;
}

}  // namespace
