// The web bundle: its image byte for byte, listed names and the page list,
// the file limit, files that cannot be made or written, and the upload to the
// logger peer over loopback TCP, block by block after each acknowledgement,
// ending with a verify the peer accepts.

#include "WebUploader.h"
#include "WebFileNames.h"

#include "Cp1252.h"
#include "LoggerTextCases.h"

#include "AppSettings.h"
#include "CommsThreadTestSupport.h"
#include "EventWait.h"
#include "PeerConnection.h"
#include "Crc32.h"
#include "ShellTestFolders.h"
#include "GuiTestApp.h"
#include "MainWindowStandIn.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/WireBytes.h"

#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/ui/QtWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kPageList1 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<WebtallyPageList>\r\n"
    "<PageListEntry>/web1.xml</PageListEntry>\r\n"
    "<ImageListEntry>/pic.gif</ImageListEntry>\r\n"
    "</WebtallyPageList>\r\n"
    "<Checksum>181</Checksum>\r\n";

// Big-endian, written out here rather than with the program's helpers.
void PutU32(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}
void PutU16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void PutText(Bytes& b, const std::string& text)
{
    b.insert(b.end(), text.begin(), text.end());
}
std::uint32_t GetU32(const Bytes& b, std::size_t at)
{
    return std::uint32_t{b.at(at)} << 24 | std::uint32_t{b.at(at + 1)} << 16 | std::uint32_t{b.at(at + 2)} << 8 |
           b.at(at + 3);
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One listed file as the image's directory and names area give it.
struct Listed {
    std::string name;
    std::uint32_t dataOffset;
    std::uint32_t length;
};

// The file entries of an image, read back through its offsets.
std::vector<Listed> ListedFiles(const Bytes& image)
{
    std::vector<Listed> files;
    for (std::size_t at = 4; at + 18 <= image.size(); at += 18) {
        const std::uint16_t type = static_cast<std::uint16_t>(image.at(at + 4) << 8 | image.at(at + 5));
        if (type != 0 || GetU32(image, at) == 0)
            break;
        const std::size_t nameAt = 4 + GetU32(image, at);
        std::string name;
        for (std::size_t i = nameAt; i < image.size() && image[i]; ++i)
            name.push_back(static_cast<char>(image[i]));
        files.push_back({name, GetU32(image, at + 6), GetU32(image, at + 10)});
    }
    return files;
}

class WebUploaderTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        guiTestApp();
    }

    std::string start() const { return m_root + "/start"; }
    Bytes Image() const { return ReadAll(start() + "/web.bin"); }

    static int Add(CWebUploader& uploader, const std::string& data, const std::string& name, int page)
    {
        return uploader.AddFile(data.data(), static_cast<std::uint32_t>(data.size()), LoggerText::FromLoggersOwnBytes(name),
                                page);
    }

    FakeMainWindow mainWindow;
};

TEST_F(WebUploaderTest, OnePageWithOnePictureLaidOutByteForByte)
{
    CWebUploader uploader(2000);
    ASSERT_EQ(uploader.Open(), 1);
    const std::string page = "PAGE1";
    const std::string picture("GIF\0\xFF", 5);
    EXPECT_EQ(Add(uploader, page, "web1", 1), 1);
    EXPECT_EQ(Add(uploader, picture, "pic.gif", 0), 1);
    uploader.Finish();
    EXPECT_EQ(uploader.GetFileCount(), 3);

    // N = 3, D = 90, T = 5 + 5 + the page list.
    const std::uint32_t D = 90;
    const std::uint32_t T = static_cast<std::uint32_t>(page.size() + picture.size() + kPageList1.size());
    Bytes expected;
    PutU32(expected, 4);
    const auto entry = [&](std::uint32_t name, std::uint16_t type, std::uint32_t data, std::uint32_t length) {
        PutU32(expected, name);
        PutU16(expected, type);
        PutU32(expected, data);
        PutU32(expected, length);
        PutU32(expected, 0);
    };
    entry(D + T + 0, 0, D + 0, 5);                                          // "/web1.xml\0": 10 bytes
    entry(D + T + 10, 0, D + 5, 5);                                         // "/pic.gif\0": 9
    entry(D + T + 19, 0, D + 10, static_cast<std::uint32_t>(kPageList1.size()));  // "/pagelist.xml\0": 14
    entry(D + T + 33, 2, 0, 0);                                             // the folder, empty
    entry(0, 0, 0, 0);
    PutText(expected, page);
    PutText(expected, picture);
    PutText(expected, kPageList1);
    PutText(expected, std::string("/web1.xml\0/pic.gif\0/pagelist.xml\0\0", 34));

    const Bytes image = Image();
    EXPECT_EQ(image, expected);
    EXPECT_EQ(uploader.GetImageLength(), expected.size());
    ASSERT_GE(image.size(), 20u);
    EXPECT_EQ(GetU32(image, 4 + 6), 90u);     // the first data offset
    EXPECT_EQ(GetU32(image, 4), 90u + T);     // the first name offset
    EXPECT_TRUE(mainWindow.notices().empty());
}

