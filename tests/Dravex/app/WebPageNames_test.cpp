// The names of web pages in the running program against the logger peer:
// the logger keeps one file per name whatever its letter case, and lists
// each page in an XML text. A name whose page would be another icon's is
// refused at the page-name edit, naming that icon; a net that holds such
// names (an older program's) or names that cannot be a page's is refused
// by the net's check before anything is sent, naming the icons. So are
// pages' pictures the logger would keep as one file, unless they are one
// picture, and a picture name longer than the logger keeps, which is
// refused where it is chosen too.

#include "DeepFolder.h"
#include "WebPageDesignTest.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace fs = std::filesystem;

namespace {

using plat::ui::Answer;

struct SamePage {
    const char* label;
    std::string first;   // UTF-8
    std::string second;  // typed: its page would be the first's
};

class WebPageSameName : public WebPageDesignTest, public testing::WithParamInterface<SamePage> {};

TEST_P(WebPageSameName, TheSecondNameIsRefusedAtTheEditNamingTheFirstIcon)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    CWebIcon* first = AddWebIcon(400, 300);
    ASSERT_TRUE(NamePage(*first, GetParam().first));
    CWebIcon* second = AddWebIcon(400, 400);
    const LoggerText before = second->GetName();
    m_boxes.clear();
    EXPECT_FALSE(NamePage(*second, GetParam().second)) << "the dialog stays open";
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Web Page Name"));
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains(
        QStringLiteral("is the page of the web icon %1:").arg(QString::fromStdString(GetParam().first))))
        << m_boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(second->GetName(), before);
    // Nor does Design take it.
    m_boxes.clear();
    EXPECT_FALSE(Design(*second, GetParam().second));
    EXPECT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_app->GetWebIconUnderEdit(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WebPageSameName,
    testing::Values(SamePage{"LetterCase", "Pumpe", "PUMPE"},
                    SamePage{"LetterCaseOfTheCodePage", "K\xC3\xBC" "che", "K\xC3\x9C" "CHE"},
                    SamePage{"TypedWithItsExtension", "Alpha", "alpha.XML"}),
    [](const testing::TestParamInfo<SamePage>& info) { return std::string(info.param.label); });

TEST_F(WebPageDesignTest, ThePageListsOwnNameIsNoPagesName)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    CWebIcon* web = AddWebIcon();
    m_boxes.clear();
    EXPECT_FALSE(NamePage(*web, "PageList"));
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              "The web page name PageList is the name of the logger's list of its pages.");
}

struct OlderNet {
    const char* label;
    std::vector<std::string> names;  // the logger's bytes, as an older net holds them
    std::vector<std::string> told;   // the check's messages
    // Kept through the net file; a name that gives no file name keeps no
    // page file (told when the net is saved), so its page is sent as the
    // net holds it.
    bool throughNetFile = true;
};

class WebPageNamesOfAnOlderNet : public WebPageDesignTest, public testing::WithParamInterface<OlderNet> {};

