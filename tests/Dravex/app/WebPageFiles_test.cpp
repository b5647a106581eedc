// Whose a page file is, in the running program: a net never saved keeps
// its pages in a folder no other net shares, so that a second new net never
// writes over the pages of one saved under the name it was offered; a page
// opened in the design window becomes the icon's only as a copy under the
// icon's own file, and only when the user says so; a file of another icon's
// page chosen in Save As is refused before anything is asked.

#include "WebPageDesignTest.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace fs = std::filesystem;

namespace {

using plat::ui::Answer;

const std::string kKueche = "K\xC3\xBC" "che";
const std::string kEte = "\xC3\x89t\xC3\xA9";

int ControlsIn(const std::string& page)
{
    int count = 0;
    for (std::size_t at = page.find("<ControlType>"); at != std::string::npos; at = page.find("<ControlType>", at + 1))
        ++count;
    return count;
}

class WebPageFiles : public WebPageDesignTest {
protected:
    // The icon's page designed anew with the controls at these palette
    // positions, Exit, Yes.
    void DesignNewPage(CWebIcon& web, const std::string& name, std::initializer_list<int> controls)
    {
        ASSERT_TRUE(Design(web, name));
        for (const int control : controls)
            AddControl(control);
        ASSERT_EQ(DesignControls(), static_cast<int>(controls.size()));
        ExitDesign(Answer::Yes);
        ASSERT_TRUE(fs::exists(web.GetPageFileName())) << web.GetPageFileName();
    }
};

TEST_F(WebPageFiles, ANewNetsPageNeverWritesOverThePageOfANetSavedUnderItsName)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    const std::string savedNet = m_root + "/start/ProgramNet.nt2";
    const std::string savedPage = m_root + "/start/ProgramNet/" + kKueche + ".xml";

    // File > New, a page of three controls.
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    CWebIcon* first = AddWebIcon();
    DesignNewPage(*first, kKueche, {kGaugePalettePosition, kTextPalettePosition, kLedPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    const std::string firstFile = first->GetPageFileName();
    EXPECT_FALSE(fs::exists(savedPage)) << firstFile;

    // Net > Save As, the offered ProgramNet.nt2 in the start folder: the page goes beside it.
    m_files.scriptAnswer({QString::fromStdString(savedNet)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_FALSE(m_files.requests().empty());
    EXPECT_TRUE(m_files.requests().back().selected.endsWith(QStringLiteral("/ProgramNet.nt2")))
        << m_files.requests().back().selected.toStdString();
    ASSERT_TRUE(fs::exists(savedPage)) << boxTexts().join('\n').toStdString();
    const std::string page = WebPageDesignReadFile(savedPage);
    EXPECT_EQ(ControlsIn(page), 3);
    EXPECT_EQ(first->GetPageFileName(), savedPage);

    // File > New again, another page of that name with one LED: the saved
    // net's page stays as it was, and nothing is asked but the save prompt.
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    CWebIcon* second = AddWebIcon();
    m_boxes.clear();
    DesignNewPage(*second, kKueche, {kLedPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(WebPageDesignReadFile(savedPage), page);
    EXPECT_NE(second->GetPageFileName(), savedPage);
    EXPECT_NE(second->GetPageFileName(), firstFile);
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(second->GetPageFileName())), 1);

    // The saved net, opened again, has its page of three controls.
    m_boxes.scriptAnswer(Answer::No);  // the new net is not kept
    std::string path = savedNet;
    ASSERT_TRUE(net().OpenNet(false, true, path));
    CWebIcon* reopened = WebIconNamed(LoggerText::FromUtf8(kKueche)->Bytes());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetPageText(), page);
}

TEST_F(WebPageFiles, APageOpenedInTheDesignWindowBecomesTheIconsOnlyAsACopyWhenTheUserSaysSo)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string folder = m_root + "/nets/boiler-room/";
    CWebIcon* kueche = AddWebIcon(400, 300);
    DesignNewPage(*kueche, kKueche, {kGaugePalettePosition, kTextPalettePosition});
    CWebIcon* ete = AddWebIcon(400, 450);
    DesignNewPage(*ete, kEte, {kLedPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    const std::string kuecheFile = folder + kKueche + ".xml";
    const std::string eteFile = folder + kEte + ".xml";
    const std::string kuechePage = WebPageDesignReadFile(kuecheFile);
    const std::string etePage = WebPageDesignReadFile(eteFile);
    ASSERT_EQ(ControlsIn(kuechePage), 2);
    ASSERT_EQ(ControlsIn(etePage), 1);

    // Küche > Design > Open > Été.xml > Exit: asked, under Küche's name; No.
    ASSERT_TRUE(Design(*kueche, kKueche));
    m_files.scriptAnswer({QString::fromStdString(eteFile)});
    ASSERT_TRUE(command(CWebView::ID_WEB_OPEN));
    ASSERT_EQ(DesignControls(), 1);
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::No).toStdString(), kuecheFile);
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), "Save changes to " + kKueche + "?");
    EXPECT_EQ(kueche->GetPageFileName(), kuecheFile);
    EXPECT_EQ(kueche->GetPageText(), kuechePage);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_EQ(WebPageDesignReadFile(kuecheFile), kuechePage);
    EXPECT_EQ(WebPageDesignReadFile(eteFile), etePage);

