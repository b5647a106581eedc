// Long HTML lists cut into pieces for the HTML view: which lists are cut,
// the pieces' tags, the numbers of an ordered list written into its items,
// and the markup that is no list passed over.

#include "HtmlLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Items(int count, const std::string& item = "<li><a href=\"/custom/p.xml\">P</a></li>\n")
{
    std::string items;
    for (int i = 0; i < count; ++i)
        items += item;
    return items;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST(HtmlLists, ListsOfAPieceAndOtherMarkupPassUnchanged)
{
    const std::string piece = Items(static_cast<int>(kHtmlListPiece));
    const std::vector<std::string> pages = {
        "",
        "<html><body><p>No list at all</p></body></html>",
        "<ul>" + piece + "</ul><ol>" + piece + "</ol>",
        "<ul><li>one<ul>" + piece + "</ul></li>" + Items(99) + "</ul>",
        // Items that are no list's, and lists that are no markup.
        Items(300),
        "<!-- <ul>" + Items(300) + "</ul> --><script>var s = '<ul>" + Items(300) + "</ul>';</script>",
        "<style>li:before { content: '<ol>" + Items(300) + "' }</style>",
        "<p title=\"<ul>" + Items(200) + "</ul>\">quoted</p>",
        "<ul" + Items(300),
        "a < b, <3 <ul>" + piece + "</ul>",
    };
    for (const std::string& page : pages)
        EXPECT_EQ(CutLongHtmlLists(page), page) << page.substr(0, 80);
}

// A list of more than a piece goes as pieces of a piece each, opened with
// its own tag and attributes, the margins between them taken out.
TEST(HtmlLists, ALongListIsCutIntoPiecesThatLookOneList)
{
    const std::string page = "<h1>Custom pages</h1>\n<UL class=\"pages\" style='color: red'>\n" + Items(250) +
                             "</UL>\n<p>After</p>";
    const std::string cut = CutLongHtmlLists(page);
    EXPECT_EQ(cut, "<h1>Custom pages</h1>\n<UL class=\"pages\" style='color: red; margin-bottom: 0px;'>\n" + Items(100) +
                       "</ul><UL class=\"pages\" style='color: red; margin-top: 0px; margin-bottom: 0px;'>" +
                       Items(100) + "</ul><UL class=\"pages\" style='color: red; margin-top: 0px;'>" + Items(50) +
                       "</UL>\n<p>After</p>");

    // One more than a piece: two pieces; a list without a style gets one.
    EXPECT_EQ(CutLongHtmlLists("<ul>" + Items(101, "<li>x") + "</ul>"),
              "<ul style=\"margin-bottom: 0px;\">" + Items(100, "<li>x") + "</ul><ul style=\"margin-top: 0px;\"><li>x</ul>");

    // The tag stays as written around its first style, the one that counts.
    const struct {
        std::string open;
        std::string first;
    } tags[] = {
        {"<ul  id=a   style = \"x\" style=\"y\" >", "<ul  id=a   style = \"x; margin-bottom: 0px;\" style=\"y\" >"},
        {"<ul style=color:red>", "<ul style=\"color:red; margin-bottom: 0px;\">"},
        {"<ul style>", "<ul style=\"margin-bottom: 0px;\">"},
        {"<ul style=''>", "<ul style='margin-bottom: 0px;'>"},
        {"<ul title='a > b'/>", "<ul title='a > b' style=\"margin-bottom: 0px;\"/>"},
    };
    for (const auto& tag : tags)
        EXPECT_EQ(CutLongHtmlLists(tag.open + Items(101, "<li>x")).substr(0, tag.first.size()), tag.first) << tag.open;
}

// An ordered list so cut writes its numbers into its items, in its own
// numbering, its markers left out: the numbers run on across the pieces.
TEST(HtmlLists, AnOrderedListCutNumbersItsItemsInItsOwnNumbering)
{
    const struct {
        const char* what;
        std::string open;
        std::vector<std::string> markers;  // of items 1, 4, 26, 27, 101 and 250
    } rows[] = {
        {"decimal", "<ol>", {"1. ", "4. ", "26. ", "27. ", "101. ", "250. "}},
        {"letters", "<ol type=\"a\">", {"a. ", "d. ", "z. ", "aa. ", "cw. ", "ip. "}},
        {"capitals", "<OL TYPE=A>", {"A. ", "D. ", "Z. ", "AA. ", "CW. ", "IP. "}},
        {"roman", "<ol type=\"i\">", {"i. ", "iv. ", "xxvi. ", "xxvii. ", "ci. ", "ccl. "}},
        {"capital roman", "<ol type='I'>", {"I. ", "IV. ", "XXVI. ", "XXVII. ", "CI. ", "CCL. "}},
        {"style over type", "<ol type=\"a\" style=\"list-style-type: upper-roman\">",
         {"I. ", "IV. ", "XXVI. ", "XXVII. ", "CI. ", "CCL. "}},
        {"bullets: no numbers", "<ol style=\"list-style-type:square\">", {"", "", "", "", "", ""}},
        {"a numbered unordered list", "<ul style=\"list-style-type: decimal\">", {"1. ", "4. ", "26. ", "27. ", "101. ", "250. "}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string items;
        for (int i = 1; i <= 250; ++i)
            items += "<li>P" + std::to_string(i) + "</li>";
        const std::string cut = CutLongHtmlLists(row.open + items + "</ol>");
        const int numbers[] = {1, 4, 26, 27, 101, 250};
        for (std::size_t k = 0; k < std::size(numbers); ++k) {
            const std::string item = "<li>" + row.markers[k] + "P" + std::to_string(numbers[k]) + "</li>";
            EXPECT_NE(cut.find(item), std::string::npos) << item;
        }
        EXPECT_EQ(Count(cut, "list-style-type: none;"), row.markers[0].empty() ? 0u : 3u);
        EXPECT_EQ(Count(cut, "<li>"), 250u);
    }
    // Past 4999 a Roman numeral is a question mark, as the view writes it.
    const std::string roman = CutLongHtmlLists("<ol type=I>" + Items(5000, "<li>x") + "</ol>");
    EXPECT_NE(roman.find("<li>MMMMCMXCIX. x<li>?. x"), std::string::npos);
}

// A cut ordered list numbers from its start, down when reversed, and on
// from an item's own value, as a browser numbers it.
TEST(HtmlLists, ACutOrderedListNumbersFromItsStart)
{
    const struct {
        const char* what;
        std::string open;
        int valued;  // the item (1-based) given value="50", 0 for none
        std::vector<std::string> markers;  // of items 1, 2, 101, 120, 121 and 250
    } rows[] = {
        {"from 5", "<ol start=5>", 0, {"5. ", "6. ", "105. ", "124. ", "125. ", "254. "}},
        {"from -2", "<ol start=\"-2\">", 0, {"-2. ", "-1. ", "98. ", "117. ", "118. ", "247. "}},
        {"letters from c", "<ol type=a start='3'>", 0, {"c. ", "d. ", "cy. ", "dr. ", "ds. ", "ir. "}},
        {"roman from 0, which has no numeral", "<ol type=I start=0>", 0, {"0. ", "I. ", "C. ", "CXIX. ", "CXX. ", "CCXLIX. "}},
        {"the integer a start begins with", "<ol start=\" 7th\">", 0, {"7. ", "8. ", "107. ", "126. ", "127. ", "256. "}},
        {"a start that is no number", "<ol start=x7>", 0, {"1. ", "2. ", "101. ", "120. ", "121. ", "250. "}},
        {"an item's value", "<ol>", 120, {"1. ", "2. ", "101. ", "50. ", "51. ", "180. "}},
        {"reversed: from its count", "<ol reversed>", 0, {"250. ", "249. ", "150. ", "131. ", "130. ", "1. "}},
        {"reversed from 10", "<OL REVERSED start=10>", 0, {"10. ", "9. ", "-90. ", "-109. ", "-110. ", "-239. "}},
        {"reversed on from an item's value", "<ol reversed>", 120, {"250. ", "249. ", "150. ", "50. ", "49. ", "-80. "}},
        {"an unordered list takes neither", "<ul style=\"list-style-type: decimal\" start=5 reversed>", 120,
         {"1. ", "2. ", "101. ", "120. ", "121. ", "250. "}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string items;
        for (int i = 1; i <= 250; ++i)
            items += (i == row.valued ? "<li value=\"50\">P" : "<li>P") + std::to_string(i) + "</li>";
        const std::string cut = CutLongHtmlLists(row.open + items + "</ol>");
        const int numbers[] = {1, 2, 101, 120, 121, 250};
        for (std::size_t k = 0; k < std::size(numbers); ++k) {
            const std::string item = std::string(numbers[k] == row.valued ? "<li value=\"50\">" : "<li>") +
                                     row.markers[k] + "P" + std::to_string(numbers[k]) + "</li>";
            EXPECT_NE(cut.find(item), std::string::npos) << item;
        }
    }
}

// Lists inside lists: each counts its own items, and a list is cut only
// between its own.
TEST(HtmlLists, EachListCountsItsOwnItems)
{
    const std::string inner = "<ul><li>a<li>b</ul>";
    std::string outer;
    for (int i = 0; i < 150; ++i)
        outer += "<li>o" + inner + "</li>";
    const std::string cut = CutLongHtmlLists("<ol>" + outer + "</ol>");
    EXPECT_EQ(Count(cut, inner), 150u) << "the short inner lists stay as they are";
    EXPECT_NE(cut.find("<li>100. o" + inner + "</li></ol><ol style=\"margin-top: 0px; list-style-type: none;\"><li>101. o"),
              std::string::npos);

    const std::string deep = "<ul><li>one<ol>" + Items(120, "<li>x") + "</ol></li><li>two</ul>";
    const std::string cutDeep = CutLongHtmlLists(deep);
    EXPECT_EQ(Count(cutDeep, "<ol"), 2u);
    EXPECT_NE(cutDeep.find("<li>120. x</ol></li><li>two</ul>"), std::string::npos);
    EXPECT_EQ(cutDeep.substr(0, 16), "<ul><li>one<ol s");
}

}  // namespace
