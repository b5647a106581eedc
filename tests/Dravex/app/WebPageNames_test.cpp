// The names of web pages in the running program against the logger peer:
// the logger keeps one file per name whatever its letter case, and lists
// each page in an XML text. A name whose page would be another icon's is
// refused at the page-name edit, naming that icon; a net that holds such
// names (an older program's) or names that cannot be a page's is refused
// by the net's check before anything is sent, naming the icons. So are
// pages' pictures the logger would keep as one file, unless they are one
// picture, and a picture name longer than the logger keeps, which is
// refused where it is chosen too.

#include "WebPageDesignTest.h"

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
    // The image control at index of the design page shows path, chosen in
    // its "Image Properties" dialog (the display library's: its path edit
    // 2073, OK 1).
    bool ChoosePicture(int index, const std::string& path)
    {
        plat::postMessage(webView().handle(), WM_PAGE_ADD_CONTROL, 0, kImagePalettePosition);
        pumpEvents();
        if (m_app->GetWebDoc()->GetSelectedIndex() != index)
            return false;
        return whileModal<QDialog>([&] { webView().onCommand(CControlHandlingView::ID_EDIT_PROPERTIES); },
                                   [&](QDialog& dialog) {
                                       edit(dialog, 2073)->setText(QString::fromStdString(path));
                                       click(dialog, 1);
                                   });
    }
    // A web icon named name whose page, designed and kept with Exit > Yes,
    // shows picture.
    CWebIcon* PageWithPicture(const std::string& name, const std::string& picture, int y)
    {
        CWebIcon* web = AddWebIcon(300, y);
        EXPECT_TRUE(Design(*web, name));
        EXPECT_TRUE(ChoosePicture(0, picture));
        m_boxes.clear();
        ExitDesign(plat::ui::Answer::Yes);
        EXPECT_EQ(web->GetImageCount(), 1) << boxTexts().join('\n').toStdString();
        return web;
    }
    std::string PictureIn(const std::string& folder, const std::string& name, Qt::GlobalColor color)
    {
        const std::string made = Picture(name, color);
        fs::create_directories(m_root + "/pictures/" + folder);
        const std::string path = m_root + "/pictures/" + folder + "/" + name;
        fs::rename(made, path);
        return path;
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
// is chosen; on a page from elsewhere that names it, saved with a copy the
// logger could hold, refused by the net's check before anything is sent.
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

    // As a page from elsewhere names it.
    CControlLibrary& library = *m_app->GetMainFrame()->GetControlLibrary();
    library.SetFilename(webView().GetPageKey(), 0, picture);
    library.SetOriginalFileLocation(webView().GetPageKey(), 0, picture);
    ExitDesign(plat::ui::Answer::Yes);
    ASSERT_NE(web->GetPageText().find(name), std::string::npos);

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

}  // namespace
