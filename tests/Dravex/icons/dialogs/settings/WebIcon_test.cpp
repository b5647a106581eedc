// The web icon: a new icon and its kind, its record (the tail's strings,
// the header bytes, malformed tails refused), the page file name rules, the
// image slots, finding and reading page files (beside the net or in the net
// cache), a net with a web icon saved and opened as a .nt2 file (its pages
// not found told once and kept named), a web icon pasted with its page or
// without one, a page written as it is where no design window holds it,
// and its picture.

#include "AllIconKinds.h"
#include "WebIcon.h"

#include "DeepFolder.h"
#include "IconDialogTestSupport.h"
#include "IconNetTestSupport.h"
#include "LoggerTextCases.h"
#include "StoredRecordBuilder.h"

#include "GlobalIcon.h"
#include "IconKindRegistry.h"
#include "IconNumberAllocator.h"
#include "LedPage.h"
#include "NetClipboard.h"
#include "NetFile.h"
#include "PageFile.h"
#include "PictureBitmaps.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "WebFileLedger.h"
#include "WebIconDialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using recordtest::Bytes;
using recordtest::Join;
using recordtest::StoredRecord;

Bytes WebText(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

StoredRecord WebRecord(const Bytes& tail, std::uint8_t byte71 = 0)
{
    return {.id = 7, .typeWord = 69, .x = 40, .y = 60, .name = "Web7", .kindHeader = {0, byte71, 0, 0},
            .tail = tail};
}

std::unique_ptr<CDravexIcon> WebRead(const Bytes& record)
{
    return AllIconKinds().ReadIcon(record);
}

CWebIcon* AsWeb(const std::unique_ptr<CDravexIcon>& icon)
{
    return dynamic_cast<CWebIcon*>(icon.get());
}

// The icon's whole record as the net file holds it.
Bytes Written(CWebIcon& icon)
{
    Bytes buffer(4096, 0xEE);
    const int length = icon.ExchangeRecord(false, buffer, true);
    buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return buffer;
}

// The icon read from a record, as the net file's reader makes it.
std::unique_ptr<CWebIcon> ReadWeb(const Bytes& record)
{
    std::unique_ptr<CDravexIcon> icon = WebRead(record);
    if (!AsWeb(icon))
        return nullptr;
    return std::unique_ptr<CWebIcon>(static_cast<CWebIcon*>(icon.release()));
}

// ---------------------------------------------------------------------------
// A new icon and its kind

TEST(WebIconKind, ThePaletteEntryPlacesANewIconNamedWithItsId)
{
    nettest::IconNet net{AllIconKinds()};
    CIconNumberAllocator::UpdateIconNumberMax(std::vector<std::uint16_t>{6});
    const IconKind* kind = AllIconKinds().FindByPaletteType(10038);
    ASSERT_TRUE(kind && kind->place);
    EXPECT_EQ(kind, AllIconKinds().FindByRecordType(69));
    std::unique_ptr<CDravexIcon> placed = kind->place(100, 40);
    auto* web = AsWeb(placed);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetId(), 7);
    EXPECT_EQ(web->GetName().Bytes(), "Web7");
    EXPECT_EQ(std::string(web->GetRecord().name.data()), "Web7");
    EXPECT_EQ(web->GetRecord().length, 74);
    EXPECT_EQ(web->GetRecordType(), 69);
    EXPECT_EQ(web->GetPaletteTypeId(), 10038);
    EXPECT_EQ(web->GetDisplayTypeId(), 10038);
    EXPECT_EQ(web->GetPosition().TopLeft(), (CPoint{100, 40}));
    EXPECT_EQ(web->GetDataInputCount() + web->GetSelectInputCount() + web->GetOutputCount(), 0);
    EXPECT_FALSE(web->GetTriggerInput().IsVisible());
    EXPECT_FALSE(web->GetEnableInput().IsVisible());
    EXPECT_EQ(web->GetPageFileName(), "");
    EXPECT_EQ(web->GetImageCount(), 0);

    // Never reported as unconnected, alone in its net.
    CWebIcon& listed = net.Adopt(std::unique_ptr<CWebIcon>(static_cast<CWebIcon*>(placed.release())));
    bool whollyUnconnected = true;
    EXPECT_EQ(listed.CheckConnections(whollyUnconnected), 0);
    EXPECT_FALSE(whollyUnconnected);
    EXPECT_TRUE(net.Doc().CheckIconConnections(listed));
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty());
}

// ---------------------------------------------------------------------------
// The record

struct WebTailRow {
    const char* label;
    std::string pageText;
    std::string pageFile;
    std::string background;
    Bytes tail;  // as written, the pad byte included
};

class WebIconTail : public testing::TestWithParam<WebTailRow> {};

TEST_P(WebIconTail, IsWrittenAsTheStoredFormLaysItOutAndReadBack)
{
    const WebTailRow& row = GetParam();
    CIconNumberAllocator::UpdateIconNumberMax(std::vector<std::uint16_t>{6});
    CWebIcon icon(40, 60);
    icon.SetPageText(row.pageText);
    icon.SetPageFileName(row.pageFile);
    icon.SetPagePath(row.background);

    // The tail alone answers its length rounded up to even.
    Bytes tail(row.tail.size() + 8, 0xEE);
    RecordIo writer = RecordIo::Writer(tail);
    EXPECT_EQ(icon.ExchangeTail(writer), static_cast<int>(row.tail.size()));
    const std::size_t unpadded = writer.Position();
    EXPECT_EQ(unpadded + unpadded % 2, row.tail.size()) << "the icon base writes the pad byte";
    EXPECT_EQ(Bytes(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(unpadded)),
              Bytes(row.tail.begin(), row.tail.begin() + static_cast<std::ptrdiff_t>(unpadded)));
    RecordIo reader = RecordIo::Reader(row.tail);
    CWebIcon readBack;
    EXPECT_EQ(readBack.ExchangeTail(reader), static_cast<int>(row.tail.size()));

    // The whole record, byte for byte.
    const Bytes expected = recordtest::Build(WebRecord(row.tail));
    const Bytes record = Written(icon);
    EXPECT_EQ(record, expected);

    // WebRead back it names the same files; given its page text again it
    // writes the same bytes.
    std::unique_ptr<CWebIcon> read = ReadWeb(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetRecord().length, record.size());
    EXPECT_EQ(read->GetPageText(), "") << "the page travels beside the record";
    if (!row.pageText.empty()) {
        EXPECT_EQ(read->GetPageFileName(), icon.GetPageFileName());
        EXPECT_EQ(read->GetPagePath(), row.background);
    }
    read->SetPageText(row.pageText);
    EXPECT_EQ(Written(*read), record);
}

const std::string k519(519, 'b');

INSTANTIATE_TEST_SUITE_P(
    Rows, WebIconTail,
    testing::Values(
        WebTailRow{"NoPageTextNamesNothing", "", "/nets/room/page.xml", "/nets/room/back.png", {0, 0, 0, 0}},
        WebTailRow{"NothingAtAll", "", "", "", {0, 0, 0, 0}},
        WebTailRow{"PageTextNamesBothFilesAndAPadFollows", "<page/>", "/n/a.xml", "/n/b.png",
                Join({WebText("/n/a.xml"), WebText("/n/b.png"), {0}, {0}})},
        WebTailRow{"PageTextNamesBothFilesWithoutAPad", "<page/>", "/n/ab.xml", "/n/b.png",
                Join({WebText("/n/ab.xml"), WebText("/n/b.png"), {0}})},
        WebTailRow{"PageTextWithoutBackground", "<page/>", "/n/ab.xml", "", Join({WebText("/n/ab.xml"), {0, 0}})},
        WebTailRow{"LongestNamesTheRecordHolds", "<page/>", "/" + std::string(514, 'a') + ".xml", "/" + k519.substr(1),
                Join({WebText("/" + std::string(514, 'a') + ".xml"), WebText("/" + k519.substr(1)), {0}, {0}})}),
    [](const testing::TestParamInfo<WebTailRow>& info) { return std::string(info.param.label); });

TEST(WebIconRecord, Byte71IsCarriedAndTheOtherHeaderBytesWrittenZero)
{
    Bytes stored = recordtest::Build(WebRecord({0, 0, 0}, 0x5A));
    stored[70] = 0x11;
    stored[72] = 0x12;
    stored[73] = 0x34;
    std::unique_ptr<CWebIcon> icon = ReadWeb(stored);
    ASSERT_TRUE(icon);
    const Bytes written = Written(*icon);
    ASSERT_EQ(written.size(), 78u);
    EXPECT_EQ(Bytes(written.begin() + 70, written.begin() + 74), (Bytes{0, 0x5A, 0, 0}));

    // Through a header conversion of its own too: 74 answered either way.
    Bytes header(4, 0xEE);
    RecordIo writer = RecordIo::Writer(header);
    EXPECT_EQ(icon->ConvertRecordHeader(writer), 74);
    EXPECT_EQ(header, (Bytes{0, 0x5A, 0, 0}));
}