// A file name is listed with '/' in front, its first 44 characters, and
// ".xml" only when it has no '.'; the page list tells pages from pictures.
struct ListedNameCase {
    const char* label;
    std::string fileName;
    int pageFlag;
    std::string listed;
};

class WebUploaderListedName : public WebUploaderTest, public testing::WithParamInterface<ListedNameCase> {};

TEST_P(WebUploaderListedName, InDirectoryAndPageList)
{
    const ListedNameCase& c = GetParam();
    EXPECT_EQ(LoggerListedName(LoggerText::FromLoggersOwnBytes(c.fileName)).Bytes(), c.listed);

    CWebUploader uploader(2000);
    ASSERT_EQ(uploader.Open(), 1);
    ASSERT_EQ(Add(uploader, "data", c.fileName, c.pageFlag), 1);
    uploader.Finish();
    const std::vector<Listed> files = ListedFiles(Image());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, c.listed);
    EXPECT_EQ(files[1].name, "/pagelist.xml");

    const Bytes image = Image();
    const std::string pageList(image.begin() + 4 + files[1].dataOffset,
                               image.begin() + 4 + files[1].dataOffset + files[1].length);
    const std::string line = c.pageFlag ? "<PageListEntry>" + c.listed + "</PageListEntry>\r\n"
                                        : "<ImageListEntry>" + c.listed + "</ImageListEntry>\r\n";
    EXPECT_NE(pageList.find("<WebtallyPageList>\r\n" + line + "</WebtallyPageList>\r\n"), std::string::npos)
        << pageList;
}

const std::string k50 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";  // 50 characters

INSTANTIATE_TEST_SUITE_P(
    Names, WebUploaderListedName,
    testing::Values(ListedNameCase{"PictureWithExtension", "logo.gif", 0, "/logo.gif"},
                    ListedNameCase{"PageWithoutExtension", "web1", 1, "/web1.xml"},
                    ListedNameCase{"PictureWithoutExtension", "logo", 0, "/logo.xml"},
                    ListedNameCase{"LongNameCutTo44", k50, 1, "/" + k50.substr(0, 44) + ".xml"},
                    ListedNameCase{"DotBeyondTheCutStillCounts", k50 + ".png", 0, "/" + k50.substr(0, 44)},
                    // The logger's bytes, as they are: a character a byte.
                    ListedNameCase{"PageInTheLoggersCodePage", "K\xFC" "che", 1, "/K\xFC" "che.xml"},
                    ListedNameCase{"PictureInTheLoggersCodePage", "\x80-Z\xE4hler.gif", 0, "/\x80-Z\xE4hler.gif"},
                    ListedNameCase{"FortyFourHighCharacters", std::string(50, '\xE9'), 1,
                                   "/" + std::string(44, '\xE9') + ".xml"}),
    [](const testing::TestParamInfo<ListedNameCase>& info) { return std::string(info.param.label); });