// The icons' names as an older program let them be, kept through the net
// file: the check names what is wrong and the logger is sent nothing.
TEST_P(WebPageNamesOfAnOlderNet, AreRefusedByTheNetsCheckBeforeAnythingIsSent)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* designed = AddWebIcon(300, 300);
    ASSERT_TRUE(Design(*designed, "Lobby"));
    AddControl(kGaugePalettePosition);
    ExitDesign(Answer::Yes);
    const std::string page = designed->GetPageText();
    ASSERT_FALSE(page.empty());
    net().RemoveObject(designed);
    int y = 300;
    for (const std::string& name : GetParam().names) {
        CWebIcon* web = AddWebIcon(300, y += 100);
        web->SetName(LoggerText::FromLoggersOwnBytes(name));
        web->SetPageText(page);
    }
    if (GetParam().throughNetFile) {
        ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
        std::string path = m_root + "/nets/boiler-room.nt2";
        ASSERT_TRUE(net().OpenNet(false, true, path));
    }
    for (const std::string& name : GetParam().names)
        ASSERT_NE(WebIconNamed(name), nullptr) << name;

    ASSERT_TRUE(command(ID_VIEW_COMMS));
    QString details;
    const std::string shotName = std::string("net-upload-page-names-") + GetParam().label;
    const QString status = UploadNet(&details, shotName.c_str());
    EXPECT_EQ(status, QStringLiteral("Errors detected while Checking Program Net\n\nUnable to continue"));
    for (const std::string& told : GetParam().told)
        EXPECT_TRUE(details.contains(QString::fromStdString(told))) << details.toStdString() << "\nlacks: " << told;
    const loggersim::LoggerModel logger = model();
    EXPECT_FALSE(logger.vfsVerified.has_value()) << "no web bundle sent";
    EXPECT_TRUE(logger.vfsImage.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, WebPageNamesOfAnOlderNet,
    testing::Values(
        OlderNet{"LetterCase", {"Pumpe", "PUMPE"},
                 {"The web icons Pumpe and PUMPE would have one page on the logger, which keeps one file per name "
                  "whatever its letter case. Rename one of them."}},
        OlderNet{"OneFileName", {"Nord/Pumpe", "Pumpe"},
                 {"The web page name Nord/Pumpe cannot hold the character \xE2\x80\x9C/\xE2\x80\x9D"}},
        OlderNet{"NoFileName", {".."}, {"The web page name .. gives no file name to keep the page under."}, false},
        OlderNet{"Ampersand", {"a&b"}, {"The web page name a&b cannot hold the character"}},
        OlderNet{"AngleBrackets", {"x<y>"}, {"The web page name x<y> cannot hold the character"}},
        OlderNet{"ThePageList", {"pagelist"}, {"The web page name pagelist is the name of the logger's list"}}),
    [](const testing::TestParamInfo<OlderNet>& info) { return std::string(info.param.label); });

// The pictures of web pages against the logger, which keeps one file per
// name whatever its letter case and at most 44 characters of a name.
class WebPagePictures : public WebPageDesignTest {
protected:
    // Lobby's page, designed in a net saved as <deep>/plant.nt2 with the
    // picture on its image control: the page file and the picture's copy
    // beside it stay whole through the design window, the net's save and
    // its opening again, and the page shows the picture when designed again.
    // The net's record holds the page file's path whole when it fits (519
    // bytes: wholeInRecord), else its file name, found again beside the net;
    // the upload sends the picture. label names the screenshot.
    void PictureStaysWhole(const std::string& deep, const std::string& picture, bool wholeInRecord,
                           const std::string& label)
    {
        fs::create_directories(deep);
        std::string netPath = deep + "/plant.nt2";
        fs::copy_file(std::string(testpaths::kExamplesDir) + "/boiler-room.nt2", netPath);
        ASSERT_TRUE(net().OpenNet(false, true, netPath));
        const std::string blue = WebPageDesignReadFile(picture);
        ASSERT_FALSE(blue.empty()) << picture;
        const std::string folder = deep + "/plant/";

        CWebIcon* web = AddWebIcon(300, 300);
        ASSERT_TRUE(Design(*web, "Lobby"));
        m_boxes.clear();
        ASSERT_TRUE(ChoosePicture(0, picture));
        EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
        ExitDesign(plat::ui::Answer::Yes);
        EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
        const auto expectWhole = [&](CWebIcon& icon) {
            std::string path;
            std::string shortName;
            ASSERT_EQ(icon.GetImageCount(), 1);
            icon.GetImage(0, path, shortName);
            EXPECT_EQ(path, folder + "Logo.png");
            EXPECT_EQ(WebPageDesignReadFile(path), blue);
            EXPECT_EQ(icon.GetPageFileName(), folder + "Lobby.xml");
        };
        expectWhole(*web);

        m_boxes.clear();
        ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
        EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
        const std::string record = WebPageDesignReadFile(netPath);
        const std::string pageFile = folder + "Lobby.xml";
        if (wholeInRecord)
            EXPECT_NE(record.find(pageFile + '\0'), std::string::npos);
        else
            EXPECT_NE(record.find(std::string("\0Lobby.xml\0", 11)), std::string::npos);
        ASSERT_TRUE(net().OpenNet(false, true, netPath));
        CWebIcon* reopened = WebIconNamed("Lobby");
        ASSERT_NE(reopened, nullptr);
        expectWhole(*reopened);

        // Designed again, the page shows it from there.
        ASSERT_TRUE(Design(*reopened, "Lobby"));
        CControlLibrary& library = *m_app->GetMainFrame()->GetControlLibrary();
        std::vector<char> text(4096);
        library.GetOriginalFileLocation(webView().GetPageKey(), 0, text.data(), static_cast<int>(text.size()));
        EXPECT_EQ(std::string(text.data()), folder + "Logo.png");
        library.GetFilename(webView().GetPageKey(), 0, text.data(), static_cast<int>(text.size()));
        EXPECT_EQ(std::string(text.data()), folder + "Logo.png");
        shot(*m_app->GetMainFrame(), ("web-page-picture-on-a-long-path-" + label).c_str());
        m_boxes.clear();
        ExitDesign(std::nullopt);
        EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();

        // The web bundle takes the page and its picture from there.
        ASSERT_TRUE(command(ID_VIEW_COMMS));
        const QString status = UploadNet();
        ASSERT_TRUE(status.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << status.toStdString();
        EXPECT_EQ(Served("Logo.png"), blue);
    }

    // The folder below m_root + "/" + top whose file suffix is of exactly
    // bytes bytes; empty, with a failure naming the cause, when the temporary
    // folder is too long for that.
    std::string FolderFor(const std::string& top, std::size_t bytes, const std::string& suffix)
    {
        const std::string base = m_root + "/" + top;
        if (base.size() + 2 + suffix.size() > bytes) {
            ADD_FAILURE() << "the temporary folder " << m_root << " (" << m_root.size()
                          << " bytes) leaves no path of " << bytes << " bytes ending in " << suffix
                          << " below it: set TMPDIR to a shorter folder";
            return {};
        }
        return DeepFolder(base, bytes - suffix.size());
    }
};


// Alpha's page shows Logo.png (blue), Beta's LOGO.png (red): the logger
// would keep one of them for both, so the net's check refuses the upload
// naming both pictures and both pages, and nothing is sent.
TEST_F(WebPagePictures, TwoPicturesTheLoggerKeepsAsOneAreRefusedNamingBothPages)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    PageWithPicture("Alpha", PictureIn("a", "Logo.png", Qt::blue), 300);
    PageWithPicture("Beta", PictureIn("b", "LOGO.png", Qt::red), 400);