struct NamelessRow {
    const char* label;
    std::string pageFile;
    std::string background;
    std::string expectedPageFile;
    std::string expectedBackground;
};

class WebIconStoredNames : public testing::TestWithParam<NamelessRow> {};

TEST_P(WebIconStoredNames, ANameWithoutAFileNamePartIsTakenAsEmpty)
{
    const NamelessRow& row = GetParam();
    std::unique_ptr<CWebIcon> icon =
        ReadWeb(recordtest::Build(WebRecord(Join({WebText(row.pageFile), WebText(row.background), {0}}))));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetPageFileName(), row.expectedPageFile);
    EXPECT_EQ(icon->GetPagePath(), row.expectedBackground);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebIconStoredNames,
    testing::Values(NamelessRow{"Folders", "/home/user/pages/", "/home/user/pics/", "Web7.xml", ""},
                    NamelessRow{"WindowsFolders", "C:\\pages\\", "C:", "Web7.xml", ""},
                    NamelessRow{"ExtensionOnly", ".xml", ".png", "Web7.xml", ""},
                    NamelessRow{"Empty", "", "", "Web7.xml", ""},
                    NamelessRow{"ControlCharactersOnly", "/pages/\x01\x02", "\x7F", "Web7.xml", ""},
                    NamelessRow{"Named", "/home/user/pages/boiler", "C:\\pics\\back.png", "/home/user/pages/boiler.xml",
                                "C:\\pics\\back.png"},
                    // An older program's names in the Windows code page, read as meant.
                    NamelessRow{"InTheWindowsCodePage", "/home/j\xFCrgen/K\xFC" "che", "/home/j\xFCrgen/\x80.png",
                                "/home/j\xC3\xBCrgen/K\xC3\xBC" "che.xml", "/home/j\xC3\xBCrgen/\xE2\x82\xAC.png"},
                    NamelessRow{"InUtf8", "/home/j\xC3\xBCrgen/K\xC3\xBC" "che.xml", "",
                                "/home/j\xC3\xBCrgen/K\xC3\xBC" "che.xml", ""}),
    [](const testing::TestParamInfo<NamelessRow>& info) { return std::string(info.param.label); });

// A path longer than the record holds (519 bytes) is written as its file
// name alone, never cut inside it or a character; the icon keeps it whole.
struct LongNameRow {
    const char* label;
    std::size_t pageFileBytes;
    std::size_t backgroundBytes;
    bool pageFileWhole;  // the record holds the whole path, else its file name alone
    bool backgroundWhole;
};

// A path of exactly bytes bytes ending in "/<name>", in folders whose names
// a cut by bytes would end inside a character.
std::string PathOfBytes(std::size_t bytes, const std::string& name)
{
    return DeepFolder("", bytes - name.size() - 1) + "/" + name;
}

class WebIconLongNames : public testing::TestWithParam<LongNameRow> {};

TEST_P(WebIconLongNames, AreWrittenByTheirFileNameAndKeptWhole)
{
    const LongNameRow& row = GetParam();
    const std::string pageFile = PathOfBytes(row.pageFileBytes, "Lobby.xml");
    const std::string background = PathOfBytes(row.backgroundBytes, "Logo.png");
    ASSERT_EQ(pageFile.size(), row.pageFileBytes);
    ASSERT_EQ(background.size(), row.backgroundBytes);
    CIconNumberAllocator::UpdateIconNumberMax(std::vector<std::uint16_t>{6});
    CWebIcon icon(40, 60);
    icon.SetPageText("<page/>");
    icon.SetPageFileName(pageFile);
    icon.SetPagePath(background);
    EXPECT_EQ(icon.GetPageFileName(), pageFile);
    EXPECT_EQ(icon.GetPagePath(), background);

    const std::string storedPageFile = row.pageFileWhole ? pageFile : "Lobby.xml";
    const std::string storedBackground = row.backgroundWhole ? background : "Logo.png";
    Bytes tail = Join({WebText(storedPageFile), WebText(storedBackground), {0}});
    if (tail.size() % 2 != 0)
        tail.push_back(0);
    EXPECT_EQ(Written(icon), recordtest::Build(WebRecord(tail)));
    EXPECT_EQ(icon.GetPageFileName(), pageFile) << "the icon keeps its path whole";
}

INSTANTIATE_TEST_SUITE_P(Rows, WebIconLongNames,
                         testing::Values(LongNameRow{"AtTheBound", 519, 519, true, true},
                                         LongNameRow{"OnePast", 520, 520, false, false},
                                         LongNameRow{"TwoPast", 521, 521, false, false},
                                         LongNameRow{"Bytes600", 600, 600, false, false},
                                         LongNameRow{"Bytes4000", 4000, 4000, false, false},
                                         LongNameRow{"PageOnly", 2000, 10, false, true},
                                         LongNameRow{"BackgroundOnly", 10, 2000, true, false}),
                         [](const testing::TestParamInfo<LongNameRow>& info) { return std::string(info.param.label); });

TEST(WebIconRecord, APageTextInARecordIsTaken)
{
    const std::string page(3000, 'p');
    const Bytes stored = recordtest::Build(WebRecord(Join({WebText("/n/a.xml"), WebText(""), WebText(page)})));
    std::unique_ptr<CWebIcon> icon = ReadWeb(stored);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetPageText(), page);
    EXPECT_EQ(icon->GetPageFileName(), "/n/a.xml");

    // Written back, the page leaves the record (it goes to its page file
    // when the net is saved): the files are named and the page text is
    // empty. WebRead again, the icon names its page file but holds no page
    // until the file is loaded.
    const Bytes named = recordtest::Build(WebRecord(Join({WebText("/n/a.xml"), WebText(""), {0}})));
    EXPECT_EQ(Written(*icon), named);
    std::unique_ptr<CWebIcon> again = ReadWeb(named);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetPageText(), "");
    EXPECT_EQ(again->GetPageFileName(), "/n/a.xml");
}

struct MalformedRow {
    const char* label;
    Bytes tail;
};

class WebIconMalformedTail : public testing::TestWithParam<MalformedRow> {};