// The logger keeps one file per name whatever its letter case: a second
// page of one name is refused (the compile then fails), never dropped
// behind a page already listed.
TEST_F(WebUploaderTest, APageOfANameListedAlreadyIsRefusedAndAPictureAddedAsOftenAsGiven)
{
    CWebUploader uploader(2000);
    ASSERT_EQ(uploader.Open(), 1);
    EXPECT_EQ(Add(uploader, "first", "web1", 1), 1);
    EXPECT_EQ(Add(uploader, "a picture", "a.gif", 0), 1);
    EXPECT_EQ(Add(uploader, "a picture", "a.gif", 0), 1);
    EXPECT_EQ(Add(uploader, "kitchen", "K\xFC" "che", 1), 1);
    // The same page again, in another case of the logger's code page or
    // under its listed name: refused, nothing added.
    EXPECT_EQ(Add(uploader, "second", "WEB1", 1), 0);
    EXPECT_EQ(Add(uploader, "third", "web1.XML", 1), 0);
    EXPECT_EQ(Add(uploader, "kitchen again", "K\xDC" "CHE", 1), 0);
    // Names equal in their first 44 characters are the same page.
    EXPECT_EQ(Add(uploader, "long", k50, 1), 1);
    EXPECT_EQ(Add(uploader, "longer", k50.substr(0, 44) + "zz", 1), 0);
    EXPECT_EQ(uploader.GetFileCount(), 5);
    uploader.Finish();

    const Bytes image = Image();
    const std::vector<Listed> files = ListedFiles(image);
    std::vector<std::string> names;
    for (const Listed& f : files)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"/web1.xml", "/a.gif", "/a.gif", "/K\xFC" "che.xml",
                                               "/" + k50.substr(0, 44) + ".xml", "/pagelist.xml"}));
    ASSERT_EQ(files.size(), 6u);
    // The first page's data is the one kept.
    EXPECT_EQ(std::string(image.begin() + 4 + files[0].dataOffset, image.begin() + 4 + files[0].dataOffset + 5),
              "first");
    const std::string pageList(image.begin() + 4 + files[5].dataOffset,
                               image.begin() + 4 + files[5].dataOffset + files[5].length);
    EXPECT_NE(pageList.find("<ImageListEntry>/a.gif</ImageListEntry>\r\n<ImageListEntry>/a.gif</ImageListEntry>"),
              std::string::npos);
}

TEST_F(WebUploaderTest, ThousandthFileAcceptedThousandAndFirstRefused)
{
    CWebUploader uploader(2000);
    ASSERT_EQ(uploader.Open(), 1);
    for (int i = 0; i < CWebUploader::kMaxFiles; ++i)
        ASSERT_EQ(Add(uploader, "x", "p" + std::to_string(i) + ".gif", i == 0 ? 1 : 0), 1) << i;
    EXPECT_TRUE(mainWindow.notices().empty());
    EXPECT_EQ(Add(uploader, "x", "one-too-many.gif", 0), 0);
    EXPECT_EQ(mainWindow.notices(), std::vector<std::string>{"Only 1000 files allowed at one time"});
    // An already listed page is still found, refused (and nothing is said).
    EXPECT_EQ(Add(uploader, "x", "p0.gif", 1), 0);
    EXPECT_TRUE(mainWindow.notices().empty());

    // The page list finds no room either: the image goes without it, and its
    // list of 1000 names was built whole all the same.
    uploader.Finish();
    EXPECT_EQ(mainWindow.notices(), std::vector<std::string>{"Only 1000 files allowed at one time"});
    EXPECT_EQ(uploader.GetFileCount(), 1000);
    const Bytes image = Image();
    ASSERT_GT(image.size(), 4u + 18 * 1002);
    EXPECT_EQ(GetU32(image, 4 + 6), 18u * 1002);  // D for N = 1000
    const std::vector<Listed> files = ListedFiles(image);
    ASSERT_EQ(files.size(), 1000u);
    EXPECT_EQ(files.front().name, "/p0.gif");
    EXPECT_EQ(files.back().name, "/p999.gif");
    EXPECT_EQ(files.back().dataOffset, 18u * 1002 + 999);
    EXPECT_EQ(uploader.GetImageLength(), image.size());
}

TEST_F(WebUploaderTest, PageListOfManyLongNamesIsWhole)
{
    CWebUploader uploader(2000);
    ASSERT_EQ(uploader.Open(), 1);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(Add(uploader, "x", std::to_string(i) + k50, 0), 1);
    uploader.Finish();
    const Bytes image = Image();
    const std::vector<Listed> files = ListedFiles(image);
    ASSERT_EQ(files.size(), 31u);
    const std::string pageList(image.begin() + 4 + files.back().dataOffset,
                               image.begin() + 4 + files.back().dataOffset + files.back().length);
    EXPECT_GT(pageList.size(), 1024u);
    for (int i = 0; i < 30; ++i)
        EXPECT_NE(pageList.find("<ImageListEntry>" + files[i].name + "</ImageListEntry>\r\n"), std::string::npos);
    // The checksum is over everything before its trailer.
    const std::string body = pageList.substr(0, pageList.size() - 26);
    unsigned sum = 0;
    for (char ch : body)
        sum += static_cast<unsigned char>(ch);
    char trailer[32];
    std::snprintf(trailer, sizeof trailer, "<Checksum>%03u</Checksum>\r\n", sum % 256);
    EXPECT_EQ(pageList.substr(pageList.size() - 26), trailer);
}

