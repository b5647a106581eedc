// The page file: its checksum trailer, the text it writes and the rules it
// is read by; and the editing frame of a control.

#include "Cp1252.h"
#include "LoggerTextCases.h"
#include "PageFile.h"
#include "RectTracker.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Golden(const char* name)
{
    std::ifstream in(std::string(testpaths::kPagesGoldenDir) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithTrailer(std::string text)
{
    AppendChecksum(text);
    return text;
}

TEST(PageChecksum, TheTrailerIsTheByteSumInThreeDigitsAndAlways26Characters)
{
    struct Case {
        std::string text;
        const char* trailer;
    } cases[] = {
        {"", "<Checksum>000</Checksum>\r\n"},
        {"A", "<Checksum>065</Checksum>\r\n"},
        {std::string(2, '\x80'), "<Checksum>000</Checksum>\r\n"},  // 256
        {std::string("\xff\x01\x01", 3), "<Checksum>001</Checksum>\r\n"},
        {std::string(3, '\x55'), "<Checksum>255</Checksum>\r\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(AppendChecksum(text), 0);
        EXPECT_EQ(text.substr(c.text.size()), c.trailer);
        EXPECT_EQ(text.size() - c.text.size(), kPageChecksumLength);
    }
}

TEST(PageChecksum, VerifyTakesTheTrailerOffAndAnswersWhatItFound)
{
    const std::string page = "<WebtallyPage/>\r\n";
    const std::string good = WithTrailer(page);
    std::string lowered = good;
    lowered.replace(page.size(), 10, "<checksum>");
    std::string changed = good;
    changed[3] ^= 1;
    struct Case {
        const char* what;
        std::string text;
        int answer;
        std::string left;
    } cases[] = {
        {"good", good, kPageChecksumGood, page},
        {"tag in lower case", lowered, kPageChecksumGood, page},
        {"one byte changed", changed, kPageChecksumMismatch, changed.substr(0, page.size())},
        {"25 characters", good.substr(good.size() - 25), kPageChecksumMissing, good.substr(good.size() - 25)},
        {"no trailer", page + std::string(26, ' '), kPageChecksumMissing, page + std::string(26, ' ')},
        {"empty", "", kPageChecksumMissing, ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VerifyChecksum(c.text), c.answer);
        EXPECT_EQ(c.text, c.left);
    }
}

TEST(PageChecksum, TheDigitsAreTakenModulo256AndTheRestIsNotExamined)
{
    // "A" sums to 65; 321 is 65 modulo 256.
    std::string text = std::string("A") + "<Checksum>321 not a tag!\r\n";
    ASSERT_EQ(text.size(), 1 + kPageChecksumLength);
    EXPECT_EQ(VerifyChecksum(text), kPageChecksumGood);
    EXPECT_EQ(text, "A");
}

TEST(PageFileText, ANulEndsTheTextOfTheHundredBytePieceItStandsIn)
{
    std::string bytes(250, 'a');
    bytes[10] = '\0';   // cuts bytes 10..99
    bytes[150] = '\0';  // cuts bytes 150..199
    EXPECT_EQ(PageTextFromBytes(bytes), std::string(10, 'a') + std::string(50, 'a') + std::string(50, 'a'));
    EXPECT_EQ(PageTextFromBytes("plain"), "plain");
}

TEST(PageFileText, AnEmptyPageIsTheSetUpAloneAsTheGoldenFileHoldsIt)
{
    PageSetup setup;
    setup.pageName = "/home/user/pages/Empty.xml";
    setup.controlLibVersion = "1.0.0.0";
    const std::string text = WithTrailer(WritePageText({}, setup));
    EXPECT_EQ(text, Golden("empty.xml"));
}

TEST(PageFileText, ControlsAreWrittenInOrderWithTheirSettingsEscapedAndTheImageNameAsTheFileIsNamed)
{
    PageSetup setup;
    setup.width = 640;
    setup.height = 480;
    setup.backgroundImage = "Plant Room.GIF";
    setup.backgroundMode = 2;
    setup.securityLevel = 3;
    const std::vector<PageControl> controls = {
        {"Angular Gauge", 1, 10, 20, 150, 150, "<VALUES>\r\n<Probe>3</Probe>\r\n</VALUES>\r\n"},
        {"", -1, 0, 0, 0, 0, ""},
    };
    EXPECT_EQ(WritePageText(controls, setup),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<WebtallyPage>\r\n"
              "<Control>\r\n<Style>Angular Gauge</Style>\r\n<ControlType>1</ControlType>\r\n<X>10</X>\r\n<Y>20</Y>\r\n"
              "<Width>150</Width>\r\n<Height>150</Height>\r\n"
              "<Settings>&lt;VALUES&gt;\r\n&lt;Probe&gt;3&lt;/Probe&gt;\r\n&lt;/VALUES&gt;\r\n</Settings>\r\n"
              "</Control>\r\n"
              "<Control>\r\n<Style/>\r\n<ControlType>-1</ControlType>\r\n<X>0</X>\r\n<Y>0</Y>\r\n<Width>0</Width>\r\n"
              "<Height>0</Height>\r\n</Control>\r\n"
              "<PageSetup>\r\n<Width>640</Width>\r\n<Height>480</Height>\r\n"
              "<BackgroundImage>Plant Room.GIF</BackgroundImage>\r\n<PageName/>\r\n<BackgroundMode>2</BackgroundMode>\r\n"
              "<ControlLibVersion/>\r\n<SecurityLevel>3</SecurityLevel>\r\n</PageSetup>\r\n"
              "</WebtallyPage>\r\n");
}

TEST(PageFileText, APageWhoseBytesSumToAMultipleOf256CarriesZero)
{
    const std::string text = Golden("sum-zero.xml");
    ASSERT_GE(text.size(), kPageChecksumLength);
    EXPECT_EQ(text.substr(text.size() - kPageChecksumLength), "<Checksum>000</Checksum>\r\n");
    std::string body = text;
    EXPECT_EQ(VerifyChecksum(body), kPageChecksumGood);
    PageContent content;
    ASSERT_TRUE(ReadPageText(body, content));
    PageSetup setup;
    setup.pageName = *content.setup.pageName;
    EXPECT_EQ(WithTrailer(WritePageText({}, setup)), text);
}

TEST(PageFileRead, WhatIsWrittenReadsBack)
{
    PageSetup setup;
    setup.width = 1280;
    setup.height = 1024;
    setup.backgroundImage = "logo.gif";
    setup.pageName = "Boiler & Pumps";
    setup.backgroundMode = 2;
    setup.controlLibVersion = "1.2.3.4";
    setup.securityLevel = 2;
    const PageControl control{"Label", 20, 5, 6, 70, 20, "<VALUES>\r\n<Caption>a &amp; b</Caption>\r\n</VALUES>\r\n"};
    PageContent content;
    ASSERT_TRUE(ReadPageText(WritePageText({control, control}, setup), content));
    ASSERT_EQ(content.controls.size(), 2u);
    EXPECT_EQ(content.controls[0].type, 20);
    EXPECT_EQ(content.controls[0].element,
              "<Control>\r\n<Style>Label</Style>\r\n<ControlType>20</ControlType>\r\n<X>5</X>\r\n<Y>6</Y>\r\n"
              "<Width>70</Width>\r\n<Height>20</Height>\r\n"
              "<Settings>&lt;VALUES&gt;\r\n&lt;Caption&gt;a &amp;amp; b&lt;/Caption&gt;\r\n&lt;/VALUES&gt;\r\n"
              "</Settings>\r\n</Control>\r\n");
    const PageSetupRead& read = content.setup;
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.height, 1024);
    EXPECT_EQ(read.backgroundImage, "logo.gif");
    EXPECT_EQ(read.pageName, "Boiler & Pumps");
    EXPECT_EQ(read.backgroundMode, 2);
    EXPECT_EQ(read.controlLibVersion, "1.2.3.4");
    EXPECT_EQ(read.securityLevel, 2);
}

TEST(PageFileRead, ElementNamesFollowTheirOwnCaseRules)
{
    PageContent content;
    // CONTROL and PAGESETUP in any case, set-up children in any case,
    // ControlType in its exact case only.
    ASSERT_TRUE(ReadPageText("<WebtallyPage>"
                             "<CONTROL><ControlType>7</ControlType></CONTROL>"
                             "<control><CONTROLTYPE>8</CONTROLTYPE></control>"
                             "<Other><ControlType>9</ControlType></Other>"
                             "<PAGESETUP><WIDTH>77</WIDTH><backgroundimage>a.gif</backgroundimage></PAGESETUP>"
                             "</WebtallyPage>",
                             content));
    ASSERT_EQ(content.controls.size(), 2u);
    EXPECT_EQ(content.controls[0].type, 7);
    EXPECT_EQ(content.controls[0].element, "<Control>\r\n<ControlType>7</ControlType>\r\n</Control>\r\n");
    EXPECT_FALSE(content.controls[1].type);
    EXPECT_EQ(content.setup.width, 77);
    EXPECT_EQ(content.setup.backgroundImage, "a.gif");
    EXPECT_FALSE(content.setup.height);  // missing: the reader's own value stays

    EXPECT_FALSE(ReadPageText("<webtallypage><Control><ControlType>1</ControlType></Control></webtallypage>", content));
    EXPECT_TRUE(content.controls.empty());
    EXPECT_FALSE(ReadPageText("<WebtallyPage><Control>", content));
    EXPECT_FALSE(ReadPageText("", content));
}

// A page is outside input: one of more controls than a page may hold is
// refused whole, whatever else it holds, and the check before a page file
// is taken says why.
TEST(PageFileRead, APageOfMoreControlsThanAPageMayHoldIsRefused)
{
    const std::string led = "<Control><ControlType>2</ControlType></Control>\r\n";
    const auto page = [&](std::size_t leds, const std::string& more = {}) {
        std::string text = "<WebtallyPage>\r\n";
        for (std::size_t i = 0; i < leds; ++i)
            text += led;
        return text + more + "<PageSetup><Width>640</Width></PageSetup>\r\n</WebtallyPage>\r\n";
    };
    struct Case {
        const char* what;
        std::string text;
        PageTextFault fault;
    };
    const Case cases[] = {
        {"as many as a page may hold", page(kMaxPageControls), PageTextFault::kNone},
        {"one more", page(kMaxPageControls + 1), PageTextFault::kTooManyControls},
        {"one more without a type", page(kMaxPageControls, "<CONTROL></CONTROL>"), PageTextFault::kTooManyControls},
        {"ten times as many", page(10 * kMaxPageControls), PageTextFault::kTooManyControls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageContent content;
        const bool read = ReadPageText(c.text, content);
        EXPECT_EQ(read, c.fault == PageTextFault::kNone);
        EXPECT_EQ(content.fault, c.fault);
        EXPECT_EQ(content.controls.size(), read ? kMaxPageControls : 0u);
        EXPECT_EQ(content.setup.width, read ? std::optional<int>(640) : std::nullopt);
        EXPECT_EQ(CheckWholePageText(WithTrailer(c.text)), c.fault);
        EXPECT_EQ(IsWholePageText(WithTrailer(c.text)), read);
    }
    EXPECT_EQ(CheckWholePageText(page(1)), PageTextFault::kChecksum);
    EXPECT_EQ(CheckWholePageText(WithTrailer("<Page/>")), PageTextFault::kNotAPage);
    EXPECT_EQ(TooManyControlsText(), "This page holds more than 1000 controls, the most a page may hold. "
                                     "It is not opened.");
}

TEST(PageFileRead, NumbersReadAsAtoiDoesWithoutOverflow)
{
    PageContent content;
    ASSERT_TRUE(ReadPageText("<WebtallyPage><PageSetup><Width> 12px</Width><Height>x</Height>"
                             "<SecurityLevel>99999999999999</SecurityLevel></PageSetup></WebtallyPage>",
                             content));
    EXPECT_EQ(content.setup.width, 12);
    EXPECT_EQ(content.setup.height, 0);
    EXPECT_EQ(content.setup.securityLevel, 2147483647);
}

// A page file holds the UTF-8 its declaration names: a text handed to the
// writer in the logger's code page (a probe name as a logger keeps it) goes
// in as the characters it stands for, and reads back as written.
TEST(PageFileText, WhatIsWrittenIsTheUtf8ItDeclares)
{
    const std::string high = loggertext::HighBytes();
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        for (const bool asBytes : {false, true}) {
            const std::string given(asBytes ? c.bytes : c.utf8);
            PageSetup setup;
            setup.pageName = "/home/pages/" + given + ".xml";
            setup.backgroundImage = given + ".gif";
            // One line of the settings in the logger's code page beside
            // lines in UTF-8: each is taken for what it is.
            const PageControl control{"Digital Readout", 22, 1, 2, 3, 4,
                                      "<VALUES>\r\n<Caption>Gr\xC3\xBC\xC3\x9F" "e</Caption>\r\n<ProbePointName>" +
                                          given + "</ProbePointName>\r\n<ProbePointUnits>" + high.substr(0x30, 16) +
                                          "</ProbePointUnits>\r\n</VALUES>\r\n"};
            const std::string text = WritePageText({control}, setup);
            EXPECT_TRUE(IsUtf8(text)) << c.name << " " << asBytes;
            const std::string utf8(c.utf8);
            EXPECT_NE(text.find("&lt;ProbePointName&gt;" + utf8 + "&lt;/ProbePointName&gt;"), std::string::npos)
                << c.name << " " << asBytes << "\n" << text;
            EXPECT_NE(text.find("&lt;ProbePointUnits&gt;" + Cp1252ToUtf8(high.substr(0x30, 16))), std::string::npos)
                << c.name << " " << asBytes;
            EXPECT_NE(text.find("&lt;Caption&gt;Gr\xC3\xBC\xC3\x9F" "e&lt;/Caption&gt;"), std::string::npos)
                << c.name << " " << asBytes;
            PageContent content;
            ASSERT_TRUE(ReadPageText(text, content));
            EXPECT_EQ(content.setup.pageName, "/home/pages/" + utf8 + ".xml");
            EXPECT_EQ(content.setup.backgroundImage, utf8 + ".gif");
            ASSERT_EQ(content.controls.size(), 1u);
            EXPECT_NE(content.controls[0].element.find(utf8), std::string::npos) << c.name << " " << asBytes;
        }
    }
}

// A page the Windows program wrote holds the Windows code page under the
// same declaration: its checksum holds over its own bytes, and it reads as
// the characters they stand for.
TEST(PageFileRead, AnOldPageInTheWindowsCodePageReadsAsItWasMeant)
{
    std::string text = PageTextFromBytes(Golden("cp1252-page.xml"));
    ASSERT_FALSE(IsUtf8(text));
    ASSERT_EQ(VerifyChecksum(text), kPageChecksumGood);
    PageContent content;
    ASSERT_TRUE(ReadPageText(text, content));
    ASSERT_EQ(content.controls.size(), 3u);
    for (const PageControlRead& control : content.controls)
        EXPECT_TRUE(IsUtf8(control.element)) << control.element;
    EXPECT_NE(content.controls[0].element.find("&lt;ColumnName&gt;K\xC3\xBChler&lt;/ColumnName&gt;\r\n"
                                               "&lt;UnitsString&gt;\xC2\xB0" "C&lt;/UnitsString&gt;"),
              std::string::npos)
        << content.controls[0].element;
    EXPECT_NE(content.controls[0].element.find("&lt;ColumnName&gt;Druck \xE2\x80\x93 Nord&lt;/ColumnName&gt;\r\n"
                                               "&lt;UnitsString&gt;\xE2\x82\xAC/h&lt;/UnitsString&gt;"),
              std::string::npos);
    EXPECT_NE(content.controls[1].element.find("Gro\xC3\x9F" "e K\xC3\xBChlhalle S\xC3\xBC" "d"), std::string::npos);
    EXPECT_NE(content.controls[1].element.find("\xE2\x80\x9ES\xC3\xBC" "d\xE2\x80\x9C"), std::string::npos);
    EXPECT_EQ(content.setup.pageName, "C:\\Seiten\\K\xC3\xBChlhalle S\xC3\xBC" "d.xml");
    EXPECT_EQ(content.setup.controlLibVersion, "2.0.0.0");
}

TEST(PageFileRead, EachLineIsTakenForTheEncodingItIsIn)
{
    struct Case {
        std::string text;
        std::string utf8;
    };
    const Case cases[] = {
        {"K\xC3\xBChler\r\n", "K\xC3\xBChler\r\n"},
        {"K\xFChler\r\n", "K\xC3\xBChler\r\n"},
        {"K\xC3\xBChler\r\nK\xFChler\r\n\x80/h", "K\xC3\xBChler\r\nK\xC3\xBChler\r\n\xE2\x82\xAC/h"},
        // A line of UTF-8 with one stray byte is read as the code page, whole.
        {"\xC3\xBC\xFC\n\xC3\xBC", "\xC3\x83\xC2\xBC\xC3\xBC\n\xC3\xBC"},
        {loggertext::HighBytes(), Cp1252ToUtf8(loggertext::HighBytes())},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageTextInUtf8(c.text), c.utf8) << c.text;
}

TEST(RectTracker, OutsideHandlesAndTheBodyAreHitWhereTheyAreDrawn)
{
    CRectTracker tracker({100, 100, 200, 160}, 21);
    tracker.m_nHandleSize = 6;
    EXPECT_EQ(tracker.GetTrueRect(), (TrackerRect{94, 94, 206, 166}));
    struct Case {
        int x, y;
        CRectTracker::TrackerHit hit;
    } cases[] = {
        {94, 94, CRectTracker::hitTopLeft},     {205, 94, CRectTracker::hitTopRight},
        {205, 165, CRectTracker::hitBottomRight}, {94, 165, CRectTracker::hitBottomLeft},
        {150, 95, CRectTracker::hitTop},         {204, 130, CRectTracker::hitRight},
        {150, 164, CRectTracker::hitBottom},     {95, 130, CRectTracker::hitLeft},
        {150, 130, CRectTracker::hitMiddle},     {120, 96, CRectTracker::hitMiddle},  // hatched border
        {93, 93, CRectTracker::hitNothing},      {206, 130, CRectTracker::hitNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tracker.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    tracker.m_nHandleSize = 0;  // not selected: the body alone
    EXPECT_EQ(tracker.HitTest(150, 130), CRectTracker::hitMiddle);
    EXPECT_EQ(tracker.HitTest(100, 100), CRectTracker::hitMiddle);
    EXPECT_EQ(tracker.HitTest(98, 98), CRectTracker::hitNothing);
}

TEST(RectTracker, AFixedSizeControlHasNoHandlesAndSmallOnesNoEdgeHandles)
{
    CRectTracker fixed({0, 0, 50, 50}, CRectTracker::hatchedBorder);
    fixed.m_nHandleSize = 6;
    EXPECT_EQ(fixed.GetHandleMask(), 0u);
    EXPECT_EQ(fixed.HitTest(0, 0), CRectTracker::hitMiddle);

    CRectTracker small({0, 0, 20, 40}, 21);
    small.m_nHandleSize = 6;
    EXPECT_EQ(small.GetHandleMask(), 0x0Fu | 0xA0u);  // too narrow for top and bottom
}

}  // namespace