TEST_P(WebIconMalformedTail, MakesNoIcon)
{
    const Bytes stored = recordtest::Build(WebRecord(GetParam().tail));
    // Exactly the record: a read past it is caught by the sanitizer.
    EXPECT_FALSE(WebRead(stored));
    CWebIcon icon;
    const Bytes tail(stored.begin() + 74, stored.end());
    RecordIo reader = RecordIo::Reader(tail);
    icon.ExchangeTail(reader);
    EXPECT_TRUE(reader.Failed());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebIconMalformedTail,
    testing::Values(MalformedRow{"NoTail", {}},
                    MalformedRow{"OneString", {0}},
                    MalformedRow{"PageTextUnterminated", Join({WebText("a.xml"), WebText("b.png"), {'<', 'p', '>', 'x'}})},
                    MalformedRow{"NamesUnterminated", {'a', '.', 'x', 'm', 'l'}},
                    MalformedRow{"PageFileNameOf520Characters", Join({WebText(std::string(520, 'a')), {0, 0}})},
                    MalformedRow{"BackgroundPathOf520Characters",
                                 Join({WebText("a.xml"), WebText(std::string(520, 'b')), {0}})}),
    [](const testing::TestParamInfo<MalformedRow>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Page file name and background path

struct PageNameRow {
    const char* label;
    std::string given;
    std::string expected;
};

class WebIconPageFileName : public testing::TestWithParam<PageNameRow> {};

TEST_P(WebIconPageFileName, FollowsTheNamingRules)
{
    CIconNumberAllocator::UpdateIconNumberMax(std::vector<std::uint16_t>{2});
    CWebIcon icon(0, 0);
    ASSERT_EQ(icon.GetName().Bytes(), "Web3");
    icon.SetPageFileName(GetParam().given);
    EXPECT_EQ(icon.GetPageFileName(), GetParam().expected);
}

const std::string kLongFolder = "/" + std::string(600, 'f') + "/";

INSTANTIATE_TEST_SUITE_P(
    Rows, WebIconPageFileName,
    testing::Values(PageNameRow{"EmptyIsTheIconsName", "", "Web3.xml"},
                    PageNameRow{"NoExtensionGetsXml", "boiler", "boiler.xml"},
                    PageNameRow{"AnExtensionIsKept", "boiler.htm", "boiler.htm"},
                    PageNameRow{"ADotAnywhereInTheNameIsKept", "boiler.v2", "boiler.v2"},
                    PageNameRow{"ADotInAFolderIsNoExtension", "/home/u/.config/pages/boiler",
                                "/home/u/.config/pages/boiler.xml"},
                    PageNameRow{"AWindowsFolderWithADot", "C:\\My.Pages\\boiler", "C:\\My.Pages\\boiler.xml"},
                    PageNameRow{"AFullPathWithExtension", "/home/u/nets/room/Web3.xml", "/home/u/nets/room/Web3.xml"},
                    PageNameRow{"KeptWholePastWhatTheRecordHolds", kLongFolder + "page.xml", kLongFolder + "page.xml"},
                    PageNameRow{"XmlAddedToALongName", std::string(600, 'p'), std::string(600, 'p') + ".xml"},
                    PageNameRow{"EndsAtAZero", std::string("page\0.htm", 9), "page.xml"}),
    [](const testing::TestParamInfo<PageNameRow>& info) { return std::string(info.param.label); });

// Kept whole; a name without a folder longer than the record holds is
// written cut there in whole characters (no file has such a name).
TEST(WebIconPagePath, IsTheBackgroundPathKeptWholeAndWrittenWithoutSplittingACharacter)
{
    CIconNumberAllocator::UpdateIconNumberMax(std::vector<std::uint16_t>{6});
    CWebIcon icon(40, 60);
    icon.SetBackgroundPath("/pics/back.png");
    EXPECT_EQ(icon.GetPagePath(), "/pics/back.png");
    EXPECT_EQ(icon.GetBackgroundPath(), "/pics/back.png");

    std::string accented;
    for (int i = 0; i < 300; ++i)
        accented += "\xC3\xA9";  // é, two bytes
    icon.SetPagePath(accented);
    EXPECT_EQ(icon.GetPagePath(), accented);
    icon.SetPageText("<page/>");
    icon.SetPageFileName("/n/a.xml");
    Bytes tail = Join({WebText("/n/a.xml"), WebText(accented.substr(0, 518)), {0}});
    if (tail.size() % 2 != 0)
        tail.push_back(0);
    EXPECT_EQ(Written(icon), recordtest::Build(WebRecord(tail)));
    EXPECT_EQ(icon.GetPagePath(), accented);
    icon.SetPagePath("");
    EXPECT_EQ(icon.GetPagePath(), "");
}

TEST(WebIconPage, TextAndFlags)
{
    CWebIcon icon;
    icon.SetPageText("<page>1</page>");
    EXPECT_EQ(icon.GetPageText(), "<page>1</page>");
    EXPECT_EQ(icon.IsPageOpen(), 0);
    icon.SetPageOpen(1);
    EXPECT_EQ(icon.IsPageOpen(), 1);
    icon.SetReturnFromDesign(1);
    EXPECT_EQ(icon.GetReturnFromDesign(), 1);
}

// ---------------------------------------------------------------------------
// Image slots

TEST(WebIconImages, TwentyAreHeldAndTheTwentyFirstRefused)
{
    CWebIcon icon;
    for (int i = 0; i < 20; ++i) {
        icon.SetImageControlIndex(icon.GetImageCount(), 100 + i);
        ASSERT_EQ(icon.AddImage("/pics/p" + std::to_string(i) + ".png"), 1) << i;
    }
    EXPECT_EQ(icon.AddImage("/pics/p20.png"), 0);
    EXPECT_EQ(icon.GetImageCount(), 20);

    std::string path = "junk";
    std::string shortName = "junk";
    EXPECT_EQ(icon.GetImage(19, path, shortName), 1);
    EXPECT_EQ(path, "/pics/p19.png");
    EXPECT_EQ(shortName, "p19.png");
    EXPECT_EQ(icon.GetImageControlIndex(19), 119);
    for (const int i : {-1, 20, 21, 1000}) {
        path = shortName = "junk";
        EXPECT_EQ(icon.GetImage(i, path, shortName), 0) << i;
        EXPECT_EQ(path, "") << i;
        EXPECT_EQ(shortName, "") << i;
        EXPECT_EQ(icon.GetImageControlIndex(i), -1) << i;
    }

    icon.ClearImages();
    EXPECT_EQ(icon.GetImageCount(), 0);
    EXPECT_EQ(icon.GetImage(0, path, shortName), 0) << "beyond the count, whatever the slot held";
    EXPECT_EQ(icon.AddImage("/pics/again.png"), 1);
    EXPECT_EQ(icon.GetImage(0, path, shortName), 1);
    EXPECT_EQ(path, "/pics/again.png");
    EXPECT_EQ(icon.GetImage(1, path, shortName), 0);
}

struct ImageRow {
    const char* label;
    std::string path;
    int answer;
    std::string storedPath;
    std::string shortName;
};

class WebIconSetImage : public testing::TestWithParam<ImageRow> {};

TEST_P(WebIconSetImage, StoresThePathAndItsLoggerFileName)
{
    const ImageRow& row = GetParam();
    CWebIcon icon;
    ASSERT_EQ(icon.AddImage("/pics/before.png"), 1);
    EXPECT_EQ(icon.SetImage(0, row.path), row.answer);
    std::string path;
    std::string shortName;
    ASSERT_EQ(icon.GetImage(0, path, shortName), 1);
    EXPECT_EQ(path, row.answer ? row.storedPath : "/pics/before.png");
    EXPECT_EQ(shortName, row.answer ? row.shortName : "before.png");
    EXPECT_EQ(icon.GetImageCount(), 1) << "SetImage leaves the count";

    // A refused path does not grow the list either.
    if (!row.answer) {
        EXPECT_EQ(icon.AddImage(row.path), 0);
        EXPECT_EQ(icon.GetImageCount(), 1);
    }
}

const std::string kLongPictureFolder = "/" + std::string(300, 'd') + "/";

INSTANTIATE_TEST_SUITE_P(
    Rows, WebIconSetImage,
    testing::Values(
        ImageRow{"PlainPath", "/home/u/pics/tank.png", 1, "/home/u/pics/tank.png", "tank.png"},
        ImageRow{"WindowsPath", "C:\\pics\\tank.gif", 1, "C:\\pics\\tank.gif", "tank.gif"},
        ImageRow{"ShortNameCutTo32", "/pics/a_picture_name_longer_than_thirty_two.png", 1,
                 "/pics/a_picture_name_longer_than_thirty_two.png", "a_picture_name_longer_than_thirt"},
        // The logger's characters are counted, a byte each in its code page.
        ImageRow{"ShortNameOf31CharactersKeptWhole", "/pics/K\xC3\xBChlraum Nord \xC3\x9C" "bersicht S\xC3\xBC" "d.png", 1,
                 "/pics/K\xC3\xBChlraum Nord \xC3\x9C" "bersicht S\xC3\xBC" "d.png",
                 "K\xC3\xBChlraum Nord \xC3\x9C" "bersicht S\xC3\xBC" "d.png"},
        ImageRow{"ShortNameCutTo32Characters", "/pics/\xC3\x9C" "bersicht der K\xC3\xBChlr\xC3\xA4ume Nord S\xC3\xBC" "d.png", 1,
                 "/pics/\xC3\x9C" "bersicht der K\xC3\xBChlr\xC3\xA4ume Nord S\xC3\xBC" "d.png",
                 "\xC3\x9C" "bersicht der K\xC3\xBChlr\xC3\xA4ume Nord S\xC3\xBC" "d"},
        ImageRow{"ALongPathKeptWhole", kLongPictureFolder + "tank.png", 1, kLongPictureFolder + "tank.png", "tank.png"},
        ImageRow{"NoFileNamePart", "/home/u/pics/", 0, "", ""},
        ImageRow{"DriveOnly", "C:", 0, "", ""},
        ImageRow{"ExtensionOnly", "/pics/.png", 0, "", ""},
        ImageRow{"Empty", "", 0, "", ""}),
    [](const testing::TestParamInfo<ImageRow>& info) { return std::string(info.param.label); });

TEST(WebIconImages, SetImageOutsideTheSlotsIsRefused)
{
    CWebIcon icon;
    EXPECT_EQ(icon.SetImage(-1, "/pics/a.png"), 0);
    EXPECT_EQ(icon.SetImage(20, "/pics/a.png"), 0);
    // A slot past the count is filled, but not listed until the count reaches it.
    EXPECT_EQ(icon.SetImage(19, "/pics/a.png"), 1);
    EXPECT_EQ(icon.GetImageCount(), 0);
    icon.SetImageControlIndex(20, 5);
    icon.SetImageControlIndex(-1, 5);
    EXPECT_EQ(icon.GetImageControlIndex(0), 0);
}

// ---------------------------------------------------------------------------
// Page files

class WebIconPageFiles : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        std::filesystem::create_directories(m_root + "/nets/room");
    }
    std::string Net(const std::string& name) const { return m_root + "/nets/room/" + name; }
    std::string Cache(const std::string& name) const { return temp() + "NetCache/" + name; }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

std::string WebIconReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A page file of more than two reading pieces, with bytes a text reading
// would change, that tells where it was written.
std::string PageBytes(const std::string& path)
{
    std::string page = "<?xml version=\"1.0\"?>\r\n<WebtallyPage>\r\n<PageSetup>\r\n<PageName>" + path;
    page += std::string(5000, 'w');
    page += "\x1A\xFF</PageName>\r\n</PageSetup>\r\n</WebtallyPage>\r\n";
    AppendChecksum(page);
    return page;
}

// Names below the net's folder; "<cache>/" names the net cache; "=" a
// path taken literally.
struct FindRow {
    const char* label;
    std::string given;
    std::vector<std::string> files;
    bool found;
    std::string foundPath;  // empty: as given
};

class WebIconFindPageFile : public WebIconPageFiles, public testing::WithParamInterface<FindRow> {
protected:
    std::string Resolve(const std::string& name) const
    {
        const std::string cache = "<cache>/";
        if (name.rfind(cache, 0) == 0)
            return Cache(name.substr(cache.size()));
        return name.rfind('=', 0) == 0 ? name.substr(1) : Net(name);
    }
};

const std::string k50Name = std::string(46, 'n') + ".xml";  // 50 characters
const std::string k50Cut = std::string(40, 'n') + ".xml";   // the 44 the logger keeps
const std::string k44Characters = "\xE2\x82\xAC" + std::string(39, 'n') + ".xml";  // 46 bytes

TEST_P(WebIconFindPageFile, LooksBesideTheNetThenInTheNetCache)
{
    const FindRow& row = GetParam();
    for (const std::string& file : row.files)
        Write(Resolve(file), PageBytes(Resolve(file)));
    CWebIcon icon;
    const std::string given = Resolve(row.given);
    const std::string expected = row.foundPath.empty() ? given : Resolve(row.foundPath);
    std::string path = given;
    EXPECT_EQ(icon.FindPageFile(path), row.found);
    EXPECT_EQ(path, expected);

    // LoadPageFile reads what FindPageFile finds, whole and unchanged.
    icon.SetPageText("stale");
    icon.SetPageOpen(1);
    EXPECT_EQ(icon.LoadPageFile(given), row.found ? CWebIcon::PageFileRead::Read : CWebIcon::PageFileRead::Missing);
    EXPECT_EQ(icon.GetPageText(), row.found ? PageBytes(expected) : "");
    EXPECT_EQ(icon.IsPageOpen(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebIconFindPageFile,
    testing::Values(
        FindRow{"BesideTheNet", "a.xml", {"a.xml", "<cache>/a.xml"}, true, ""},
        FindRow{"InTheNetCache", "b.xml", {"<cache>/b.xml"}, true, "<cache>/b.xml"},
        FindRow{"Nowhere", "c.xml", {"<cache>/d.xml"}, false, ""},
        FindRow{"AShortenedNameOnlyFromTheCache", k50Name, {k50Name, "<cache>/" + k50Cut}, true,
                "<cache>/" + k50Cut},
        FindRow{"AShortenedNameNotInTheCache", k50Name, {k50Name}, false, ""},
        FindRow{"AFolderIsNoPage", "e.xml/", {"e.xml/inside"}, false, ""},
        FindRow{"AFolderNamedLikeThePage", "f.xml", {"f.xml/inside"}, false, ""},
        FindRow{"NoneInAnyCase", "=<NoNe>", {"<cache>/<NoNe>", "<cache>/<none>"}, false, ""},
        FindRow{"NoFileNamePart", "=/", {}, false, ""},
        // An older program named the page file in the Windows code page.
        FindRow{"AnOlderProgramsName", "K\xC3\xBC" "che.xml", {"K\xFC" "che.xml"}, true, "K\xFC" "che.xml"},
        FindRow{"TheNameAsShownFirst", "K\xC3\xBC" "che.xml", {"K\xFC" "che.xml", "K\xC3\xBC" "che.xml"}, true, ""},
        // 44 characters, as many as the logger keeps, in more bytes.
        FindRow{"ANameOf44Characters", k44Characters, {k44Characters}, true, ""}),
    [](const testing::TestParamInfo<FindRow>& info) { return std::string(info.param.label); });

// The files a record names, found where the net keeps its pages (the
// net's folder "room"): a file of their name there is the net's whatever
// folder the record names (a net copied with its folder names the
// original's); the record's path serves only where none lies there (a net
// moved without its folder). A page named and found nowhere is told at the
// opening with where it was looked for, and stays named through a save.
// Names below the net's folder; "@" names a path below the test's root, "="
// a path taken literally.
struct BesideNetRow {
    const char* label;
    std::string pageFile;    // as the record holds it ("@" and "=" as below)
    std::string background;  // likewise
    std::vector<std::string> files;
    std::string foundPage;
    std::string foundBackground;
    CWebIcon::PageFileRead load;  // what loading the found page gives
    std::string readFrom = {};    // the file that page is read from; empty: the one found
    // Of a page not found: where it was looked for, as the opening tells it.
    std::vector<std::string> lookedFor = {};
    // The page named once the net is saved and opened again; empty: the
    // one found (the icon's page beside the net for a page read).
    std::string savedPage = {};
};

class WebIconFilesBesideNet : public WebIconPageFiles, public testing::WithParamInterface<BesideNetRow> {
protected:
    std::string Literal(const std::string& name) const
    {
        if (name.rfind('@', 0) == 0)
            return m_root + name.substr(1);
        return name.rfind('=', 0) == 0 ? name.substr(1) : name;
    }
    std::string Resolve(const std::string& name) const
    {
        if (name.empty() || name.front() == '@' || name.front() == '=')
            return Literal(name);
        return Net(name);
    }
};

// 519 bytes, as a save that cut a path short left it: no file of that name.
const std::string kCutPath = "/gone/" + std::string(513, 'c');
// Its file name, ".xml" added: what a record keeps of the path past 519 bytes.
const std::string kCutName = std::string(513, 'c') + ".xml";
constexpr CWebIcon::PageFileRead kRead = CWebIcon::PageFileRead::Read;
constexpr CWebIcon::PageFileRead kMissing = CWebIcon::PageFileRead::Missing;
const std::string kOldPage = "@/nets/old/Lobby.xml";
const std::string kOldPicture = "@/nets/old/Logo.png";

// What the opening of a net says of its web icons' pages not found: each
// icon's name with the files looked for.
std::string PagesNotFound(const std::string& netPath,
                          const std::vector<std::pair<std::string, std::vector<std::string>>>& icons)
{
    std::string text = "The pages of these web icons of " + netPath + " were not found where they were looked for:";
    for (const auto& [name, lookedFor] : icons) {
        text += "\n" + name + ": ";
        for (std::size_t i = 0; i < lookedFor.size(); ++i)
            text += (i == 0 ? "" : ", ") + lookedFor[i];
    }
    return text + "\nEach icon keeps naming its page, and saving the net keeps the names as they are; the net shows "
                  "a page again once it is opened with the page there.";
}

TEST_P(WebIconFilesBesideNet, AreFoundThereByName)
{
    const BesideNetRow& row = GetParam();
    FakeMainWindow notices;
    for (const std::string& file : row.files)
        Write(Resolve(file), PageBytes(Resolve(file)));
    const Bytes record = recordtest::Build(
        WebRecord(Join({WebText(Literal(row.pageFile)), WebText(Literal(row.background)), {0}})));
    std::unique_ptr<CWebIcon> icon = ReadWeb(record);
    ASSERT_TRUE(icon);
    // The files the net's ledger gives the record of a lone icon, as read.
    WebFileLedger ledger(Net(""), {{icon.get(), icon->RecordNamesPage() ? icon->GetPageFileName() : std::string(),
                                    icon->GetPagePath()}});
    const WebFileLedger::Opening opening = ledger.Open(0);
    EXPECT_EQ(opening.files.page, Resolve(row.foundPage));
    EXPECT_EQ(opening.files.background, Resolve(row.foundBackground));
    EXPECT_EQ(icon->OpenPage(opening.files), row.load);
    EXPECT_EQ(icon->GetPageFileName(), Resolve(row.foundPage));
    EXPECT_EQ(icon->GetPagePath(), Resolve(row.foundBackground));
    const std::string page =
        row.load == kRead ? PageBytes(Resolve(row.readFrom.empty() ? row.foundPage : row.readFrom)) : "";
    EXPECT_EQ(icon->GetPageText(), page);

    // The net of that record, opened, has the same files and page; saved,
    // it keeps the page beside it under its icon's name, and every other
    // file stays as it was.
    const std::string netPath = m_root + "/nets/room.nt2";
    const Bytes netFile = BuildNetFile({record});
    Write(netPath, std::string(netFile.begin(), netFile.end()));
    nettest::IconNet net{AllIconKinds()};
    std::string path = netPath;
    ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
    auto* opened = dynamic_cast<CWebIcon*>(net.Doc().GetObjects()[0].get());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetPageFileName(), Resolve(row.foundPage));
    EXPECT_EQ(opened->GetPagePath(), Resolve(row.foundBackground));
    EXPECT_EQ(opened->GetPageText(), page);
    std::vector<std::string> lookedFor;
    for (const std::string& file : row.lookedFor)
        lookedFor.push_back(Resolve(file));
    EXPECT_EQ(notices.noticeTexts(), row.load == kRead ? std::vector<std::string>{}
                                                       : std::vector{PagesNotFound(netPath, {{"Web7", lookedFor}})});
    ASSERT_TRUE(net.Doc().SaveNet(true, netPath));
    if (row.load == kRead) {
        EXPECT_EQ(opened->GetPageFileName(), Net("Web7.xml"));
        EXPECT_EQ(WebIconReadFile(Net("Web7.xml")), page);
    }
    for (const std::string& file : row.files)
        EXPECT_EQ(WebIconReadFile(Resolve(file)), PageBytes(Resolve(file))) << file;
    EXPECT_TRUE(notices.noticeTexts().empty());

    // Opened again, it names what it named, a page not found included.
    nettest::IconNet again{AllIconKinds()};
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    auto* reopened = dynamic_cast<CWebIcon*>(again.Doc().GetObjects()[0].get());
    ASSERT_NE(reopened, nullptr);
    const std::string savedPage =
        row.load == kRead ? "Web7.xml" : row.savedPage.empty() ? row.foundPage : row.savedPage;
    EXPECT_EQ(reopened->GetPageFileName(), Resolve(savedPage));
    EXPECT_EQ(reopened->GetPagePath(), Resolve(row.foundBackground));
    EXPECT_EQ(reopened->GetPageText(), page);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebIconFilesBesideNet,
    testing::Values(
        BesideNetRow{"ByTheirNamesAlone", "Lobby.xml", "Logo.png", {"Lobby.xml"}, "Lobby.xml", "Logo.png", kRead},
        BesideNetRow{"WhereTheSaveKeepsThemBeforeTheyAreThere", "Lobby.xml", "Logo.png", {}, "Lobby.xml",
                     "Logo.png", kMissing, "", {"Lobby.xml", "Web7.xml"}},
        BesideNetRow{"APathCutShortUnderTheIconsPageName", kCutPath, "", {"Web7.xml"}, "Web7.xml", "", kRead},
        // Saved, the path is too long for the record: its file name is kept.
        BesideNetRow{"APathCutShortNowhereStaysAsItWas", kCutPath, "", {}, "=" + kCutPath + ".xml", "", kMissing,
                     "", {kCutName, "Web7.xml", "=" + kCutPath + ".xml"}, kCutName},
        // A net moved without its folder.
        BesideNetRow{"OnlyWhereTheRecordNamesThem", kOldPage, kOldPicture, {kOldPage, kOldPicture}, kOldPage,
                     kOldPicture, kRead},
        // A net copied with its folder.
        BesideNetRow{"BesideTheNetAndWhereTheRecordNamesThem", kOldPage, kOldPicture,
                     {kOldPage, kOldPicture, "Lobby.xml", "Logo.png"}, "Lobby.xml", "Logo.png", kRead},
        BesideNetRow{"OnlyBesideTheNet", kOldPage, kOldPicture, {"Lobby.xml", "Logo.png"}, "Lobby.xml", "Logo.png",
                     kRead},
        BesideNetRow{"NeitherBesideTheNetNorWhereTheRecordNamesThem", kOldPage, kOldPicture, {}, kOldPage,
                     kOldPicture, kMissing, "", {"Lobby.xml", "Web7.xml", kOldPage}},
        BesideNetRow{"BesideTheNetUnderTheIconsPageName", kOldPage, "", {kOldPage, "Web7.xml"}, "Web7.xml", "",
                     kRead},
        BesideNetRow{"BesideTheNetUnderAnOlderProgramsName", "@/nets/old/K\xC3\xBC" "che.xml", "",
                     {"@/nets/old/K\xC3\xBC" "che.xml", "K\xFC" "che.xml"}, "K\xC3\xBC" "che.xml", "", kRead,
                     "K\xFC" "che.xml"},
        BesideNetRow{"AFolderBesideTheNetIsNoPage", kOldPage, "", {kOldPage, "Lobby.xml/inside"}, kOldPage, "",
                     kRead}),
    [](const testing::TestParamInfo<BesideNetRow>& info) { return std::string(info.param.label); });

TEST_F(WebIconPageFiles, LoadingNothingEmptiesThePage)
{
    CWebIcon icon;
    icon.SetPageText("stale");
    icon.SetPageOpen(1);
    icon.LoadPageFile("");
    EXPECT_EQ(icon.GetPageText(), "");
    EXPECT_EQ(icon.IsPageOpen(), 0);

    // The path is opened as it is found, whatever its case.
    Write(Net("Mixed.XML"), PageBytes("mixed"));
    EXPECT_EQ(icon.LoadPageFile(Net("Mixed.XML")), CWebIcon::PageFileRead::Read);
    EXPECT_EQ(icon.GetPageText(), PageBytes("mixed"));
    EXPECT_EQ(icon.LoadPageFile(Net("mixed.xml")), CWebIcon::PageFileRead::Missing);
    EXPECT_EQ(icon.GetPageText(), "");
}

// A page file that fails the page file's check is not taken: the user is
// told which page it is, and the icon keeps the page it had, which the
// design window can load and the net can save.
TEST_F(WebIconPageFiles, ACorruptPageFileIsToldByNameAndTheIconKeepsItsPage)
{
    FakeMainWindow notices;
    const std::string good = PageBytes("good");
    std::string changed = good;
    changed[100] ^= 0x01;
    std::string wrongRoot = PageBytes("root");
    wrongRoot = wrongRoot.substr(0, wrongRoot.size() - kPageChecksumLength);
    wrongRoot.replace(wrongRoot.find("WebtallyPage"), 12, "WebTallyPage");
    wrongRoot.replace(wrongRoot.rfind("WebtallyPage"), 12, "WebTallyPage");
    AppendChecksum(wrongRoot);
    const std::string crowded = pagetests::LedPageFile(kMaxPageControls + 1);
    const std::string corrupted = " of Boiler appears to be corrupted. The icon keeps the page it had.";
    const struct {
        const char* label;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"a changed byte", changed, corrupted},
        {"no trailer", good.substr(0, good.size() - kPageChecksumLength), corrupted},
        {"a short file", "<Checksum>", corrupted},
        {"another root", wrongRoot, corrupted},
        {"more controls than a page may hold", crowded,
         " of Boiler holds more than 1000 controls, the most a page may hold. The icon keeps the page it had."},
    };
    for (const auto& c : cases) {
        CWebIcon icon;
        icon.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
        icon.SetPageText(good);
        icon.SetPageOpen(1);
        Write(Net("Bad.xml"), c.bytes);
        EXPECT_EQ(icon.LoadPageFile(Net("Bad.xml")), CWebIcon::PageFileRead::Refused) << c.label;
        EXPECT_EQ(icon.GetPageText(), good) << c.label;
        EXPECT_EQ(icon.IsPageOpen(), 1) << c.label;
        EXPECT_EQ(notices.noticeTexts(), std::vector<std::string>{"The page file " + Net("Bad.xml") + c.why})
            << c.label;
    }

    // A net whose page file is corrupt opens, says so, and saves.
    const std::string netPath = m_root + "/nets/room.nt2";
    {
        nettest::IconNet net{AllIconKinds()};
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& web = net.Add<CWebIcon>(80, 40);
        web.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
        web.SetPageText(good);
        ASSERT_TRUE(net.Doc().SaveNet(true, netPath));
    }
    const std::string page = m_root + "/nets/room/Boiler.xml";
    ASSERT_EQ(WebIconReadFile(page), good);
    Write(page, changed);
    notices.noticeTexts();
    nettest::IconNet opened{AllIconKinds()};
    std::string path = netPath;
    ASSERT_TRUE(opened.Doc().OpenNet(false, true, path));
    EXPECT_EQ(notices.noticeTexts(), std::vector<std::string>{"The page file " + page +
                                                               " of Boiler appears to be corrupted. The icon keeps "
                                                               "the page it had."});
    auto* web = dynamic_cast<CWebIcon*>(opened.Doc().GetObjects()[1].get());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetPageText(), "");
    EXPECT_EQ(web->GetPageFileName(), page);
    EXPECT_TRUE(opened.Doc().SaveNet(true, netPath));
    EXPECT_TRUE(notices.noticeTexts().empty());
    EXPECT_EQ(WebIconReadFile(page), changed) << "the damaged page is left for the user to see";
}