// The page list holds the names as the logger keeps them, and says which
// encoding that is: UTF-8 while every name is ASCII (as it always did),
// windows-1252 once one is not, each name with the very bytes of its entry
// in the bundle's names.
TEST(WebUploaderPageList, DeclaresTheCodePageItsNamesAreIn)
{
    using Listed = std::vector<std::pair<bool, LoggerText>>;
    const std::string ascii = CWebUploader::BuildPageList(Listed{{true, LoggerText::FromLoggersOwnBytes("/web1.xml")},
                                                                 {false, LoggerText::FromLoggersOwnBytes("/pic.gif")}});
    EXPECT_EQ(ascii, kPageList1);

    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        if (std::string_view(c.utf8).find('/') != std::string_view::npos)
            continue;  // not a page's name
        const LoggerText page = LoggerListedName(LoggerPageFileName(LoggerText::FromLoggersOwnBytes(c.bytes)));
        const std::string list =
            CWebUploader::BuildPageList(Listed{{true, page}, {false, LoggerText::FromLoggersOwnBytes("/pic.gif")}});
        const std::string head = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<WebtallyPageList>\r\n";
        EXPECT_EQ(list.substr(0, head.size()), head) << c.name;
        EXPECT_NE(list.find("<PageListEntry>/" + std::string(c.bytes) + ".xml</PageListEntry>\r\n"), std::string::npos)
            << c.name;
        // The text is the code page it names, and reads back as the name shown.
        EXPECT_NE(Cp1252ToUtf8(list).find("/" + std::string(c.utf8) + ".xml"), std::string::npos) << c.name;
    }
}

TEST_F(WebUploaderTest, NothingIsAddedWithoutDataOrBeforeOpen)
{
    CWebUploader uploader(2000);
    EXPECT_EQ(Add(uploader, "data", "web1", 1), 0);  // not open
    ASSERT_EQ(uploader.Open(), 1);
    EXPECT_EQ(uploader.AddFile(nullptr, 4, LoggerText::FromLoggersOwnBytes("web1"), 1), 0);
    EXPECT_EQ(uploader.AddFile("data", 0, LoggerText::FromLoggersOwnBytes("web1"), 1), 0);
    EXPECT_EQ(uploader.GetFileCount(), 0);
    EXPECT_TRUE(mainWindow.notices().empty());
}

// Files that cannot be made: a start folder that cannot exist, or a folder
// standing where one of the files should be.
struct BlockedCase {
    const char* label;
    bool startUnusable;
    bool stagingBlocked;
    bool imageBlocked;
    std::vector<std::string> notices;
};

class WebUploaderBlocked : public WebUploaderTest, public testing::WithParamInterface<BlockedCase> {};

