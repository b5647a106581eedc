// The plain parts of a net download: the reply payloads, how a block joins
// the bytes received so far (offsets, limits and the link's pad byte), and
// the pictures found in page texts.

#include "NetDownloadData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes HostU16U32(std::uint16_t a, std::uint32_t b)
{
    Bytes out(6);
    std::memcpy(out.data(), &a, 2);
    std::memcpy(out.data() + 2, &b, 4);
    return out;
}

TEST(NetDownloadData, NetParametersNeedSixBytes)
{
    const Bytes payload = HostU16U32(4, 123456);
    const auto parameters = ReadNetParameters(payload);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->status, NetParameters::kNetPresent);
    EXPECT_EQ(parameters->size, 123456u);
    // A pad byte or more after them changes nothing.
    Bytes longer = payload;
    longer.push_back(0);
    EXPECT_EQ(ReadNetParameters(longer)->size, 123456u);
    EXPECT_FALSE(ReadNetParameters(std::span(payload).first(5)));
    EXPECT_FALSE(ReadNetParameters({}));
}

struct JoinCase {
    const char* what;
    std::uint32_t received;
    std::uint32_t limit;
    std::uint32_t next;
    Bytes data;
    int joined;  // bytes that join; -1: the block is refused
};

class JoinBlockTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinBlockTest, JoinsOrRefuses)
{
    const JoinCase& c = GetParam();
    const auto joined = JoinBlock(TransferBlock{c.next, c.data}, c.received, c.limit);
    if (c.joined < 0) {
        EXPECT_FALSE(joined) << c.what;
        return;
    }
    ASSERT_TRUE(joined) << c.what;
    EXPECT_EQ(joined->size(), static_cast<std::size_t>(c.joined)) << c.what;
    EXPECT_EQ(joined->data(), joined->empty() ? joined->data() : c.data.data()) << c.what;
}

const Bytes k4{1, 2, 3, 4};
const Bytes k3Padded{1, 2, 3, 0};
const Bytes k3PaddedNotZero{1, 2, 3, 9};

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinBlockTest,
    testing::Values(JoinCase{"a block up to its next offset", 0, 100, 4, k4, 4},
                    JoinCase{"a block after others", 8, 100, 12, k4, 4},
                    JoinCase{"the last block within the limit", 8, 100, 0, k4, 4},
                    JoinCase{"the last block that fills the limit", 96, 100, 0, k4, 4},
                    JoinCase{"an empty last block", 100, 100, 0, {}, 0},
                    JoinCase{"an odd block with the link's pad byte", 0, 100, 3, k3Padded, 3},
                    JoinCase{"an odd last block with the pad byte past the limit", 97, 100, 0, k3Padded, 3},
                    JoinCase{"a pad byte that is not zero", 0, 100, 3, k3PaddedNotZero, -1},
                    JoinCase{"an even block one byte too long", 0, 100, 2, {1, 2, 0}, -1},
                    JoinCase{"a last block past the limit", 97, 100, 0, k4, -1},
                    JoinCase{"a next offset past the limit", 96, 99, 100, k4, -1},
                    JoinCase{"a block shorter than its offsets say", 0, 100, 8, k4, -1},
                    JoinCase{"a block longer than its offsets say", 0, 100, 2, k4, -1},
                    JoinCase{"a next offset that goes back", 8, 100, 4, k4, -1},
                    JoinCase{"a next offset that stands still", 8, 100, 8, {}, -1},
                    JoinCase{"anything once more has come than the limit", 101, 100, 0, {}, -1},
                    JoinCase{"any block of a transfer of no bytes", 0, 0, 0, {0}, -1}));

TEST(NetDownloadData, ATextsLastBlockLosesThePadByte)
{
    const Bytes padded{'a', 'b', 'c', 0};
    EXPECT_EQ(WithoutTextPad(padded).size(), 3u);
    const Bytes even{'a', 'b', 'c', 'd'};
    EXPECT_EQ(WithoutTextPad(even).size(), 4u);
    // An odd block cannot carry a pad byte.
    const Bytes odd{'a', 'b', 0};
    EXPECT_EQ(WithoutTextPad(odd).size(), 3u);
    EXPECT_TRUE(WithoutTextPad({}).empty());
}

// A page as the page design writes it: the settings of each control are a
// VALUES document with its angle brackets written as entities.
std::string Page(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<WebtallyPage>\n" + body + "</WebtallyPage>\n";
}
std::string Control(const std::string& style, const std::string& filename)
{
    return "<CONTROL><X>10</X><Style>" + style + "</Style><Settings>&lt;VALUES&gt;&lt;Filename&gt;" + filename +
           "&lt;/Filename&gt;&lt;Stretch&gt;1&lt;/Stretch&gt;&lt;/VALUES&gt;</Settings></CONTROL>\n";
}
std::string PageSetup(const std::string& background)
{
    return "<PAGESETUP><Width>640</Width><BackgroundImage>" + background + "</BackgroundImage></PAGESETUP>\n";
}

TEST(NetDownloadData, ImageControlsAndBackgroundsNameThePicturesInPageOrder)
{
    const std::string page = Page(Control("Image Control", "logo.gif") + PageSetup("back.jpg") +
                                  Control("Angular Gauge", "not-a-picture.gif") +
                                  Control("image control", "pump.gif") + Control("Image Control", "") +
                                  "<control><style>IMAGE CONTROL</style><settings><![CDATA[<VALUES><Filename>"
                                  "tank.bmp</Filename></VALUES>]]></settings></control>" +
                                  PageSetup(""));
    EXPECT_EQ(FindPagePictures(page), (std::vector<std::string>{"logo.gif", "back.jpg", "pump.gif", "tank.bmp"}));
    EXPECT_EQ(FindPageBackground(page), "back.jpg");
}

TEST(NetDownloadData, PagesThatNameNoPicturesOrAreNoPages)
{
    EXPECT_TRUE(FindPagePictures(Page(Control("Text Control", "x.gif"))).empty());
    EXPECT_EQ(FindPageBackground(Page(Control("Image Control", "x.gif"))), "");
    EXPECT_TRUE(FindPagePictures("").empty());
    EXPECT_TRUE(FindPagePictures("<OtherPage>" + Control("Image Control", "x.gif") + "</OtherPage>").empty());
    EXPECT_TRUE(FindPagePictures("<WebtallyPage><CONTROL><Style>Image Control</Style>").empty());
    // Settings that are not a VALUES document name nothing.
    EXPECT_TRUE(FindPagePictures(Page("<CONTROL><Style>Image Control</Style><Settings>&lt;OTHER&gt;&lt;Filename&gt;"
                                      "x.gif&lt;/Filename&gt;&lt;/OTHER&gt;</Settings></CONTROL>"))
                    .empty());
    // A page read with the pad byte of its last block still parses.
    EXPECT_EQ(FindPageBackground(Page(PageSetup("back.jpg")) + std::string(1, '\0')), "back.jpg");
}

TEST(NetDownloadData, NamesAreGivenAsThePageWritesThem)
{
    // Reducing them to safe names is the downloader's part.
    const std::string page = Page(Control("Image Control", "../../x") + PageSetup("C:\\pics\\back.jpg"));
    EXPECT_EQ(FindPagePictures(page), (std::vector<std::string>{"../../x", "C:\\pics\\back.jpg"}));
}

}  // namespace