TEST_F(WebIconPageFiles, WithoutATemporaryFolderOnlyThePathItselfIsTried)
{
    Write(Cache("g.xml"), "cached");
    setenv("DRAVEX_TEMP_DIR", "relative/tmp", 1);
    CWebIcon icon;
    std::string path = Net("g.xml");
    EXPECT_FALSE(icon.FindPageFile(path));
    EXPECT_EQ(path, Net("g.xml"));
}

// ---------------------------------------------------------------------------
// A net with a web icon in a .nt2 file

TEST_F(WebIconPageFiles, ANetWithAWebIconIsSavedAndOpenedWithItsPageNames)
{
    FakeMainWindow notices;
    const std::string netPath = m_root + "/nets/room.nt2";
    Write(Net("Web2.xml"), PageBytes("web"));
    Bytes saved;
    {
        nettest::IconNet net{AllIconKinds()};
        CIconNumberAllocator::UpdateIconNumberMax({});
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& web = net.Add<CWebIcon>(80, 40);
        ASSERT_EQ(web.GetName().Bytes(), "Web2");
        web.SetPageFileName(Net("Web2"));
        web.SetPagePath(Net("back.png"));
        web.LoadPageFile(web.GetPageFileName());
        ASSERT_EQ(web.GetPageText(), PageBytes("web"));
        // The net's own file: its page folder holds the page.
        net.Doc().setPathName(QString::fromStdString(netPath));
        ASSERT_TRUE(net.Doc().SaveNet(true, netPath));
        std::ifstream in(netPath, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(saved, contents, error)) << error;
    ASSERT_EQ(contents.records.size(), 2u);
    const Bytes expected = recordtest::Build({.id = 2, .typeWord = 69, .x = 80, .y = 40, .name = "Web2",
                                              .kindHeader = {0, 0, 0, 0},
                                              .tail = Join({WebText(Net("Web2.xml")), WebText(Net("back.png")), {0}})});
    EXPECT_EQ(Bytes(contents.records[1].begin(), contents.records[1].end()), expected);

    nettest::IconNet opened{AllIconKinds()};
    std::string path = netPath;
    ASSERT_TRUE(opened.Doc().OpenNet(false, true, path));
    ASSERT_EQ(opened.Doc().GetObjectCount(), 2);
    auto* web = dynamic_cast<CWebIcon*>(opened.Doc().GetObjects()[1].get());
    ASSERT_NE(web, nullptr) << "the factory makes a web icon for record type 69";
    EXPECT_EQ(web->GetName().Bytes(), "Web2");
    EXPECT_EQ(web->GetPageFileName(), Net("Web2.xml"));
    EXPECT_EQ(web->GetPagePath(), Net("back.png"));
    EXPECT_EQ(web->GetPosition().TopLeft(), (CPoint{80, 40}));
    EXPECT_TRUE(notices.noticeTexts().empty());

    // With its page read again, the net saves to the same bytes.
    web->LoadPageFile(web->GetPageFileName());
    ASSERT_TRUE(opened.Doc().SaveNet(true, netPath));
    std::ifstream in(netPath, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), saved);
}