    ASSERT_TRUE(command(ID_VIEW_COMMS));
    QString details;
    const QString status = UploadNet(&details, "net-upload-picture-names-letter-case");
    EXPECT_EQ(status, QStringLiteral("Errors detected while Checking Program Net\n\nUnable to continue"));
    EXPECT_TRUE(details.contains(QStringLiteral(
        "The picture Logo.png of the web icon Alpha and the picture LOGO.png of the web icon Beta are different "
        "files that the logger would keep as one: it keeps one file per name, whatever its letter case. Rename one "
        "of them.")))
        << details.toStdString();
    const loggersim::LoggerModel logger = model();
    EXPECT_FALSE(logger.vfsVerified.has_value()) << "no web bundle sent";
    EXPECT_TRUE(logger.vfsImage.empty());
}

// The same picture under both names is one picture: the logger keeps one
// file, which both pages show, there and in the net read back.
TEST_F(WebPagePictures, OnePictureUnderNamesTheLoggerKeepsAsOneGoesToBothPages)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string logo = PictureIn("a", "Logo.png", Qt::blue);
    const std::string copy = m_root + "/pictures/b/LOGO.png";
    fs::create_directories(m_root + "/pictures/b");
    fs::copy_file(logo, copy);
    PageWithPicture("Alpha", logo, 300);
    PageWithPicture("Beta", copy, 400);

    ASSERT_TRUE(command(ID_VIEW_COMMS));
    const QString status = UploadNet();
    ASSERT_TRUE(status.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << status.toStdString();
    const std::string blue = WebPageDesignReadFile(logo);
    EXPECT_EQ(Served("Logo.png"), blue);

    const auto [step, downloaded] = DownloadNet();
    EXPECT_EQ(step, CNetDownloadDialog::kStepDone) << downloaded.toStdString();
    // Each page's picture beside the net read back, under the name its page gives it.
    const std::string folder = net().GetWebPageFolder();
    for (const auto& [page, picture] : {std::pair{"Alpha", "Logo.png"}, std::pair{"Beta", "LOGO.png"}}) {
        SCOPED_TRACE(page);
        CWebIcon* web = WebIconNamed(page);
        ASSERT_NE(web, nullptr);
        EXPECT_NE(web->GetPageText().find(std::string("&lt;Filename&gt;") + picture + "&lt;/Filename&gt;"),
                  std::string::npos);
        EXPECT_EQ(WebPageDesignReadFile(folder + picture), blue) << folder + picture;
    }
}