    // The same from the File menu's recent pages.
    ASSERT_TRUE(Design(*kueche, kKueche));
    const QStringList recent = m_app->GetRecentFileList().entries();
    const int at = static_cast<int>(recent.indexOf(QString::fromStdString(eteFile)));
    ASSERT_GE(at, 0) << recent.join('\n').toStdString();
    ASSERT_TRUE(command(plat::ui::ID_FILE_MRU_FIRST + at));
    ASSERT_EQ(DesignControls(), 1);
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::No).toStdString(), kuecheFile);
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), "Save changes to " + kKueche + "?");
    EXPECT_EQ(kueche->GetPageFileName(), kuecheFile);
    EXPECT_EQ(kueche->GetPageText(), kuechePage);

    // Once more, Yes: Küche's own file holds a copy of Été's page; Été's is
    // untouched and still Été's alone.
    ASSERT_TRUE(Design(*kueche, kKueche));
    m_files.scriptAnswer({QString::fromStdString(eteFile)});
    ASSERT_TRUE(command(CWebView::ID_WEB_OPEN));
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes).toStdString(), kuecheFile);
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(kueche->GetPageFileName(), kuecheFile);
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(kuecheFile)), 1);
    EXPECT_EQ(kueche->GetPageText(), WebPageDesignReadFile(kuecheFile));
    EXPECT_EQ(WebPageDesignReadFile(eteFile), etePage);
    EXPECT_EQ(ete->GetPageFileName(), eteFile);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(kuecheFile)), 1);
    EXPECT_EQ(WebPageDesignReadFile(eteFile), etePage);
}