// A web icon's record as a net file of the test holds it, naming page and
// background (both as given).
Bytes WebIconRecord(std::uint16_t id, const std::string& name, const std::string& page, const std::string& background)
{
    Bytes tail = Join({WebText(page), WebText(background), {0}});
    if (tail.size() % 2 != 0)
        tail.push_back(0);
    return recordtest::Build({.id = id, .typeWord = 69, .x = 80, .y = static_cast<std::int16_t>(40 * id),
                              .name = name, .kindHeader = {0, 0, 0, 0}, .tail = tail});
}

std::vector<CWebIcon*> WebIconsOf(CNetDoc& net)
{
    std::vector<CWebIcon*> icons;
    for (const auto& object : net.GetObjects())
        if (auto* web = dynamic_cast<CWebIcon*>(object.get()))
            icons.push_back(web);
    return icons;
}

// The files the icon's dialog shows: its page's, then its background's.
std::pair<std::string, std::string> DialogFiles(CWebIcon& icon)
{
    std::pair<std::string, std::string> shown{"(no dialog)", "(no dialog)"};
    icondialogtest::DoubleClickAnswering(icon, CIconDialog::IDC_CANCEL, [&shown](QWidget& dialog) {
        shown = {dialogtest::Control<QLineEdit>(dialog, CWebIconDialog::IDC_LAYOUT_FILE)->text().toStdString(),
                 dialogtest::Control<QLineEdit>(dialog, CWebIconDialog::IDC_BACKGROUND_FILE)->text().toStdString()};
    });
    return shown;
}