// A picture whose name is longer than the logger keeps: refused where it
// is chosen; on a page from elsewhere that names it, saved with a copy
// under its whole name and told, refused by the net's check before
// anything is sent.
TEST_F(WebPagePictures, APictureNameLongerThanTheLoggerKeepsIsRefusedAtThePageAndAtUpload)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string name = "Druckverlauf der Kesselanlage, Nordfl\xC3\xBCgel.png";  // 45 characters
    const std::string picture = Picture(name, Qt::darkGreen);
    CWebIcon* web = AddWebIcon(300, 300);
    ASSERT_TRUE(Design(*web, "Kessel"));
    m_boxes.clear();
    ASSERT_TRUE(ChoosePicture(0, picture));
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Picture Name Too Long"));
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              "The picture " + name +
                  " cannot go to the logger: The logger keeps at most 44 characters of a file name; this one holds "
                  "45. Rename the picture.");
    char location[4096] = {};
    m_app->GetMainFrame()->GetControlLibrary()->GetOriginalFileLocation(webView().GetPageKey(), 0, location,
                                                                         sizeof location);
    EXPECT_EQ(std::string(location), "") << "the control keeps what it showed";

    // As a page from elsewhere names it: saved, its picture copied beside
    // it under the whole name the page gives it (no copy cut short, which
    // the page would not name), and told at once.
    CControlLibrary& library = *m_app->GetMainFrame()->GetControlLibrary();
    library.SetFilename(webView().GetPageKey(), 0, picture);
    library.SetOriginalFileLocation(webView().GetPageKey(), 0, picture);
    m_boxes.clear();
    ExitDesign(plat::ui::Answer::Yes);
    ASSERT_NE(web->GetPageText().find(name), std::string::npos);
    const std::string folder = m_root + "/nets/boiler-room/";
    EXPECT_EQ(WebPageDesignReadFile(folder + name), WebPageDesignReadFile(picture));
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(folder))
        beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{name, "Kessel.xml"}));
    std::string path;
    std::string shortName;
    ASSERT_EQ(web->GetImage(0, path, shortName), 1);
    EXPECT_EQ(path, folder + name);
    ASSERT_EQ(m_boxes.boxes().size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[1].text.toStdString(),
              "The page was saved as " + folder + "Kessel.xml, but the picture " + name +
                  " cannot go to the logger: The logger keeps at most 44 characters of a file name; this one holds "
                  "45. Rename the picture.");

    ASSERT_TRUE(command(ID_VIEW_COMMS));
    QString details;
    const QString status = UploadNet(&details, "net-upload-picture-name-too-long");
    EXPECT_EQ(status, QStringLiteral("Errors detected while Checking Program Net\n\nUnable to continue"));
    EXPECT_TRUE(details.contains(QString::fromStdString(
        "The picture " + name +
        " of the web icon Kessel cannot be sent: The logger keeps at most 44 characters of a file name; this one "
        "holds 45. Rename the picture.")))
        << details.toStdString();
    const loggersim::LoggerModel logger = model();
    EXPECT_FALSE(logger.vfsVerified.has_value()) << "no web bundle sent";
    EXPECT_TRUE(logger.vfsImage.empty());
}

// A picture on a path of more than 300 characters, on a page of a net saved
// in a folder as deep.
TEST_F(WebPagePictures, APictureOnALongPathStaysWholeThroughDesignSaveAndReopen)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    // A page file's path of 450 bytes, which the net's record holds whole.
    const std::string deep = FolderFor("nets", 450, "/plant/Lobby.xml");
    ASSERT_FALSE(deep.empty());
    const std::string picture =
        PictureIn(std::string(120, 'p') + "/" + std::string(120, 'q') + "/" + std::string(60, 'r'), "Logo.png", Qt::blue);
    ASSERT_GT(picture.size(), 300u);
    PictureStaysWhole(deep, picture, true, "picture-only");
}

// The page file's path and the picture's, each of a length in bytes: from
// the shortest the temporary folder allows, up to what the net's record
// holds and far past it, up to near the most this computer opens.
constexpr std::size_t kShortest = 0;

struct LongPaths {
    const char* label;
    std::size_t pagePath;  // kShortest: the shortest below the temporary folder
    std::size_t picturePath;
    bool wholeInRecord;  // the net's record holds the page file's path whole
};