// Save As in the design window: a file of another icon's page is refused
// before anything is asked; any other file that exists is asked about
// ("replace?"), and No asks for another name.
TEST_F(WebPageFiles, SaveAsRefusesAnotherIconsPageFirstAndAsksBeforeReplacingAnyOtherFile)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* alpha = AddWebIcon(400, 300);
    DesignNewPage(*alpha, "Alpha", {kTextPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    const std::string alphaFile = alpha->GetPageFileName();
    const std::string alphaPage = WebPageDesignReadFile(alphaFile);
    const std::string lobby = m_root + "/pages/Lobby.xml";
    fs::create_directories(m_root + "/pages");
    fs::copy_file(alphaFile, lobby);
    CWebIcon* beta = AddWebIcon(400, 450);
    ASSERT_TRUE(Design(*beta, "Beta"));
    AddControl(kGaugePalettePosition);

    // Alpha's page: refused, and nothing asked.
    m_boxes.clear();
    m_files.scriptAnswer({QString::fromStdString(alphaFile)});
    ASSERT_TRUE(command(CWebView::ID_WEB_SAVE_AS));
    ASSERT_EQ(m_files.requests().size(), 1u);
    EXPECT_FALSE(m_files.requests().back().confirmOverwrite) << "the dialog itself asks nothing";
    EXPECT_EQ(m_files.requests().back().filter, QStringLiteral("Custom Web Files (*.xml)"));
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              "Web File " + alphaFile + " is the page of the web icon Alpha and was not saved over.");
    EXPECT_EQ(WebPageDesignReadFile(alphaFile), alphaPage);

    // Another file: asked; No asks for another name (none given here).
    m_boxes.clear();
    m_files.scriptAnswer({QString::fromStdString(lobby)});
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(command(CWebView::ID_WEB_SAVE_AS));
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), lobby + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(m_boxes.boxes()[0].buttons, plat::ui::Buttons::YesNo);
    ASSERT_EQ(m_files.requests().size(), 3u);
    EXPECT_EQ(m_files.requests().back().selected, QStringLiteral("Lobby.xml"));
    EXPECT_EQ(WebPageDesignReadFile(lobby), alphaPage);

    // Yes: written, and Beta's page is in it from now on.
    m_boxes.clear();
    m_files.scriptAnswer({QString::fromStdString(lobby)});
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(CWebView::ID_WEB_SAVE_AS));
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(beta->GetPageFileName(), lobby);
    EXPECT_EQ(WebPageDesignReadFile(lobby), beta->GetPageText());
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(lobby)), 1);
}

// A disk that takes no more than a few bytes of a file (a file size limit,
// which holds for every user): a save is told in one box that names each
// file it could not write, and every file stays as it was.
class FullDisk {
public:
    FullDisk()
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = m_saved;
        small.rlim_cur = 100;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    struct rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

TEST_F(WebPageFiles, ASaveOnAFullDiskIsToldInOneBoxNamingWhatWasNotWritten)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string folder = m_root + "/nets/boiler-room/";
    const std::string netFile = m_root + "/nets/boiler-room.nt2";
    const std::vector<std::string> names = {"Alpha", "Beta", kKueche};
    std::vector<CWebIcon*> icons;
    for (const std::string& name : names) {
        icons.push_back(AddWebIcon(400, 300 + 100 * static_cast<int>(icons.size())));
        DesignNewPage(*icons.back(), name, {kGaugePalettePosition, kTextPalettePosition});
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    std::vector<std::string> before;
    for (const std::string& name : names)
        before.push_back(WebPageDesignReadFile(folder + name + ".xml"));
    const std::string netBefore = WebPageDesignReadFile(netFile);

    // The design window's Save of a changed page, on leaving it.
    ASSERT_TRUE(Design(*icons[0], names[0]));
    AddControl(kLedPalettePosition);
    m_boxes.clear();
    {
        FullDisk full;
        m_boxes.scriptAnswer(Answer::Yes);
        whileModal<CWebIconDialog>([&] { command(ID_EXIT_WEB_DESIGN); },
                                   [&](CWebIconDialog& dialog) { click(dialog, CWebIconDialog::IDC_OK); });
        pumpEvents();
    }
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith(QStringLiteral("Save changes to")));
    EXPECT_EQ(m_boxes.boxes()[1].text.toStdString(),
              "Web File " + folder + names[0] + ".xml Could Not be Saved\n\n" + std::strerror(EFBIG));
    EXPECT_EQ(WebPageDesignReadFile(folder + names[0] + ".xml"), before[0]);

    // Net > Save: every page and the net file.
    m_boxes.clear();
    {
        FullDisk full;
        command(CNetView::ID_NET_SAVE);
        pumpEvents();
    }
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join("\n----\n").toStdString();
    const QString told = m_boxes.boxes()[0].text;
    EXPECT_TRUE(told.contains(QString::fromStdString(netFile))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromStdString(std::strerror(EFBIG)))) << told.toStdString();
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(told.contains(QString::fromStdString(names[i] + ".xml"))) << told.toStdString();
        EXPECT_EQ(WebPageDesignReadFile(folder + names[i] + ".xml"), before[i]) << names[i];
    }
    EXPECT_EQ(WebPageDesignReadFile(netFile), netBefore);
    EXPECT_TRUE(net().isModified());
}

}  // namespace