// A net opened while some of its pages are not where they are looked for
// (a net copied alone, a share not mounted, a page folder renamed) tells
// them in one box, each icon with where its page was looked for, and saves
// them named as they were: byte for byte. The logger's records name none.
// The net was saved where it lies (its records name pages beside it): a
// page named elsewhere is looked for there alone.
TEST_F(WebIconPageFiles, ANetOpenedWithoutSomeOfItsPagesTellsThemInOneBoxAndSavesThemNamed)
{
    FakeMainWindow notices;
    const std::string away = m_root + "/nets/kopie3/kessel/";
    Write(Net("Hall.xml"), PageBytes("hall"));
    const std::vector<Bytes> records = {
        WebIconRecord(1, "Web9", away + "Web9.xml", away + "bg.png"),
        WebIconRecord(2, "Lobby", Net("Lobby.xml"), ""),
        WebIconRecord(3, "Hall", Net("Hall.xml"), ""),
        WebIconRecord(4, "Web6", "", ""),  // never designed
    };
    const Bytes file = BuildNetFile(records);
    const std::string netPath = m_root + "/nets/room.nt2";
    Write(netPath, std::string(file.begin(), file.end()));

    nettest::IconNet net{AllIconKinds()};
    std::string path = netPath;
    ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
    EXPECT_EQ(notices.noticeTexts(), std::vector{PagesNotFound(netPath, {{"Web9", {away + "Web9.xml"}},
                                                                          {"Lobby", {Net("Lobby.xml")}}})});
    const std::vector<CWebIcon*> icons = WebIconsOf(net.Doc());
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[0]->GetPageText(), "");
    EXPECT_EQ(icons[2]->GetPageText(), PageBytes("hall"));
    // The logger is sent no page for them, and its records name none.
    const Bytes nameless = Join({{0, 0, 0}, {0}});
    for (CWebIcon* icon : {icons[0], icons[1], icons[3]}) {
        const Bytes compact = nettest::WriteRecord(*icon, false);
        EXPECT_EQ(Bytes(compact.begin() + CWebIcon::kHeaderLength, compact.end()), nameless)
            << icon->GetName().ToUtf8();
    }

    ASSERT_TRUE(net.Doc().SaveNet(true, netPath));
    EXPECT_TRUE(notices.noticeTexts().empty());
    EXPECT_EQ(WebIconReadFile(netPath), std::string(file.begin(), file.end()));
    EXPECT_FALSE(std::filesystem::exists(Net("Web9.xml"))) << "nothing copied";
    EXPECT_FALSE(std::filesystem::exists(Net("bg.png"))) << "nothing copied";
}

// The roads of a net opened without its page (its folder renamed) to the
// net's save; with the page back, the net opened again shows it, and the
// icon's dialog names it and its background. A pasted copy never names the
// page another icon names, and tells that it has none.
enum class PageAwayRoad { Saved, DialogOk, CutAndPasted, CopiedAndPasted };

struct PageAwayRow {
    const char* label;
    PageAwayRoad road;
};

class WebIconPageAway : public WebIconPageFiles, public testing::WithParamInterface<PageAwayRow> {};