class WebPagePicturePaths : public WebPagePictures, public testing::WithParamInterface<LongPaths> {};

TEST_P(WebPagePicturePaths, StayWholeThroughDesignSaveAndReopen)
{
    const LongPaths& row = GetParam();
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string pageSuffix = "/plant/Lobby.xml";
    const std::string pictureSuffix = "/Logo.png";
    const std::size_t pagePath =
        row.pagePath == kShortest ? m_root.size() + std::string("/nets").size() + 2 + pageSuffix.size() : row.pagePath;
    const std::size_t picturePath = row.picturePath == kShortest
                                        ? m_root.size() + std::string("/pictures").size() + 2 + pictureSuffix.size()
                                        : row.picturePath;
    if (row.wholeInRecord) {
        ASSERT_LE(pagePath, 519u) << "the temporary folder " << m_root << " (" << m_root.size()
                                  << " bytes) is too long for a page path the net's record holds whole: set TMPDIR "
                                     "to a shorter folder";
    }
    const std::string deep = FolderFor("nets", pagePath, pageSuffix);
    const std::string pictureFolder = FolderFor("pictures", picturePath, pictureSuffix);
    ASSERT_FALSE(deep.empty() || pictureFolder.empty());
    const std::string picture =
        PictureIn(pictureFolder.substr((m_root + "/pictures").size() + 1), "Logo.png", Qt::blue);
    ASSERT_EQ(picture.size(), picturePath);
    ASSERT_EQ((deep + pageSuffix).size(), pagePath);
    PictureStaysWhole(deep, picture, row.wholeInRecord, row.label);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebPagePicturePaths,
    testing::Values(LongPaths{"Short", kShortest, kShortest, true}, LongPaths{"AtTheRecordsBound", 519, 519, true},
                    LongPaths{"PastTheRecordsBound", 520, 520, false}, LongPaths{"Bytes600", 600, 600, false},
                    LongPaths{"Bytes2000", 2000, 2000, false}, LongPaths{"Bytes4000", 4000, 4000, false},
                    LongPaths{"ShortPageLongPicture", kShortest, 4000, true},
                    LongPaths{"LongPageShortPicture", 4000, kShortest, false}),
    [](const testing::TestParamInfo<LongPaths>& info) { return std::string(info.param.label); });

// A net saved as a file whose page folder is so deep that a page file or a
// picture's copy there would have a longer path than this computer opens
// (PATH_MAX bytes with its zero): the save tells which page or picture, its
// path and why, before anything is written; the net keeps its pages as they
// were. A folder where both fit exactly is taken.
struct TooDeep {
    const char* label;
    const char* page;
    const char* picture;
    std::size_t past;  // bytes by which the longer kept path passes the most a path may hold
    std::vector<std::string> told;  // the files that cannot be kept, in the order told
};

class WebPageTooDeep : public WebPagePictures, public testing::WithParamInterface<TooDeep> {};