TEST_P(WebUploaderBlocked, NoticesAndNothingSent)
{
    const BlockedCase& c = GetParam();
    if (c.startUnusable) {
        touch(m_root + "/not-a-folder");
        setenv("DRAVEX_START_DIR", (m_root + "/not-a-folder/start").c_str(), 1);
    }
    if (c.stagingBlocked)
        std::filesystem::create_directories(start() + "/temp.bin");
    if (c.imageBlocked)
        std::filesystem::create_directories(start() + "/web.bin");

    commstest::ComweaveInstance comweave;
    plat::ui::QtWindow window;
    CWebUploader uploader(2000);
    EXPECT_EQ(uploader.Open(), 1);
    EXPECT_EQ(mainWindow.notices(), c.notices);
    EXPECT_EQ(Add(uploader, "page", "web1", 1), 0);
    uploader.Finish();
    EXPECT_EQ(uploader.GetImageLength(), 0u);
    EXPECT_EQ(uploader.SendStep(0, window.handle()), 0);
    EXPECT_EQ(uploader.SendStep(1, window.handle()), 0);
    EXPECT_TRUE(mainWindow.notices().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, WebUploaderBlocked,
    testing::Values(
        BlockedCase{"StartFolderUnusable", true, false, false,
                    {"temp.bin File Could Not be Opened", "web.bin File Could Not be Opened"}},
        BlockedCase{"StagingFile", false, true, false, {"temp.bin File Could Not be Opened"}},
        BlockedCase{"ImageFile", false, false, true, {"web.bin File Could Not be Opened"}}),
    [](const testing::TestParamInfo<BlockedCase>& info) { return std::string(info.param.label); });

// Files that open but take no data (a device that is always full): the
// bundle must not be sent half-written.
class WebUploaderFull : public WebUploaderTest, public testing::WithParamInterface<const char*> {};

TEST_P(WebUploaderFull, WriteErrorFailsTheUpload)
{
    ASSERT_TRUE(std::filesystem::exists("/dev/full")) << "/dev/full is missing: it stands for a full disk here";
    std::filesystem::create_directories(start());
    std::filesystem::create_symlink("/dev/full", start() + "/" + GetParam());

    commstest::ComweaveInstance comweave;
    plat::ui::QtWindow window;
    CWebUploader uploader(2000);
    ASSERT_EQ(uploader.Open(), 1);
    const bool stagingFull = std::string(GetParam()) == "temp.bin";
    // A file that could not be staged drops the bundle at once.
    EXPECT_EQ(Add(uploader, "page", "web1", 1), stagingFull ? 0 : 1);
    EXPECT_EQ(Add(uploader, std::string(3000, 'p'), "pic.gif", 0), stagingFull ? 0 : 1);
    uploader.Finish();
    EXPECT_EQ(uploader.GetImageLength(), 0u);
    EXPECT_EQ(uploader.SendStep(0, window.handle()), 0);
    EXPECT_EQ(uploader.GetFileCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, WebUploaderFull, testing::Values("temp.bin", "web.bin"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST_F(WebUploaderTest, RefusedRequestResetsTheUploader)
{
    commstest::ComweaveInstance comweave;  // never started: every request is refused
    plat::ui::QtWindow window;
    CWebUploader uploader(2000);
    ASSERT_EQ(uploader.Open(), 1);
    ASSERT_EQ(Add(uploader, "page", "web1", 1), 1);
    uploader.Finish();
    ASSERT_GT(uploader.GetImageLength(), 0u);

    EXPECT_EQ(uploader.SendStep(0, 0), 0);  // no window
    EXPECT_EQ(uploader.GetImageLength(), 0u);
    EXPECT_EQ(uploader.GetFileCount(), 0);

    ASSERT_EQ(uploader.Open(), 1);
    ASSERT_EQ(Add(uploader, "page", "web1", 1), 1);
    uploader.Finish();
    EXPECT_EQ(uploader.SendStep(0, window.handle()), 0);
    EXPECT_EQ(uploader.GetImageLength(), 0u);
    EXPECT_EQ(uploader.SendStep(1, window.handle()), 0);
}

// --- the upload, against the logger peer

class WebUploaderUpload : public WebUploaderTest {
protected:
    void SetUp() override
    {
        WebUploaderTest::SetUp();
        ASSERT_TRUE(peer.ListenTcp());
    }

    void Connect()
    {
        ASSERT_NO_FATAL_FAILURE(peertest::ConnectToPeer(peer, clock));
        // From here on the clock stands still: no request is sent twice.
    }

    // GUI events until done() holds (real time, bounded: the peer answers
    // in its own time).
    template <class Done>
    static bool PumpUntil(Done done)
    {
        return processEventsUntil(done, std::chrono::seconds(60));
    }

    // Builds a bundle of one page and `pictures` pictures of 700 bytes
    // whose image is exactly `imageLength` bytes long.
    void Build(CWebUploader& uploader, std::uint32_t imageLength, int pictures)
    {
        const auto build = [&](std::uint32_t pageLength) {
            ASSERT_EQ(uploader.Open(), 1);
            std::string page(pageLength, '\0');
            for (std::uint32_t i = 0; i < pageLength; ++i)
                page[i] = static_cast<char>('A' + i % 26);
            ASSERT_EQ(Add(uploader, page, "web1", 1), 1);
            for (int p = 0; p < pictures; ++p) {
                std::string picture(700, '\0');
                for (std::size_t i = 0; i < picture.size(); ++i)
                    picture[i] = static_cast<char>((i * 7 + p) & 0xFF);
                ASSERT_EQ(Add(uploader, picture, "pic" + std::to_string(p) + ".gif", 0), 1);
            }
            uploader.Finish();
        };
        build(1);
        const std::uint32_t oneByte = uploader.GetImageLength();
        ASSERT_LE(oneByte, imageLength);
        build(imageLength - oneByte + 1);
        ASSERT_EQ(uploader.GetImageLength(), imageLength);
    }

    std::vector<loggersim::ReceivedRequest> Sent(std::uint16_t code) const
    {
        std::vector<loggersim::ReceivedRequest> found;
        for (const auto& r : peer.Requests())
            if (r.code == code)
                found.push_back(r);
        return found;
    }

    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    loggersim::LoggerPeer peer;
    commstest::ComweaveInstance comweave;
};

struct UploadCase {
    const char* label;
    std::uint32_t imageLength;
    int pictures;
    const char* access;  // the setting; null: none, so the built-in default
};

class WebUploaderUploadCase : public WebUploaderUpload, public testing::WithParamInterface<UploadCase> {};

TEST_P(WebUploaderUploadCase, ArrivesWholeAndVerifies)
{
    const UploadCase& c = GetParam();
    if (c.access) {
        ASSERT_TRUE(plat::WritePrivateProfileString("CommFlags", "WebUploadAccess", c.access, kDravexSettingsFile));
    }
    Connect();

    CWebUploader uploader(2000);
    Build(uploader, c.imageLength, c.pictures);
    const Bytes image = Image();
    ASSERT_EQ(image.size(), c.imageLength);

    // Each acknowledgement of the open request and of a block asks for the
    // next step; the verify's ends the upload.
    std::vector<int> stepResults;
    std::vector<std::uint16_t> replies;
    bool verified = false;
    bool failed = false;
    plat::ui::QtWindow* self = nullptr;
    plat::ui::QtWindow receiver([&](plat::Message& m) {
        if (m.message == WM_COMMS_TIMEOUT)
            failed = true;
        if (m.message != WM_COMMS_REPLY)
            return;
        const std::unique_ptr<CReplyMessage> reply = m.take<CReplyMessage>();
        replies.push_back(reply->m_MessageCode);
        if (reply->IsErrorReply()) {
            failed = true;
        } else if (reply->m_MessageCode == TSM_VFSVERIFY) {
            verified = true;
        } else {
            stepResults.push_back(uploader.SendStep(1, self->handle()));
            failed = failed || stepResults.back() == 0;
        }
    });
    self = &receiver;

    ASSERT_EQ(uploader.SendStep(0, receiver.handle()), 1);
    std::uint16_t retry = 0;
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, 32000);

    ASSERT_TRUE(PumpUntil([&] { return verified || failed; }));
    EXPECT_TRUE(verified);
    EXPECT_FALSE(failed);

    const std::size_t blocks = (c.imageLength + 999) / 1000;
    EXPECT_EQ(stepResults, std::vector<int>(blocks + 1, 1));
    ASSERT_EQ(Sent(TSM_VFSINIT).size(), 1u);
    const auto init = Sent(TSM_VFSINIT).front();
    const std::string access = c.access ? c.access : "WEBTALLY";
    EXPECT_EQ(std::string(init.payload.begin() + 2, init.payload.begin() + 10), access);

    const auto data = Sent(TSM_VFSDATA);
    ASSERT_EQ(data.size(), blocks);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const loggersim::WireReader in(data[i].payload, true);
        EXPECT_EQ(in.U16(0), 1u);
        EXPECT_EQ(in.U32(2), i * 1000) << i;
    }
    const auto verify = Sent(TSM_VFSVERIFY);
    ASSERT_EQ(verify.size(), 1u);
    const loggersim::WireReader v(verify.front().payload, true);
    EXPECT_EQ(v.U16(0), 1u);
    EXPECT_EQ(v.U32(2), c.imageLength);
    EXPECT_EQ(v.U32(6), ComputeCrc32(image.data(), image.size()));

    const loggersim::LoggerModel model = peer.Model();
    EXPECT_EQ(model.vfsSelector, 1u);
    EXPECT_EQ(model.vfsImage, image);
    EXPECT_EQ(model.vfsVerified, std::optional<bool>(true));

    // A step after the verify only puts the retry time back.
    EXPECT_EQ(uploader.GetUploadState(), CWebUploader::kStateVerifySent);
    EXPECT_EQ(uploader.GetImageLength(), 0u);
    EXPECT_EQ(uploader.SendStep(1, receiver.handle()), 1);
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, 2000);
    EXPECT_EQ(Sent(TSM_VFSDATA).size(), blocks);
    EXPECT_TRUE(mainWindow.notices().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Images, WebUploaderUploadCase,
    testing::Values(UploadCase{"OddLengthInOneBlock", 333, 0, nullptr},
                    UploadCase{"ExactMultipleOfTheBlock", 3000, 2, nullptr},
                    UploadCase{"SeveralBlocksWithPictures", 5501, 5, nullptr},
                    UploadCase{"AccessFromTheSettings", 1200, 1, "ABCD1234"}),
    [](const testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.label); });

}  // namespace
