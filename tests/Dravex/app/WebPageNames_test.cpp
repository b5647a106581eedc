// The names of web pages in the running program against the logger peer:
// the logger keeps one file per name whatever its letter case, and lists
// each page in an XML text. A name whose page would be another icon's is
// refused at the page-name edit, naming that icon; a net that holds such
// names (an older program's) or names that cannot be a page's is refused
// by the net's check before anything is sent, naming the icons.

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
    ExitDesign(Answer::No);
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

}  // namespace