TEST_P(WebPageTooDeep, IsToldAndNothingIsWritten)
{
    const TooDeep& row = GetParam();
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* web = PageWithPicture(row.page, PictureIn("a", row.picture, Qt::blue), 300);
    const std::string formerPage = web->GetPageFileName();
    const std::string formerText = web->GetPageText();

    // The longer of the two names ends exactly row.past bytes past the most a path may hold.
    const std::size_t longest = std::max(std::strlen(row.page) + 4, std::strlen(row.picture));
    const std::size_t most = PATH_MAX - 1;
    const std::string deep = DeepFolder(m_root + "/nets", most + row.past - std::string("/plant/").size() - longest);
    fs::create_directories(deep);
    const std::string netFile = deep + "/plant.nt2";
    m_boxes.clear();
    m_files.scriptAnswer({QString::fromStdString(netFile)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    if (row.told.empty()) {
        EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
        const std::string pageFile = deep + "/plant/" + row.page + ".xml";
        ASSERT_EQ(std::max(pageFile.size(), (deep + "/plant/" + row.picture).size()), most);
        EXPECT_TRUE(fs::exists(netFile));
        EXPECT_TRUE(fs::exists(pageFile));
        EXPECT_TRUE(fs::exists(deep + "/plant/" + row.picture));
        EXPECT_FALSE(net().isModified());
        return;
    }
    std::string told;
    for (const std::string& file : row.told) {
        const std::string kept = deep + "/plant/" + file;
        ASSERT_GT(kept.size(), most);
        const std::string what = file.ends_with(".xml") ? "The page" : "The picture " + file;
        told += what + " of the web icon " + row.page + " would be kept as " + kept + ", a path of " +
                std::to_string(kept.size()) + " bytes; this computer opens paths of at most " + std::to_string(most) +
                ".\n";
    }
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              told + "Net File " + netFile +
                  " Could Not be Saved: nothing was written. Save the net in a folder less deep.");
    EXPECT_FALSE(fs::exists(netFile));
    EXPECT_FALSE(fs::exists(deep + "/plant"));
    EXPECT_EQ(web->GetPageFileName(), formerPage);
    EXPECT_EQ(web->GetPageText(), formerText);
    EXPECT_TRUE(net().isModified());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebPageTooDeep,
    testing::Values(
        TooDeep{"ThePage", "Eingangshalle_Nord", "Logo.png", 1, {"Eingangshalle_Nord.xml"}},
        TooDeep{"APicture", "Hall", "Anlagenuebersicht.png", 1, {"Anlagenuebersicht.png"}},
        // The picture's copy there just fits.
        TooDeep{"ThePageFarPast", "Eingangshalle_Nord_1", "L.png", 18, {"Eingangshalle_Nord_1.xml"}},
        TooDeep{"APictureFarPast", "Hall", "Anlagenuebersicht_Kesselhaus_Nord.png", 25,
                {"Anlagenuebersicht_Kesselhaus_Nord.png"}},
        TooDeep{"ThePageAndThePicture", "Eingangshalle_Nord_1", "Anlagenuebersicht_Kesselhaus_Nord.png", 30,
                {"Eingangshalle_Nord_1.xml", "Anlagenuebersicht_Kesselhaus_Nord.png"}},
        TooDeep{"BothAtTheMostAreTaken", "Eingangshalle_Nord", "Anlagenuebersicht.png", 0, {}}),
    [](const testing::TestParamInfo<TooDeep>& info) { return std::string(info.param.label); });

// Two pictures of one name from different folders would be one file beside
// the pages of a net: the second is never copied over the first. Chosen in
// the design window it is refused there; named by a page from elsewhere,
// the page's save is refused and the window stays. Each is told in one box
// that names both pictures, and the first picture stays as it was.
TEST_F(WebPagePictures, APictureIsNeverCopiedOverAnotherOfTheSameName)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string folder = m_root + "/nets/boiler-room/";
    const std::string blueFile = PictureIn("a", "Logo.png", Qt::blue);
    const std::string redFile = PictureIn("b", "Logo.png", Qt::red);
    const std::string blue = WebPageDesignReadFile(blueFile);
    PageWithPicture("Alpha", blueFile, 300);
    ASSERT_EQ(WebPageDesignReadFile(folder + "Logo.png"), blue);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    const std::string told = "The picture " + redFile + " would replace " + folder +
                             "Logo.png, a different picture of that name beside the page.";

    // Chosen in the design window: refused, the control keeps what it showed.
    CWebIcon* beta = AddWebIcon(300, 400);
    ASSERT_TRUE(Design(*beta, "Beta"));
    m_boxes.clear();
    ASSERT_TRUE(ChoosePicture(0, redFile));
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Picture Not Copied"));
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              told + " The image control keeps the picture it showed; rename one of the pictures.");
    CControlLibrary& library = *m_app->GetMainFrame()->GetControlLibrary();
    std::vector<char> text(4096);
    library.GetOriginalFileLocation(webView().GetPageKey(), 0, text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(std::string(text.data()), "");
    EXPECT_EQ(WebPageDesignReadFile(folder + "Logo.png"), blue);

    // Named by a page from elsewhere: its save is refused, and the window stays.
    library.SetFilename(webView().GetPageKey(), 0, redFile);
    library.SetOriginalFileLocation(webView().GetPageKey(), 0, redFile);
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(plat::ui::Answer::Yes), QStringLiteral("(no dialog)"));
    ASSERT_EQ(m_boxes.boxes().size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[1].text.toStdString(),
              "Web File " + folder + "Beta.xml Could Not be Saved\n\n" + told + " Rename one of the pictures.");
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 4);
    EXPECT_FALSE(fs::exists(folder + "Beta.xml"));
    EXPECT_EQ(WebPageDesignReadFile(folder + "Logo.png"), blue);
    ExitDesign(plat::ui::Answer::No);
}

}  // namespace
