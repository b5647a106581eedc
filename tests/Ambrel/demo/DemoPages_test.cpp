// The demo's custom pages are what their description makes, byte for byte,
// and a description that is wrong says where.

#include "DemoPages.h"

#include "PageFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string DemoFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoPages, TheCommittedPagesAreWhatTheDescriptionMakes)
{
    const std::filesystem::path folder = testpaths::kDemoFolder;
    std::vector<demopages::DemoPage> pages;
    std::string error;
    ASSERT_TRUE(demopages::PagesOfDescription(DemoFileText(folder / "pages.txt"), pages, error)) << error;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].file, "custom/boiler.xml");
    EXPECT_EQ(pages[1].file, "custom/supply.xml");
    for (const demopages::DemoPage& page : pages) {
        EXPECT_EQ(DemoFileText(folder / page.file), page.bytes)
            << page.file << " differs from its description: run build/tests/Ambrel/demo/ambrel-demo-pages "
            << "examples/ambrel/pages.txt examples/ambrel";
        std::string text = page.bytes;
        EXPECT_EQ(VerifyChecksum(text), kPageChecksumGood) << page.file;
        PageContent content;
        EXPECT_TRUE(ReadPageText(text, content)) << page.file;
    }
}

TEST(DemoPages, ADescriptionThatIsWrongSaysWhere)
{
    const struct {
        const char* description;
        const char* error;
    } rows[] = {
        {"", "line 0: no page"},
        {"# only a comment\n", "line 1: no page"},
        {"control 1 0 0 10 10 Gauge\n", "line 1: a control before the first page"},
        {"page ../out.xml\n", "line 1: a page needs a relative path of plain names"},
        {"page /abs.xml\n", "line 1: a page needs a relative path of plain names"},
        {"page a//b.xml\n", "line 1: a page needs a relative path of plain names"},
        {"page p.xml\n    Colour red\n", "line 2: not a page set-up line: Colour red"},
        {"page p.xml\n    Width wide\n", "line 2: not a page set-up line: Width wide"},
        {"page p.xml\ncontrol 1 0 0 10\n", "line 2: a control needs its type, x, y, width, height and style"},
        {"page p.xml\ncontrol 1 0 0 10 10\n", "line 2: a control needs its type, x, y, width, height and style"},
        {"page p.xml\ncontrol 1 0 0 10 x Gauge\n", "line 2: a control needs its type, x, y, width, height and style"},
        {"page p.xml\ncontrol 1 0 0 10 10 Gauge\n    Caption Hi\n",
         "line 3: only a hyperlink (4) or a label (5) has a caption"},
        {"page p.xml\ncontrol 5 0 0 10 10 Label\n    Caption a<b\n",
         "line 3: a caption is printable text without \\ < > & or \""},
        {"page p.xml\ncontrol 1 0 0 10 10 Gauge\n    ProbePoint\n", "line 3: a setting is a name and a value"},
        {"page p.xml\ncontrol 1 0 0 10 10 Gauge\n    <x> 1\n", "line 3: a setting is a name and a value"},
        {"page p.xml\nbutton\n", "line 2: neither a page nor a control: button"},
        {"    Width 10\n", "line 1: a setting before the first page"},
    };
    for (const auto& row : rows) {
        std::vector<demopages::DemoPage> pages{{"x", "y"}};
        std::string error;
        EXPECT_FALSE(demopages::PagesOfDescription(row.description, pages, error)) << row.description;
        EXPECT_EQ(error, row.error) << row.description;
        EXPECT_TRUE(pages.empty());
    }
}

TEST(DemoPages, SettingsAreEscapedIntoTheControlsValues)
{
    std::vector<demopages::DemoPage> pages;
    std::string error;
    ASSERT_TRUE(demopages::PagesOfDescription("page p.xml\n    Width 300\n    PageName A & B\n"
                                              "control 4 1 2 30 40 Hyperlink\n    SelectedURL next.xml?a=1&b=2\n"
                                              "    Caption Next\ncontrol 2 5 6 7 8 Standard LED\n",
                                              pages, error))
        << error;
    ASSERT_EQ(pages.size(), 1u);
    PageControl link;
    link.style = "Hyperlink";
    link.type = 4;
    link.x = 1;
    link.y = 2;
    link.width = 30;
    link.height = 40;
    link.settings = "<VALUES><SelectedURL>next.xml?a=1&amp;b=2</SelectedURL><ExtendedSettings>"
                    "TSControls property set 1 CiLabelX\n-518 s Next\n</ExtendedSettings></VALUES>";
    PageControl led;
    led.style = "Standard LED";
    led.type = 2;
    led.x = 5;
    led.y = 6;
    led.width = 7;
    led.height = 8;
    PageSetup setup;
    setup.width = 300;
    setup.pageName = "A & B";
    std::string expected = WritePageText({link, led}, setup);
    AppendChecksum(expected);
    EXPECT_EQ(pages[0].bytes, expected);
}

}  // namespace