TEST_P(WebIconPageAway, TheNetShowsThePageOnceItIsBack)
{
    shellTestApp();  // the icon's dialog is shown
    const PageAwayRow& row = GetParam();
    FakeMainWindow notices;
    const std::string folder = m_root + "/nets/kopie3/kessel/";
    const std::string page = folder + "Web9.xml";
    const std::string background = folder + "bg.png";
    Write(page, PageBytes("kessel"));
    Write(background, "picture");
    const Bytes file = BuildNetFile({WebIconRecord(9, "Web9", page, background)});
    const std::string netPath = m_root + "/nets/room.nt2";
    Write(netPath, std::string(file.begin(), file.end()));
    std::filesystem::rename(m_root + "/nets/kopie3/kessel", m_root + "/nets/kopie3/kessel-alt");

    nettest::IconNet net{AllIconKinds(), AllIconDialogs()};
    std::string path = netPath;
    ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
    EXPECT_EQ(notices.noticeTexts(), std::vector{PagesNotFound(netPath, {{"Web9", {Net("Web9.xml"), page}}})});
    auto* web = dynamic_cast<CWebIcon*>(net.Doc().GetObjects()[0].get());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(DialogFiles(*web), (std::pair<std::string, std::string>{"<none>", "<none>"}));

    const std::string pasted = "The web icon Web9 was pasted without a page: ";
    std::vector<std::string> told;
    CNetClipboard clipboard;
    switch (row.road) {
    case PageAwayRoad::Saved: break;
    case PageAwayRoad::DialogOk:
        icondialogtest::DoubleClickAnswering(*web, CIconDialog::IDC_OK);
        break;
    case PageAwayRoad::CutAndPasted:
        ASSERT_TRUE(clipboard.AddIcon(*web));
        net.Delete(*web);
        ASSERT_EQ(clipboard.Paste(net.Doc()).size(), 1u);
        told = {pasted + "its page " + page + " was not found when its net was opened. It keeps naming the page, and "
                "shows it once the net is opened with the page there."};
        break;
    case PageAwayRoad::CopiedAndPasted:
        ASSERT_TRUE(clipboard.AddIcon(*web));
        ASSERT_EQ(clipboard.Paste(net.Doc()).size(), 1u);
        told = {pasted + "the page " + page + " of the icon it was copied from was not found when its net was "
                "opened, and the web icon Web9 names it. The pasted icon names no page."};
        break;
    }
    EXPECT_EQ(notices.noticeTexts(), told);
    ASSERT_TRUE(net.Doc().SaveNet(true, netPath));
    EXPECT_TRUE(notices.noticeTexts().empty());

    // The page back: shown and named, the net's own folder holding nothing.
    std::filesystem::rename(m_root + "/nets/kopie3/kessel-alt", m_root + "/nets/kopie3/kessel");
    nettest::IconNet again{AllIconKinds(), AllIconDialogs()};
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    EXPECT_TRUE(notices.noticeTexts().empty());
    const std::vector<CWebIcon*> icons = WebIconsOf(again.Doc());
    ASSERT_EQ(icons.size(), row.road == PageAwayRoad::CopiedAndPasted ? 2u : 1u);
    EXPECT_EQ(icons[0]->GetPageText(), PageBytes("kessel"));
    EXPECT_EQ(icons[0]->GetPageFileName(), page);
    EXPECT_EQ(icons[0]->GetPagePath(), background);
    EXPECT_EQ(DialogFiles(*icons[0]), (std::pair{page, background}));
    if (icons.size() == 2) {
        EXPECT_EQ(icons[1]->GetPageText(), "");
        EXPECT_EQ(DialogFiles(*icons[1]), (std::pair<std::string, std::string>{"<none>", "<none>"}));
    }
    EXPECT_TRUE(std::filesystem::is_empty(Net(""))) << "nothing copied";
}

INSTANTIATE_TEST_SUITE_P(Roads, WebIconPageAway,
                         testing::Values(PageAwayRow{"Saved", PageAwayRoad::Saved},
                                         PageAwayRow{"ItsDialogAnsweredOk", PageAwayRoad::DialogOk},
                                         PageAwayRow{"CutAndPasted", PageAwayRoad::CutAndPasted},
                                         PageAwayRow{"CopiedAndPasted", PageAwayRoad::CopiedAndPasted}),
                         [](const testing::TestParamInfo<PageAwayRow>& info) { return std::string(info.param.label); });

// A pasted web icon takes the page its copy held when copied, never the
// file another icon names: the net's save keeps it beside the net under
// its own name. A copy of an icon never designed has no page, and says
// nothing of it.
TEST_F(WebIconPageFiles, APastedWebIconCarriesItsPageUnderAFileOfItsOwn)
{
    FakeMainWindow notices;
    Write(Net("Web9.xml"), PageBytes("kessel"));
    Write(Net("bg.png"), "picture");
    const Bytes file = BuildNetFile({WebIconRecord(9, "Web9", Net("Web9.xml"), Net("bg.png")),
                                     WebIconRecord(6, "Web6", "", "")});
    const std::string netPath = m_root + "/nets/room.nt2";
    Write(netPath, std::string(file.begin(), file.end()));
    nettest::IconNet net{AllIconKinds()};
    std::string path = netPath;
    ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
    std::vector<CWebIcon*> icons = WebIconsOf(net.Doc());
    ASSERT_EQ(icons.size(), 2u);
    CNetClipboard clipboard;
    ASSERT_TRUE(clipboard.AddIcon(*icons[0]));
    ASSERT_TRUE(clipboard.AddIcon(*icons[1]));
    const std::vector<CDravexIcon*> made = clipboard.Paste(net.Doc());
    ASSERT_EQ(made.size(), 2u);
    auto* copy = dynamic_cast<CWebIcon*>(made[0]);
    auto* blank = dynamic_cast<CWebIcon*>(made[1]);
    ASSERT_TRUE(copy && blank);
    EXPECT_EQ(copy->GetPageText(), PageBytes("kessel"));
    EXPECT_EQ(copy->GetPageFileName(), "") << "the file is the other icon's";
    EXPECT_EQ(copy->GetPagePath(), Net("bg.png"));
    EXPECT_EQ(blank->GetPageText(), "");
    const Bytes blankRecord = Written(*blank);
    EXPECT_EQ(Bytes(blankRecord.begin() + CWebIcon::kHeaderLength, blankRecord.end()), Join({{0, 0, 0}, {0}}));
    EXPECT_TRUE(notices.noticeTexts().empty());

    // The original's page changed after the copy: each keeps its own.
    icons[0]->SetPageText(PageBytes("changed"));
    ASSERT_TRUE(net.Doc().SaveNet(true, netPath));
    EXPECT_EQ(WebIconReadFile(Net("Web9.xml")), PageBytes("changed"));
    EXPECT_EQ(WebIconReadFile(Net("Web9~2.xml")), PageBytes("kessel"));
    EXPECT_EQ(copy->GetPageFileName(), Net("Web9~2.xml"));

    nettest::IconNet again{AllIconKinds()};
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    icons = WebIconsOf(again.Doc());
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[0]->GetPageText(), PageBytes("changed"));
    EXPECT_EQ(icons[2]->GetPageFileName(), Net("Web9~2.xml"));
    EXPECT_EQ(icons[2]->GetPageText(), PageBytes("kessel"));
    EXPECT_EQ(icons[2]->GetPagePath(), Net("bg.png"));
    EXPECT_EQ(icons[3]->GetPageText(), "");
    EXPECT_TRUE(notices.noticeTexts().empty());
}

// Two records naming one page file (an older program's net, two icons of
// one name): the page is the first icon's; the second has none and is
// told, whether the file lies beside the net or only where they name it.
TEST_F(WebIconPageFiles, APageFileTwoRecordsNameIsTheFirstIconsAlone)
{
    for (const std::string& page : {Net("Web9.xml"), m_root + "/old/Web9.xml"}) {
        SCOPED_TRACE(page);
        FakeMainWindow notices;
        Write(page, PageBytes("kessel"));
        const Bytes file =
            BuildNetFile({WebIconRecord(9, "Web9", page, ""), WebIconRecord(10, "Web9", page, "")});
        const std::string netPath = m_root + "/nets/room.nt2";
        Write(netPath, std::string(file.begin(), file.end()));
        nettest::IconNet net{AllIconKinds()};
        std::string path = netPath;
        ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
        const std::vector<CWebIcon*> icons = WebIconsOf(net.Doc());
        ASSERT_EQ(icons.size(), 2u);
        EXPECT_EQ(icons[0]->GetPageText(), PageBytes("kessel"));
        EXPECT_EQ(icons[0]->GetPageFileName(), page);
        EXPECT_EQ(icons[1]->GetPageText(), "");
        EXPECT_EQ(icons[1]->KeptPageFile(), page);
        std::vector<std::string> lookedFor{Net("Web9.xml")};
        if (page != Net("Web9.xml"))
            lookedFor.push_back(page);
        EXPECT_EQ(notices.noticeTexts(), std::vector{PagesNotFound(netPath, {{"Web9", lookedFor}})});
        std::filesystem::remove(page);
    }
}

