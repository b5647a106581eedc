// Which addresses the browser view hands over, replaces or loads, and what
// the address bar shows once a page is complete.

#include "BrowserRouting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecisionRow {
    const char* url;
    BrowserDecision::Kind kind;
    const char* target;
};

TEST(BrowserRouting, AddressesAreLoadedHandedOverOrReplaced)
{
    using Kind = BrowserDecision::Kind;
    const DecisionRow rows[] = {
        // A custom page in a web address goes to the main frame unchanged.
        {"http://10.0.0.5/custom/page1.xml", Kind::CustomPage, "http://10.0.0.5/custom/page1.xml"},
        {"http://10.0.0.5:8080/custom/Page1.xml", Kind::CustomPage, "http://10.0.0.5:8080/custom/Page1.xml"},
        // Trailing separators go; any case of folder and extension.
        {"http://10.0.0.5/Custom/Page.XML/", Kind::CustomPage, "http://10.0.0.5/Custom/Page.XML"},
        {"http://10.0.0.5/custom/page.xml\\/", Kind::CustomPage, "http://10.0.0.5/custom/page.xml"},
        // Any scheme: the main frame refuses what it cannot fetch, saying why.
        {"https://10.0.0.5/custom/page1.xml", Kind::CustomPage, "https://10.0.0.5/custom/page1.xml"},
        {"10.0.0.5\\custom\\boiler.xml\\", Kind::CustomPage, "10.0.0.5\\custom\\boiler.xml"},
        // An address without a host is no logger's page.
        {"c:\\pages\\CUSTOM\\boiler.xml", Kind::Load, ""},
        {"/custom/page1.xml", Kind::Load, ""},
        {"http://10.0.0.5/custom/page1.htm", Kind::Load, ""},
        {"http://10.0.0.5/customs/page1.xml", Kind::Load, ""},
        {"http://10.0.0.5/index.htm", Kind::Load, ""},
        {"", Kind::Load, ""},
        {"/", Kind::Load, ""},
        // The logger's list of custom pages is shown from its second page.
        {"http://10.0.0.5/custom-pages.htm", Kind::CustomIndex, "http://10.0.0.5/custom-pages2.htm"},
        {"http://10.0.0.5/web/CUSTOM-Pages.HTM", Kind::CustomIndex, "http://10.0.0.5/web/custom-pages2.htm"},
        {"custom-pages.htm", Kind::CustomIndex, "custom-pages2.htm"},
        {"http://10.0.0.5/custom-pages2.htm", Kind::Load, ""},
        {"http://10.0.0.5/custom-pages.htm?x=1", Kind::Load, ""},
        // The page's own name is replaced, not the same text in a folder before it.
        {"http://10.0.0.5/custom-pages.htm.d/custom-pages.htm", Kind::CustomIndex,
         "http://10.0.0.5/custom-pages.htm.d/custom-pages2.htm"},
    };
    for (const DecisionRow& row : rows) {
        const BrowserDecision decision = DecideNavigation(row.url);
        EXPECT_EQ(decision.kind, row.kind) << row.url;
        EXPECT_EQ(decision.target, row.target) << row.url;
    }
}

TEST(BrowserRouting, TheSecondCustomPagesPageShowsAsTheFirst)
{
    const std::pair<const char*, const char*> rows[] = {
        {"http://10.0.0.5/custom-pages2.htm", "http://10.0.0.5/custom-pages.htm"},
        {"http://10.0.0.5/a/Custom-Pages2.HTM", "http://10.0.0.5/a/custom-pages.htm"},
        {"http://10.0.0.5/index.htm", "http://10.0.0.5/index.htm"},
        {"ustom-pages2.htm", "ustom-pages2.htm"},
        // Its own name, whatever comes before it.
        {"http://10.0.0.5/custom-pages2.htm.d/custom-pages2.htm", "http://10.0.0.5/custom-pages2.htm.d/custom-pages.htm"},
        {"http://10.0.0.5/mycustom-pages2.htm", "http://10.0.0.5/mycustom-pages2.htm"},
        {"custom-pages2.htm", "custom-pages.htm"},
        {"", ""},
    };
    for (const auto& [url, shown] : rows)
        EXPECT_EQ(ShownAddress(url), shown) << url;
}

TEST(BrowserRouting, TheFilePartIsAfterTheLastSeparator)
{
    EXPECT_EQ(FilePartOf("http://h/a/b.htm"), "b.htm");
    EXPECT_EQ(FilePartOf("c:\\x\\y.htm"), "y.htm");
    EXPECT_EQ(FilePartOf("plain"), "plain");
    EXPECT_EQ(FilePartOf("dir/"), "");
}

}  // namespace
