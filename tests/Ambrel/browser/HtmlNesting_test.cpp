// How deeply a web page nests its elements, as the HTML view would build
// them, by a scan of its tags.

#include "HtmlNesting.h"

#include <gtest/gtest.h>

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

TEST(HtmlNesting, ThePagesDeepestElementIsFound)
{
    const struct {
        const char* what;
        std::string html;
        std::size_t depth;
    } rows[] = {
        {"a usual page", "<html><head><title>t</title></head><body><div><p>a<b>b</b></p></div></body></html>", 5},
        {"nothing", "plain text, 1 < 2 and 3 > 2", 0},
        {"void elements and <x/> open nothing", "<body><br><img src=a.png><hr/><p/><input type=x></body>", 1},
        {"end tags in any case", "<DIV><div></Div></DIV><div></div>", 2},
        {"an end tag closes those left open inside", "<div><span><b></div><div></div>", 3},
        {"an end tag of no open element closes nothing", "<div></span><b></b></div>", 2},
        {"paragraphs and items left open close their kind",
         "<body><p>a<p>b<p>c<ul><li>1<li>2<li>3</ul></p><table><tr><td>x<td>y<tr><td>z</table></body>", 4},
        {"comments, declarations and scripts are no markup",
         "<!DOCTYPE html><?xml x?><!-- <div><div><div> --><script>if (a<b) x='<div><div>'</script>"
         "<style>p>b{}</STYLE><p>t</p>",
         1},
        {"a thousand levels", Nested("<div>", "</div>", 1000), 1000},
        {"fonts left open nest", Nested("<font color=red>", "", 2000), kHtmlNestingLimit + 1},
        {"200,000 levels: the scan stops past the limit", Nested("<div>", "</div>", 200'000), kHtmlNestingLimit + 1},
        {"a tag cut short ends the scan", "<div><div", 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HtmlNestingDepth(row.html), row.depth) << row.what;
    EXPECT_EQ(HtmlNestingDepth(Nested("<div>", "</div>", 10), 3), 4u);
}

}  // namespace