// Nets saved by older programs named a page and its file in the Windows
// code page, in the record, on the disk or both: the page is found.
TEST_F(WebIconPageFiles, AnOlderNetsPageNamedInTheWindowsCodePageIsFound)
{
    FakeMainWindow notices;
    const std::string utf8 = "K\xC3\xBC" "che.xml";
    const std::string latin = "K\xFC" "che.xml";
    const struct {
        const char* label;
        std::string inRecord;
        std::string onDisk;
    } cases[] = {
        {"both in the code page", latin, latin},
        {"record in the code page, file in UTF-8", latin, utf8},
        {"record in UTF-8, file in the code page", utf8, latin},
        {"both in UTF-8", utf8, utf8},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_root + "/nets/room");
        const std::string page = PageBytes(c.label);
        Write(Net(c.onDisk), page);
        const std::string netPath = m_root + "/nets/room.nt2";
        const Bytes record =
            recordtest::Build({.id = 2, .typeWord = 69, .x = 80, .y = 40, .name = "K\xFC" "che",
                               .kindHeader = {0, 0, 0, 0}, .tail = Join({WebText(Net(c.inRecord)), WebText(""), {0}})});
        Bytes file = BuildNetFile({record});
        Write(netPath, std::string(file.begin(), file.end()));

        nettest::IconNet opened{AllIconKinds()};
        std::string path = netPath;
        ASSERT_TRUE(opened.Doc().OpenNet(false, true, path)) << c.label;
        auto* web = dynamic_cast<CWebIcon*>(opened.Doc().GetObjects()[0].get());
        ASSERT_NE(web, nullptr) << c.label;
        EXPECT_EQ(web->GetName().ToUtf8(), "K\xC3\xBC" "che") << c.label;
        EXPECT_EQ(web->GetPageText(), page) << c.label;
        // Named as it is shown, and saved so: the next save writes UTF-8.
        EXPECT_EQ(web->GetPageFileName(), Net(utf8)) << c.label;
        ASSERT_TRUE(opened.Doc().SaveNet(true, netPath)) << c.label;
        EXPECT_EQ(WebIconReadFile(Net(utf8)), page) << c.label;
    }
    EXPECT_TRUE(notices.noticeTexts().empty());
}

// The name of a web icon in the logger's code page names its page file
// beside the net in UTF-8, as every window and file name shows it; the net
// opened again finds the page there.
TEST_F(WebIconPageFiles, APageIsKeptBesideTheNetUnderItsNameAsShown)
{
    FakeMainWindow notices;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        if (std::string_view(c.utf8).find('/') != std::string_view::npos)
            continue;  // no page's name
        const std::string netPath = m_root + "/nets/Anlage.nt2";
        const std::string page = PageBytes(c.name);
        {
            nettest::IconNet net{AllIconKinds()};
            auto& web = net.Add<CWebIcon>(80, 40);
            web.SetName(LoggerText::FromLoggersOwnBytes(c.bytes));
            web.SetPageText(page);
            ASSERT_TRUE(net.Doc().SaveNet(true, netPath)) << c.name;
            EXPECT_EQ(web.GetPageFileName(), m_root + "/nets/Anlage/" + std::string(c.utf8) + ".xml") << c.name;
        }
        EXPECT_EQ(WebIconReadFile(m_root + "/nets/Anlage/" + std::string(c.utf8) + ".xml"), page) << c.name;
        nettest::IconNet opened{AllIconKinds()};
        std::string path = netPath;
        ASSERT_TRUE(opened.Doc().OpenNet(false, true, path)) << c.name;
        auto* web = dynamic_cast<CWebIcon*>(opened.Doc().GetObjects()[0].get());
        ASSERT_NE(web, nullptr) << c.name;
        EXPECT_EQ(web->GetName().Bytes(), c.bytes) << c.name;
        EXPECT_EQ(web->GetPageText(), page) << c.name;
        // A new icon's page is named after it the same way.
        CWebIcon fresh;
        fresh.SetName(LoggerText::FromLoggersOwnBytes(c.bytes));
        fresh.SetPageFileName({});
        EXPECT_EQ(fresh.GetPageFileName(), std::string(c.utf8) + ".xml") << c.name;
    }
    EXPECT_TRUE(notices.noticeTexts().empty());
}

// Names of an older net that the logger would keep as one page, letter case
// ignored as the logger ignores it in its code page: each page is kept
// beside the net, the later ones under a numbered name.
TEST_F(WebIconPageFiles, PagesTheLoggerWouldKeepAsOneAreEachKeptBesideTheNet)
{
    FakeMainWindow notices;
    const std::vector<std::string> names = {"Pumpe", "PUMPE", "K\xC3\xBC" "che", "K\xC3\x9C" "CHE", "pUMPE"};
    const std::vector<std::string> files = {"Pumpe.xml", "PUMPE~2.xml", "K\xC3\xBC" "che.xml",
                                            "K\xC3\x9C" "CHE~2.xml", "pUMPE~3.xml"};
    nettest::IconNet net{AllIconKinds()};
    std::vector<CWebIcon*> icons;
    for (const std::string& name : names) {
        auto& web = net.Add<CWebIcon>(80, 40 + 40 * static_cast<int>(icons.size()));
        web.SetName(*LoggerText::FromUtf8(name));
        web.SetPageText(PageBytes(name));
        icons.push_back(&web);
    }
    ASSERT_TRUE(net.Doc().SaveNet(true, m_root + "/nets/Site.nt2"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(icons[i]->GetPageFileName(), m_root + "/nets/Site/" + files[i]) << names[i];
        EXPECT_TRUE(WebIconReadFile(m_root + "/nets/Site/" + files[i]) == PageBytes(names[i])) << names[i];
    }
    EXPECT_TRUE(notices.noticeTexts().empty());
}

// Without a design window that holds pages (a net on its own, or no display
// library) the page is written as it is: beside the net under its icon's
// name when it has no file yet, in the start folder for a bare ".xml".
TEST_F(WebIconPageFiles, WithoutADesignWindowThePageIsWrittenAsItIs)
{
    FakeMainWindow notices;
    nettest::IconNet net{AllIconKinds()};
    auto& web = net.Add<CWebIcon>(80, 40);
    web.SetName(LoggerText::FromLoggersOwnBytes("Hall"));
    web.SetPageText(PageBytes("hall"));
    web.SetPageOpen(1);
    ASSERT_TRUE(net.Doc().SaveNet(true, m_root + "/nets/Site.nt2"));
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(m_root + "/nets/Site/Hall.xml"), PageBytes("hall"));
    EXPECT_EQ(web.GetPageFileName(), m_root + "/nets/Site/Hall.xml");
    EXPECT_EQ(web.IsPageOpen(), 0);

    web.SavePage("", ".xml");
    EXPECT_EQ(read(m_root + "/start/Hall.xml"), PageBytes("hall"));
    // An empty page is no page to keep.
    web.SetPageText({});
    web.SavePage(m_root + "/nets/Empty.nt2", "Hall.xml");
    EXPECT_FALSE(std::filesystem::exists(m_root + "/nets/Empty"));
    EXPECT_TRUE(notices.noticeTexts().empty());
}

// ---------------------------------------------------------------------------
// The picture

TEST(WebIconPicture, IsDrawnOnTheIconsBody)
{
    shellTestApp();
    ASSERT_EQ(PictureBitmapSize(CWebIcon::kPaletteTypeId), QSize(32, 32));
    QImage alone(48, 48, QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    {
        QPainter painter(&alone);
        DrawPictureBitmap(painter, CWebIcon::kPaletteTypeId, QRect(8, 8, 32, 32));
    }
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (qAlpha(alone.pixel(x, y)) != 0)
                ++(QRect(8, 8, 32, 32).contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);

    // The icon as the net view shows it, and its picture enlarged.
    CIconNumberAllocator::UpdateIconNumberMax(std::vector<std::uint16_t>{11});
    CWebIcon icon(24, 16);
    QPixmap view(240, 120);
    view.fill(Qt::white);
    {
        QPainter painter(&view);
        icon.Draw(painter);
        painter.translate(112, 12);
        painter.scale(3, 3);
        DrawPictureBitmap(painter, CWebIcon::kPaletteTypeId, QRect(0, 0, 32, 32));
    }
    QLabel label;
    label.setPixmap(view);
    label.resize(view.size());
    EXPECT_FALSE(SaveScreenshot(label, QStringLiteral("web_icon")).isEmpty());
}

}  // namespace
