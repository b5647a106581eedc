// Whose a page file is, in the running program: a net never saved keeps
// its pages in a folder no other net shares, so that a second new net never
// writes over the pages of one saved under the name it was offered; a page
// opened in the design window becomes the icon's only as a copy under the
// icon's own file, and only when the user says so; a file of another icon's
// page chosen in Save As is refused before anything is asked. A net keeps
// its pages in its own folder: one renamed or copied in the file manager
// takes the pages it names elsewhere into its own folder as copies, one
// copied with its folder keeps the pages and pictures there, one opened
// while its page is not there says so once and keeps naming it, a Save As
// asks before it replaces a file there that is not the net's, and a net
// file is written only when every page and picture it names was.

#include "FullDisk.h"
#include "LedPage.h"
#include "ScopedLocale.h"
#include "WebPageDesignTest.h"

#include "plat/ErrorText.h"

#include <QMessageBox>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <random>

namespace fs = std::filesystem;

namespace {

using plat::ui::Answer;

const std::string kKueche = "K\xC3\xBC" "che";
const std::string kEte = "\xC3\x89t\xC3\xA9";

// Every file under folder (its path) with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            files[it->path().string()] = WebPageDesignReadFile(it->path().string());
    return files;
}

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
    // <root>/nets/room.nt2 saved where it lies with a web icon Pumpe5 whose
    // page shows an LED on the background red, kept as room/bg1.bmp.
    void SavePumpe5On(const std::string& red)
    {
        CWebIcon* pumpe5 = AddWebIcon(400, 300);
        ASSERT_TRUE(Design(*pumpe5, "Pumpe5"));
        AddControl(kLedPalettePosition);
        ChooseBackground(red);
        ExitDesign(Answer::Yes);
        ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
        ASSERT_EQ(pumpe5->GetPagePath(), m_root + "/nets/room/bg1.bmp");
    }
    // Pumpe5.xml and bg1.bmp moved to <root>/nets/away/, the net opened
    // anew (its box, rightly) and shown.
    void OpenWithPumpe5Away()
    {
        const std::string nets = m_root + "/nets/";
        fs::create_directories(nets + "away");
        for (const char* name : {"Pumpe5.xml", "bg1.bmp"})
            fs::rename(nets + "room/" + name, nets + "away/" + name);
        std::string path = nets + "room.nt2";
        ASSERT_TRUE(net().OpenNet(false, true, path));
        ASSERT_TRUE(command(ID_VIEW_NET));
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

    // Another file: asked; No, and Enter alike, asks for another name
    // (none given here).
    for (const std::optional<Answer> answer : {std::optional<Answer>(Answer::No), std::optional<Answer>()}) {
        SCOPED_TRACE(answer ? "No" : "Enter");
        m_boxes.clear();
        const std::size_t asked = m_files.requests().size();
        m_files.scriptAnswer({QString::fromStdString(lobby)});
        if (answer)
            m_boxes.scriptAnswer(*answer);
        ASSERT_TRUE(command(CWebView::ID_WEB_SAVE_AS));
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), lobby + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(m_boxes.boxes()[0].buttons, plat::ui::Buttons::YesNo);
        EXPECT_EQ(m_boxes.boxes()[0].defaultButton, Answer::No);
        ASSERT_EQ(m_files.requests().size(), asked + 2);
        EXPECT_EQ(m_files.requests().back().selected, QStringLiteral("Lobby.xml"));
        EXPECT_EQ(WebPageDesignReadFile(lobby), alphaPage);
    }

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

// Yes to "Save changes" on leaving the design window with a save that fails
// or that the user cancels stays in the window with the change: nothing is
// lost, and nothing written that the user did not see saved.
TEST_F(WebPageFiles, AYesWhoseSaveFailsOrIsCancelledStaysInTheDesignWindowWithTheChange)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* alpha = AddWebIcon(400, 300);
    DesignNewPage(*alpha, "Alpha", {kGaugePalettePosition, kTextPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    const std::string alphaFile = alpha->GetPageFileName();
    const std::string alphaPage = WebPageDesignReadFile(alphaFile);

    // A save that fails.
    ASSERT_TRUE(Design(*alpha, "Alpha"));
    AddControl(kLedPalettePosition);
    m_boxes.clear();
    {
        FullDisk full;
        m_boxes.scriptAnswer(Answer::Yes);
        EXPECT_EQ(ExitDesign(std::nullopt), QStringLiteral("(no dialog)"));
    }
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.boxes()[1].text.startsWith(QStringLiteral("Web File ")));
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 4);
    EXPECT_EQ(DesignControls(), 3);
    EXPECT_TRUE(m_app->GetWebDoc()->isModified());
    EXPECT_EQ(WebPageDesignReadFile(alphaFile), alphaPage);
    // Yes once more, with room: saved, and left.
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes).toStdString(), alphaFile);
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 1);
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(alphaFile)), 3);

    // A save whose file the user does not name: a new page, which has none.
    CWebIcon* beta = AddWebIcon(400, 450);
    ASSERT_TRUE(Design(*beta, "Beta"));
    ASSERT_TRUE(command(CWebView::ID_FILE_NEW));
    AddControl(kGaugePalettePosition);
    m_boxes.clear();
    m_files.scriptAnswer({});
    EXPECT_EQ(ExitDesign(Answer::Yes), QStringLiteral("(no dialog)"));
    ASSERT_EQ(m_files.requests().size(), 1u);
    EXPECT_EQ(m_files.requests()[0].mode, plat::ui::FileDialogRequest::Mode::Save);
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 4);
    EXPECT_EQ(DesignControls(), 1);
    EXPECT_TRUE(m_app->GetWebDoc()->isModified());
    // Cancel in the save prompt stays too; No leaves without the change.
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Cancel), QStringLiteral("(no dialog)"));
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 4);
    ExitDesign(Answer::No);
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 1);
    EXPECT_TRUE(beta->GetPageText().empty());
}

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

    // The design window's Save of a changed page, on leaving it: told, and
    // the window stays with the change, which No then leaves.
    ASSERT_TRUE(Design(*icons[0], names[0]));
    AddControl(kLedPalettePosition);
    m_boxes.clear();
    {
        FullDisk full;
        const ScopedLatin1Messages latin1;
        ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
        m_boxes.scriptAnswer(Answer::Yes);
        EXPECT_EQ(ExitDesign(std::nullopt), QStringLiteral("(no dialog)"));
        pumpEvents();
    }
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith(QStringLiteral("Save changes to")));
    EXPECT_EQ(m_boxes.boxes()[1].text.toStdString(),
              "Web File " + folder + names[0] + ".xml Could Not be Saved\n\n" + GermanErrorText(EFBIG));
    EXPECT_EQ(WebPageDesignReadFile(folder + names[0] + ".xml"), before[0]);
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 4);
    ExitDesign(Answer::No);
    ASSERT_EQ(m_app->GetMainFrame()->GetWorkspace(), 1);

    // Net > Save: every page and the net file.
    m_boxes.clear();
    {
        FullDisk full;
        const ScopedLatin1Messages latin1;
        ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
        command(CNetView::ID_NET_SAVE);
        pumpEvents();
    }
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join("\n----\n").toStdString();
    const QString told = m_boxes.boxes()[0].text;
    EXPECT_TRUE(told.contains(QString::fromStdString(netFile))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromStdString(GermanErrorText(EFBIG)))) << told.toStdString();
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(told.contains(QString::fromStdString(names[i] + ".xml"))) << told.toStdString();
        EXPECT_EQ(WebPageDesignReadFile(folder + names[i] + ".xml"), before[i]) << names[i];
    }
    EXPECT_EQ(WebPageDesignReadFile(netFile), netBefore);
    EXPECT_TRUE(net().isModified());
}

// A net saved, then renamed in the file manager, still names its page in
// the folder of its old name. Another net saved under that old name asks
// before it replaces the page, naming it, and No writes nothing; the
// renamed net, edited and saved, takes its page into its own folder and
// never writes the other's.
TEST_F(WebPageFiles, ANetRenamedInTheFileManagerKeepsItsPageAndAnotherNetsSaveAsAsksFirst)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    const std::string nets = m_root + "/nets/";
    fs::create_directories(nets);
    const std::string programNet = nets + "ProgramNet.nt2";
    const std::string programPage = nets + "ProgramNet/" + kKueche + ".xml";
    const std::string archive = nets + kKueche + "-Archiv.nt2";
    const std::string archivePage = nets + kKueche + "-Archiv/" + kKueche + ".xml";
    const std::string asked = "Saving the net as " + programNet + " would replace files that are not this net's:\n" +
                              programPage + "\nDo you want to replace them?";

    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    DesignNewPage(*AddWebIcon(), kKueche, {kGaugePalettePosition, kLedPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    m_files.scriptAnswer({QString::fromStdString(programNet)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_EQ(ControlsIn(WebPageDesignReadFile(programPage)), 2);
    fs::rename(programNet, archive);
    const auto renamed = FilesUnder(nets);

    // Another new net with a one-LED page of that name, saved as
    // ProgramNet.nt2: asked; No writes nothing and keeps the net changed.
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    CWebIcon* other = AddWebIcon();
    DesignNewPage(*other, kKueche, {kLedPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    const std::string otherFile = other->GetPageFileName();
    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::No);
    m_files.scriptAnswer({QString::fromStdString(programNet)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), asked);
    EXPECT_EQ(m_boxes.boxes()[0].buttons, plat::ui::Buttons::YesNo);
    EXPECT_EQ(FilesUnder(nets), renamed);
    EXPECT_TRUE(net().isModified());
    EXPECT_EQ(other->GetPageFileName(), otherFile);

    // The renamed net, its page edited (Exit > Yes) and the net saved: the
    // page is a copy in its own folder, which the net names from now on.
    m_boxes.scriptAnswer(Answer::No);  // the other net is not kept
    std::string path = archive;
    ASSERT_TRUE(net().OpenNet(false, true, path));
    CWebIcon* kept = WebIconNamed(LoggerText::FromUtf8(kKueche)->Bytes());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetPageFileName(), programPage) << "as the renamed net names it";
    ASSERT_TRUE(Design(*kept, kKueche));
    AddControl(kTextPalettePosition);
    EXPECT_EQ(ExitDesign(Answer::Yes).toStdString(), archivePage);
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(archivePage)), 3);
    EXPECT_EQ(WebPageDesignReadFile(programPage), renamed.at(programPage));
    m_boxes.clear();
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(net().isModified());
    EXPECT_EQ(WebPageDesignReadFile(programPage), renamed.at(programPage));
    path = archive;
    ASSERT_TRUE(net().OpenNet(false, true, path));
    kept = WebIconNamed(LoggerText::FromUtf8(kKueche)->Bytes());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetPageFileName(), archivePage);
    const auto archived = FilesUnder(nets + kKueche + "-Archiv");

    // A new net saved as ProgramNet.nt2 once more: asked again, and Yes,
    // the user's choice by name, replaces the page; the renamed net's own
    // page stays as it was.
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    DesignNewPage(*AddWebIcon(), kKueche, {kLedPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::Yes);
    m_files.scriptAnswer({QString::fromStdString(programNet)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), asked);
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(programPage)), 1);
    EXPECT_TRUE(fs::exists(programNet));
    EXPECT_FALSE(net().isModified());
    EXPECT_EQ(FilesUnder(nets + kKueche + "-Archiv"), archived);
}

// A stray page of another net where a Save As would write: asked, naming
// it; No, and Enter alike, leaves it and writes no net; Yes replaces it.
TEST_F(WebPageFiles, ASaveAsAsksBeforeItReplacesAStrayPageOfAnotherNet)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    DesignNewPage(*AddWebIcon(), kKueche, {kGaugePalettePosition, kTextPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    const std::string dest = m_root + "/dest/";
    const std::string stray = dest + "Plant/" + kKueche + ".xml";
    fs::create_directories(dest + "Plant");
    {
        std::ofstream(stray, std::ios::binary) << pagetests::LedPageFile(1);
    }
    const auto before = FilesUnder(dest);

    for (const std::optional<Answer> answer : {std::optional<Answer>(Answer::No), std::optional<Answer>()}) {
        SCOPED_TRACE(answer ? "No" : "Enter");
        m_boxes.clear();
        if (answer)
            m_boxes.scriptAnswer(*answer);
        m_files.scriptAnswer({QString::fromStdString(dest + "Plant.nt2")});
        ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
        pumpEvents();
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
                  "Saving the net as " + dest + "Plant.nt2 would replace files that are not this net's:\n" + stray +
                      "\nDo you want to replace them?");
        EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Confirm Save As"));
        EXPECT_EQ(m_boxes.boxes()[0].defaultButton, Answer::No);
        EXPECT_EQ(FilesUnder(dest), before);
        EXPECT_TRUE(net().isModified());
        EXPECT_EQ(net().pathName().toStdString(), m_root + "/nets/boiler-room.nt2");
    }
    const auto box =
        plat::ui::createMessageBox(m_boxes.boxes()[0].text, m_boxes.boxes()[0].title, m_boxes.boxes()[0].buttons,
                                   plat::ui::Icon::Warning, nullptr, m_boxes.boxes()[0].defaultButton);
    box->show();
    pumpEvents();
    shot(*box, "net-save-as-replaces-another-nets-page");

    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::Yes);
    m_files.scriptAnswer({QString::fromStdString(dest + "Plant.nt2")});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(stray)), 2);
    EXPECT_TRUE(fs::exists(dest + "Plant.nt2"));
    EXPECT_FALSE(net().isModified());
}

// A net copied in the file manager names the pages of the net it was
// copied from: a page edited in the copy (Exit > Yes) is written into the
// copy's own folder with its picture, and the net saved names its own
// pages; the original net's files stay byte for byte.
TEST_F(WebPageFiles, ANetCopiedInTheFileManagerWritesItsPagesIntoItsOwnFolder)
{
    ConnectWithExampleNet("Test");
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets/";
    DesignNewPage(*AddWebIcon(400, 300), "Alpha", {kGaugePalettePosition});
    const std::string blue = PictureIn("a", "Logo.png", Qt::blue);
    PageWithPicture("Beta", blue, 400);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    const std::string copy = nets + "Test Kopie.nt2";
    fs::copy_file(nets + "Test.nt2", copy);
    const auto original = FilesUnder(nets + "Test");
    const std::string originalNet = WebPageDesignReadFile(nets + "Test.nt2");

    std::string path = copy;
    ASSERT_TRUE(net().OpenNet(false, true, path));
    CWebIcon* beta = WebIconNamed("Beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->GetPageFileName(), nets + "Test/Beta.xml") << "as the copy names it";
    ASSERT_TRUE(Design(*beta, "Beta"));
    AddControl(kLedPalettePosition);
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes).toStdString(), nets + "Test Kopie/Beta.xml");
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(beta->GetPageFileName(), nets + "Test Kopie/Beta.xml");
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(nets + "Test Kopie/Beta.xml")), 2);
    EXPECT_EQ(WebPageDesignReadFile(nets + "Test Kopie/Logo.png"), WebPageDesignReadFile(blue));
    EXPECT_EQ(FilesUnder(nets + "Test"), original);

    m_boxes.clear();
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(FilesUnder(nets + "Test"), original);
    EXPECT_EQ(WebPageDesignReadFile(nets + "Test.nt2"), originalNet);
    path = copy;
    ASSERT_TRUE(net().OpenNet(false, true, path));
    for (const char* name : {"Alpha", "Beta"}) {
        ASSERT_NE(WebIconNamed(name), nullptr) << name;
        EXPECT_EQ(WebIconNamed(name)->GetPageFileName(), nets + "Test Kopie/" + name + ".xml");
    }
    EXPECT_EQ(ControlsIn(WebIconNamed("Beta")->GetPageText()), 2);
    path = nets + "Test.nt2";
    ASSERT_TRUE(net().OpenNet(false, true, path));
    ASSERT_NE(WebIconNamed("Beta"), nullptr);
    EXPECT_EQ(ControlsIn(WebIconNamed("Beta")->GetPageText()), 1);
}

// page with the first of each text from made to, and its checksum made anew.
std::string ChangedPage(std::string page, const std::vector<std::pair<std::string, std::string>>& changes)
{
    page.resize(page.size() - kPageChecksumLength);
    for (const auto& [from, to] : changes) {
        const std::size_t at = page.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            page.replace(at, from.size(), to);
    }
    AppendChecksum(page);
    return page;
}

// A net copied with its page folder, as a variant for a second site, and
// the copy's page, picture and background changed there: the copy opens,
// shows, saves, designs and uploads its own page with its own pictures,
// and the original's files stay byte for byte.
TEST_F(WebPageFiles, ANetCopiedWithItsPageFolderKeepsItsOwnPageAndPictures)
{
    const std::string nets = m_root + "/nets/";
    fs::create_directories(nets + "kurz1");
    ConnectWithExampleNet("kurz1/kessel");
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* web = AddWebIcon(400, 300);
    ASSERT_TRUE(Design(*web, "Web9"));
    AddControl(kLedPalettePosition);
    ASSERT_TRUE(ChoosePicture(1, PictureIn("a", "Logo.png", Qt::blue)));
    ChooseBackground(Picture("bg.png", Qt::yellow));
    ASSERT_FALSE(HasFatalFailure());
    m_boxes.clear();
    ExitDesign(Answer::Yes);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    const std::string original = nets + "kurz1/kessel/Web9.xml";
    const std::string originalPage = WebPageDesignReadFile(original);
    ASSERT_EQ(web->GetPageFileName(), original) << boxTexts().join('\n').toStdString();
    ASSERT_EQ(web->GetPagePath(), nets + "kurz1/kessel/bg.png");
    const std::size_t ledX = originalPage.find("<X>");
    ASSERT_NE(ledX, std::string::npos);
    const std::string x = originalPage.substr(ledX, originalPage.find("</X>", ledX) + 4 - ledX);
    ASSERT_NE(x, "<X>600</X>");
    const auto originals = FilesUnder(nets + "kurz1");

    // The copy, its LED moved and its pictures other ones, as the design
    // window saves a page there (naming its own file).
    fs::copy(nets + "kurz1", nets + "kopie2", fs::copy_options::recursive);
    const std::string copy = nets + "kopie2/kessel/Web9.xml";
    const std::string copyPage = ChangedPage(originalPage, {{x, "<X>600</X>"}, {original, copy}});
    {
        std::ofstream(copy, std::ios::binary) << copyPage;
    }
    fs::copy_file(Picture("Logo.png", Qt::red), nets + "kopie2/kessel/Logo.png", fs::copy_options::overwrite_existing);
    fs::copy_file(Picture("bg.png", Qt::green), nets + "kopie2/kessel/bg.png", fs::copy_options::overwrite_existing);
    const auto copied = FilesUnder(nets + "kopie2/kessel");

    // Opened: the icon names and holds the copy's page and pictures, and its
    // dialog shows them.
    std::string path = nets + "kopie2/kessel.nt2";
    ASSERT_TRUE(net().OpenNet(false, true, path));
    web = WebIconNamed("Web9");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetPageFileName(), copy);
    EXPECT_EQ(web->GetPagePath(), nets + "kopie2/kessel/bg.png");
    EXPECT_EQ(web->GetPageText(), copyPage);
    std::string picture;
    std::string shortName;
    EXPECT_EQ(web->GetImage(0, picture, shortName), 1);
    EXPECT_EQ(picture, nets + "kopie2/kessel/Logo.png");
    QString layout = QStringLiteral("(no dialog)");
    QString background = layout;
    whileModal<CWebIconDialog>([&] { web->EditProperties(netView()); }, [&](CWebIconDialog& dialog) {
        layout = edit(dialog, CWebIconDialog::IDC_LAYOUT_FILE)->text();
        background = edit(dialog, CWebIconDialog::IDC_BACKGROUND_FILE)->text();
        click(dialog, CIconDialog::IDC_CANCEL);
    });
    EXPECT_EQ(layout.toStdString(), copy);
    EXPECT_EQ(background.toStdString(), nets + "kopie2/kessel/bg.png");

    // Saved unchanged, then designed and left unchanged: nothing asked, each
    // net's files as they were.
    m_boxes.clear();
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(FilesUnder(nets + "kopie2/kessel"), copied);
    ASSERT_TRUE(Design(*web, "Web9"));
    EXPECT_EQ(m_app->GetWebDoc()->GetPageXml(), copyPage);
    EXPECT_EQ(Background(), nets + "kopie2/kessel/bg.png");
    EXPECT_EQ(ExitDesign(std::nullopt).toStdString(), copy);
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_EQ(FilesUnder(nets + "kopie2/kessel"), copied);
    EXPECT_EQ(FilesUnder(nets + "kurz1"), originals);

    // The logger is sent the copy's page and pictures.
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    const QString uploaded = UploadNet();
    ASSERT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    EXPECT_EQ(Served("Web9.xml"), copyPage);
    EXPECT_EQ(Served("Logo.png"), copied.at(nets + "kopie2/kessel/Logo.png"));
    EXPECT_EQ(Served("bg.png"), copied.at(nets + "kopie2/kessel/bg.png"));
    EXPECT_EQ(FilesUnder(nets + "kopie2/kessel"), copied);
    EXPECT_EQ(FilesUnder(nets + "kurz1"), originals);
}

// A net copied alone, whose page lies only where its record names it (the
// original net's folder), opened while that page is not there (the folder
// renamed, as a share not mounted): one box names the icon and where its
// page was looked for; Ctrl+S keeps naming the page and copies nothing;
// with the page back, the net opened again shows it and its dialog names
// it, the original's files untouched throughout.
TEST_F(WebPageFiles, ANetOpenedWithoutItsPageSaysSoOnceAndShowsItOnceItIsBack)
{
    const std::string nets = m_root + "/nets/";
    fs::create_directories(nets + "kurz1");
    ConnectWithExampleNet("kurz1/kessel");
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* web = AddWebIcon(400, 300);
    ASSERT_TRUE(Design(*web, "Web9"));
    AddControl(kLedPalettePosition);
    ChooseBackground(Picture("bg.png", Qt::yellow));
    ASSERT_FALSE(HasFatalFailure());
    ExitDesign(Answer::Yes);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    const std::string page = nets + "kurz1/kessel/Web9.xml";
    const std::string background = nets + "kurz1/kessel/bg.png";
    ASSERT_EQ(web->GetPageFileName(), page) << boxTexts().join('\n').toStdString();
    ASSERT_EQ(web->GetPagePath(), background);
    const std::string pageText = WebPageDesignReadFile(page);
    const auto originals = FilesUnder(nets + "kurz1");

    fs::create_directories(nets + "kopie3");
    fs::copy_file(nets + "kurz1/kessel.nt2", nets + "kopie3/kessel.nt2");
    fs::rename(nets + "kurz1/kessel", nets + "kurz1/kessel-alt");
    m_boxes.clear();
    std::string path = nets + "kopie3/kessel.nt2";
    ASSERT_TRUE(net().OpenNet(false, true, path));
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Open File"));
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains(
        QString::fromStdString("\nWeb9: " + nets + "kopie3/kessel/Web9.xml, " + page + "\n")))
        << m_boxes.boxes()[0].text.toStdString();
    web = WebIconNamed("Web9");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetPageText(), "");

    m_boxes.clear();
    net().setModified(true);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    pumpEvents();
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(fs::exists(nets + "kopie3/kessel")) << "nothing copied";

    fs::rename(nets + "kurz1/kessel-alt", nets + "kurz1/kessel");
    ASSERT_TRUE(net().OpenNet(false, true, path));
    pumpEvents();
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    web = WebIconNamed("Web9");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetPageText(), pageText);
    QString layout = QStringLiteral("(no dialog)");
    QString shownBackground = layout;
    whileModal<CWebIconDialog>([&] { web->EditProperties(netView()); }, [&](CWebIconDialog& dialog) {
        layout = edit(dialog, CWebIconDialog::IDC_LAYOUT_FILE)->text();
        shownBackground = edit(dialog, CWebIconDialog::IDC_BACKGROUND_FILE)->text();
        click(dialog, CIconDialog::IDC_CANCEL);
    });
    EXPECT_EQ(layout.toStdString(), page);
    EXPECT_EQ(shownBackground.toStdString(), background);
    EXPECT_EQ(FilesUnder(nets + "kurz1"), originals);
}

// A Save As whose page cannot be written (its picture would replace a
// different one of that name there, another net's) writes no net file:
// nothing is written, one box says why, and the net stays changed and
// names its own pages.
TEST_F(WebPageFiles, ASaveAsRefusedForAPictureWritesNoNetAndNothingElse)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets/";
    CWebIcon* kueche = PageWithPicture(kKueche, PictureIn("a", "Logo.png", Qt::blue), 300);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    net().setModified(true);
    const std::string dest = m_root + "/dest2/";
    fs::create_directories(dest + "Plant");
    {
        std::ofstream(dest + "Plant/" + kKueche + ".xml", std::ios::binary) << pagetests::LedPageFile(1);
    }
    fs::copy_file(PictureIn("b", "Logo.png", Qt::red), dest + "Plant/Logo.png");
    const auto others = FilesUnder(dest);
    const auto own = FilesUnder(nets);

    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::Yes);
    m_files.scriptAnswer({QString::fromStdString(dest + "Plant.nt2")});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].buttons, plat::ui::Buttons::YesNo) << "asked about " << kKueche << ".xml";
    EXPECT_EQ(m_boxes.boxes()[1].text.toStdString(),
              "The picture " + nets + "boiler-room/Logo.png of the web icon " + kKueche + " would replace " + dest +
                  "Plant/Logo.png, a different picture of that name beside the net's pages. Rename one of the "
                  "pictures.\nNet File " + dest + "Plant.nt2 Could Not be Saved: nothing was written.");
    EXPECT_EQ(FilesUnder(dest), others);
    EXPECT_EQ(FilesUnder(nets), own);
    EXPECT_TRUE(net().isModified());
    EXPECT_EQ(net().pathName().toStdString(), nets + "boiler-room.nt2");
    EXPECT_EQ(kueche->GetPageFileName(), nets + "boiler-room/" + kKueche + ".xml");
}

// Two pages of one net showing different pictures of one name (a net
// copied in the file manager names the first page, with its picture, in
// the folder of the net it was copied from): they would be one file
// beside the net's pages, so a save is refused before anything is
// written, naming both pages and both pictures.
TEST_F(WebPageFiles, TwoPagesShowingDifferentPicturesOfOneNameAreRefusedBeforeAnyWrite)
{
    ConnectWithExampleNet("A");
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets/";
    PageWithPicture("Alpha", PictureIn("a", "Logo.png", Qt::blue), 300);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    fs::copy_file(nets + "A.nt2", nets + "B.nt2");
    std::string path = nets + "B.nt2";
    ASSERT_TRUE(net().OpenNet(false, true, path));
    PageWithPicture("Beta", PictureIn("b", "Logo.png", Qt::red), 400);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(WebIconNamed("Beta")->GetPageFileName(), nets + "B/Beta.xml");
    const auto before = FilesUnder(nets);

    const auto refused = [&](const std::string& netFile) {
        return "The picture " + nets + "A/Logo.png of the web icon Alpha and the picture " + nets +
               "B/Logo.png of the web icon Beta are different pictures of one name: beside the net's pages they "
               "would be one file, " + netFile.substr(0, netFile.size() - 4) + "/Logo.png. Give one of them a copy of its "
               "picture under another file name: in that icon's dialog press Design, choose the copy in the page, "
               "leave with Exit (Yes) and save the net again.\nNet File " +
               netFile + " Could Not be Saved: nothing was written.";
    };
    // Save As a net of its own, and Save.
    for (const bool saveAs : {true, false}) {
        const std::string netFile = nets + (saveAs ? "C.nt2" : "B.nt2");
        SCOPED_TRACE(netFile);
        m_boxes.clear();
        if (saveAs)
            m_files.scriptAnswer({QString::fromStdString(netFile)});
        ASSERT_TRUE(command(saveAs ? CNetView::ID_NET_SAVE_AS : CNetView::ID_NET_SAVE));
        pumpEvents();
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), refused(netFile));
        EXPECT_EQ(FilesUnder(nets), before);
        EXPECT_TRUE(net().isModified());
    }
}

// A net whose Web9, a page of three LEDs on a blue background, was renamed
// Halle and a new Web9 added and never designed, saved (its old page left
// over as room/Web9.xml), then renamed or copied in the file manager with
// its folder: it opens as the net it was, and Upload Net sends the logger
// Halle's page and picture and nothing for Web9 or the leftover.
struct CarriedNet {
    const char* label;
    bool copied;  // else renamed to hall.nt2 and hall/
};

class NetCarriedWithItsFolder : public WebPageFiles, public testing::WithParamInterface<CarriedNet> {
protected:
    // The files the logger serves from its custom pages, by name.
    std::map<std::string, std::string> ServedPages()
    {
        std::map<std::string, std::string> served;
        for (const auto& [path, bytes] : model().files)
            if (path.starts_with("/custom/"))
                served[path.substr(8)] = std::string(bytes.begin(), bytes.end());
        return served;
    }
};

TEST_P(NetCarriedWithItsFolder, UploadsEachIconsOwnPageAndNoLeftover)
{
    ConnectWithExampleNet("room");
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets/";
    const std::string blue = PictureIn("blue", "bg.png", Qt::blue);
    CWebIcon* halle = AddWebIcon(400, 300);
    ASSERT_TRUE(Design(*halle, "Web9"));
    for (int i = 0; i < 3; ++i)
        AddControl(kLedPalettePosition);
    ChooseBackground(blue);
    ASSERT_FALSE(HasFatalFailure());
    ExitDesign(Answer::Yes);
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    const std::string threeLeds = WebPageDesignReadFile(nets + "room/Web9.xml");
    ASSERT_EQ(ControlsIn(threeLeds), 3);

    ASSERT_TRUE(NamePage(*halle, "Halle"));
    ASSERT_TRUE(NamePage(*AddWebIcon(400, 450), "Web9"));
    m_boxes.clear();
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    ASSERT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    ASSERT_EQ(ControlsIn(WebPageDesignReadFile(nets + "room/Halle.xml")), 3);
    ASSERT_EQ(WebPageDesignReadFile(nets + "room/Web9.xml"), threeLeds) << "the leftover";

    std::string carried = nets + "hall.nt2";
    if (GetParam().copied) {
        carried = nets + "stick/room.nt2";
        fs::create_directories(nets + "stick");
        fs::copy_file(nets + "room.nt2", carried);
        fs::copy(nets + "room", nets + "stick/room", fs::copy_options::recursive);
    }
    // The net open in the program is another: the one carried is opened anew.
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    if (!GetParam().copied) {
        fs::rename(nets + "room.nt2", carried);
        fs::rename(nets + "room", nets + "hall");
    }
    const std::string folder = carried.substr(0, carried.size() - 4) + "/";
    std::string path = carried;
    m_boxes.clear();
    ASSERT_TRUE(net().OpenNet(false, true, path));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    ASSERT_NE(WebIconNamed("Halle"), nullptr);
    ASSERT_NE(WebIconNamed("Web9"), nullptr);
    EXPECT_EQ(WebIconNamed("Halle")->GetPageFileName(), folder + "Halle.xml");
    EXPECT_EQ(ControlsIn(WebIconNamed("Web9")->GetPageText()), 0) << "never designed";

    ASSERT_TRUE(command(ID_VIEW_COMMS));
    const QString uploaded = UploadNet();
    ASSERT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    const std::map<std::string, std::string> served = ServedPages();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : served)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Halle.xml", "bg.png", "pagelist.xml"}));
    const std::string listed = Served("pagelist.xml");
    EXPECT_NE(listed.find("<PageListEntry>/Halle.xml</PageListEntry>"), std::string::npos) << listed;
    EXPECT_NE(listed.find("<ImageListEntry>/bg.png</ImageListEntry>"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Web9"), std::string::npos) << listed;
    EXPECT_EQ(ControlsIn(Served("Halle.xml")), 3);
    EXPECT_EQ(Served("bg.png"), WebPageDesignReadFile(blue));
    EXPECT_EQ(Served("Web9.xml"), "(none)");
}

INSTANTIATE_TEST_SUITE_P(FileManager, NetCarriedWithItsFolder,
                         testing::Values(CarriedNet{"Renamed", false}, CarriedNet{"Copied", true}),
                         [](const testing::TestParamInfo<CarriedNet>& info) { return std::string(info.param.label); });

// A page showing a red and a blue picture of one name: the design window's
// Save refuses it, and so do the net's save and Upload Net after it, which
// never send one picture as both.
TEST_F(WebPageFiles, APageOfTwoPicturesOfOneNameIsRefusedBySaveAndUpload)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string red = PictureIn("red", "pump.bmp", Qt::red);
    const std::string blue = PictureIn("blue", "pump.bmp", Qt::blue);
    const std::string folder = m_root + "/nets/boiler-room/";
    CWebIcon* pumpe = AddWebIcon(400, 300);
    ASSERT_TRUE(Design(*pumpe, "Pumpe"));
    // As a page opened in the design window shows them: the image controls'
    // dialog would refuse the second where it is chosen.
    CControlLibrary* library = m_app->GetMainFrame()->GetControlLibrary();
    for (const auto& [index, picture] : {std::pair{0, red}, std::pair{1, blue}}) {
        AddControl(kImagePalettePosition);
        library->SetFilename(webView().GetPageKey(), index, picture);
        library->SetOriginalFileLocation(webView().GetPageKey(), index, picture);
    }
    m_app->GetWebDoc()->RegeneratePageXml();
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes), QStringLiteral("(no dialog)")) << "stays in the design window";
    EXPECT_NE(boxTexts().join('\n').toStdString().find("are different pictures of one name"), std::string::npos)
        << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(fs::exists(folder + "pump.bmp"));

    // The net's Save, from the net window: refused in its own words.
    ASSERT_TRUE(command(ID_VIEW_NET));
    m_boxes.clear();
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              "The picture " + red + " of the web icon Pumpe and the picture " + blue + " of the web icon Pumpe are "
              "different pictures of one name: beside the net's pages they would be one file, " + folder +
              "pump.bmp. Give one of them a copy of its picture under another file name: in that icon's dialog "
              "press Design, choose the copy in the page, leave with Exit (Yes) and save the net again.\nNet File " +
              m_root + "/nets/boiler-room.nt2 Could Not be Saved: nothing was written.");
    EXPECT_FALSE(fs::exists(folder + "pump.bmp"));
    EXPECT_FALSE(fs::exists(folder + "Pumpe.xml"));
    EXPECT_TRUE(net().isModified());

    // Upload Net: the check refuses it, and the logger is sent nothing.
    const auto held = model().files;
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    QString details;
    const QString uploaded = UploadNet(&details);
    EXPECT_TRUE(uploaded.startsWith(QStringLiteral("Errors detected while Checking Program Net")))
        << uploaded.toStdString();
    EXPECT_EQ(details.toStdString(), "The picture pump.bmp of the web icon Pumpe and the picture pump.bmp of the web "
                                     "icon Pumpe are different files that the logger would keep as one: it keeps one "
                                     "file per name, whatever its letter case. Rename one of them.\n\n");
    EXPECT_TRUE(model().files == held) << "the logger's files changed";
}

// A net saved where it lies whose Pumpe5 shows a red bg1.bmp, uploaded,
// then opened while Pumpe5.xml and bg1.bmp are away: a new web icon Halle
// designed on a blue bg1.bmp, whose Save the design window refuses, is
// refused by the net's save and by Upload Net too, which write and send
// nothing; with the files back Pumpe5 shows its red picture again.
TEST_F(WebPageFiles, ABackgroundAnotherIconKeepsNamingIsRefusedBySaveAndUpload)
{
    ConnectWithExampleNet("room");
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets/";
    const std::string folder = nets + "room/";
    const std::string red = PictureIn("red", "bg1.bmp", Qt::red);
    const std::string blue = PictureIn("blue", "bg1.bmp", Qt::blue);
    ASSERT_NO_FATAL_FAILURE(SavePumpe5On(red));
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    ASSERT_TRUE(UploadNet().startsWith(QStringLiteral("Program Net Uploaded Successfully")));
    ASSERT_EQ(Served("bg1.bmp"), WebPageDesignReadFile(red));

    ASSERT_NO_FATAL_FAILURE(OpenWithPumpe5Away());
    std::string path = nets + "room.nt2";
    const auto onDisk = FilesUnder(nets);
    CWebIcon* kept = WebIconNamed("Pumpe5");
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->GetPageText(), "");
    CWebIcon* added = AddWebIcon(400, 450);
    ASSERT_TRUE(Design(*added, "Halle"));
    AddControl(kLedPalettePosition);
    // As a page opened in the design window shows it, where it lies.
    m_app->GetWebDoc()->SetBackgroundImage(blue);
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes), QStringLiteral("(no dialog)")) << "stays in the design window";
    EXPECT_NE(boxTexts().join('\n').toStdString().find("though its page was not found"), std::string::npos)
        << boxTexts().join('\n').toStdString();

    // The net's Save, from the net window: refused in its own words.
    ASSERT_TRUE(command(ID_VIEW_NET));
    m_boxes.clear();
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              "The picture " + blue + " of the web icon Halle would be kept as " + folder +
                  "bg1.bmp, the background the web icon Pumpe5 names though its page was not found when the net "
                  "was opened. Give the picture's icon a copy of it under another file name: in its dialog press "
                  "Design, choose the copy in the page, leave with Exit (Yes) and save the net again.\nNet File " +
                  path + " Could Not be Saved: nothing was written.");
    EXPECT_EQ(FilesUnder(nets), onDisk) << "nothing written";
    EXPECT_TRUE(net().isModified());

    // Upload Net: the check refuses it, and the logger is sent nothing.
    const auto held = model().files;
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    QString details;
    const QString uploaded = UploadNet(&details, nullptr, true);
    EXPECT_TRUE(uploaded.startsWith(QStringLiteral("Errors detected while Checking Program Net")))
        << uploaded.toStdString();
    EXPECT_EQ(details.toStdString(),
              "The picture " + blue + " of the web icon Halle would be sent as bg1.bmp, the name of " + folder +
                  "bg1.bmp, the background the web icon Pumpe5 names though its page was not found when the net was "
                  "opened. Give the picture's icon a copy of it under another file name: in its dialog press Design, "
                  "choose the copy in the page, leave with Exit (Yes) and upload the net again.\n\n");
    EXPECT_TRUE(model().files == held) << "the logger's files changed";
    EXPECT_EQ(FilesUnder(nets), onDisk) << "nothing written";

    // Back, the net opened anew: Pumpe5 designs on its red picture.
    for (const char* name : {"Pumpe5.xml", "bg1.bmp"})
        fs::rename(nets + "away/" + name, folder + name);
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    ASSERT_TRUE(net().OpenNet(false, true, path));
    int pages = 0;
    for (const auto& object : net().GetObjects())
        if (auto* web = dynamic_cast<CWebIcon*>(object.get())) {
            ++pages;
            EXPECT_EQ(web->GetPageFileName(), folder + "Pumpe5.xml");
            EXPECT_EQ(WebPageDesignReadFile(web->GetPagePath()), WebPageDesignReadFile(red));
        }
    EXPECT_EQ(pages, 1);
    ASSERT_TRUE(Design(*WebIconNamed("Pumpe5"), "Pumpe5"));
    EXPECT_EQ(Background(), folder + "bg1.bmp");
    EXPECT_EQ(WebPageDesignReadFile(Background()), WebPageDesignReadFile(red));
    EXPECT_EQ(ExitDesign(std::nullopt).toStdString(), folder + "Pumpe5.xml");
}

// A net saved where it lies whose Pumpe5 shows a red bg1.bmp, opened while
// Pumpe5.xml and bg1.bmp are away: a blue bg1.bmp chosen for a new web icon
// Halle's page, as its background or an image control's picture, is never
// copied beside the net under the name Pumpe5 keeps naming; one box says
// why, and the page keeps what it had. With the files back Pumpe5 designs
// on its red picture.
struct KeptNameChoice {
    const char* label;
    bool background;  // else an image control's picture
};

class PictureOfANameAnotherIconKeeps : public WebPageFiles, public testing::WithParamInterface<KeptNameChoice> {};

TEST_P(PictureOfANameAnotherIconKeeps, IsNeverCopiedBesideTheNet)
{
    ConnectWithExampleNet("room");
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets/";
    const std::string folder = nets + "room/";
    const std::string red = PictureIn("red", "bg1.bmp", Qt::red);
    const std::string blue = PictureIn("blue", "bg1.bmp", Qt::blue);
    ASSERT_NO_FATAL_FAILURE(SavePumpe5On(red));

    ASSERT_NO_FATAL_FAILURE(OpenWithPumpe5Away());
    std::string path = nets + "room.nt2";
    CWebIcon* added = AddWebIcon(400, 450);
    ASSERT_TRUE(Design(*added, "Halle"));
    AddControl(kLedPalettePosition);
    m_boxes.clear();
    if (GetParam().background) {
        ASSERT_NO_FATAL_FAILURE(RunBackgroundCommand(blue));
    } else {
        ASSERT_TRUE(ChoosePicture(1, blue));
    }
    EXPECT_FALSE(fs::exists(folder + "bg1.bmp")) << "written beside the net";
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Picture Not Copied"));
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              "The picture " + blue + " of the web icon Halle would be kept as " + folder +
                  "bg1.bmp, the background the web icon Pumpe5 names though its page was not found when the net was "
                  "opened. " +
                  (GetParam().background ? "The page keeps the background it had" : "The image control keeps the "
                                                                                      "picture it showed") +
                  "; choose a copy of the picture under another file name.");
    EXPECT_EQ(Background(), "");
    std::vector<char> shown(4096);
    m_app->GetMainFrame()->GetControlLibrary()->GetOriginalFileLocation(webView().GetPageKey(), 1, shown.data(),
                                                                        static_cast<int>(shown.size()));
    EXPECT_EQ(std::string(shown.data()), "");
    EXPECT_EQ(m_app->GetWebDoc()->GetPageText().find("bg1.bmp"), std::string::npos);
    ExitDesign(Answer::Yes);
    EXPECT_FALSE(fs::exists(folder + "bg1.bmp")) << "written beside the net";

    // Back, the net opened anew: Pumpe5 designs on its red picture.
    for (const char* name : {"Pumpe5.xml", "bg1.bmp"})
        fs::rename(nets + "away/" + name, folder + name);
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    // Nor the new net's changes.
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(net().OpenNet(false, true, path));
    ASSERT_NE(WebIconNamed("Pumpe5"), nullptr);
    ASSERT_TRUE(Design(*WebIconNamed("Pumpe5"), "Pumpe5"));
    EXPECT_EQ(Background(), folder + "bg1.bmp");
    EXPECT_EQ(WebPageDesignReadFile(Background()), WebPageDesignReadFile(red));
    EXPECT_EQ(ExitDesign(std::nullopt).toStdString(), folder + "Pumpe5.xml");
}

INSTANTIATE_TEST_SUITE_P(Chosen, PictureOfANameAnotherIconKeeps,
                         testing::Values(KeptNameChoice{"AsTheBackground", true},
                                         KeptNameChoice{"ForAnImageControl", false}),
                         [](const testing::TestParamInfo<KeptNameChoice>& info) {
                             return std::string(info.param.label);
                         });

// A disk that takes the page but not its picture: the net file is not
// written, the box tells the picture and why, apart from the advice on the
// picture's size; the net stays changed, its pages and pictures where they
// were. With room again the same Save As is made without a question.
TEST_F(WebPageFiles, APictureNotCopiedOnAFullDiskFailsTheSaveAndKeepsTheNetsOwnCopy)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    // A picture that does not compress: above the advised 180 K.
    const std::string big = m_root + "/pictures/Anlage.png";
    fs::create_directories(m_root + "/pictures");
    QImage noise(420, 420, QImage::Format_RGB32);
    std::mt19937 random(135);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random() & 0xFFFFFF);
    ASSERT_TRUE(noise.save(QString::fromStdString(big)));
    ASSERT_GT(fs::file_size(big), 184320u);
    CWebIcon* web = PageWithPicture(kKueche, big, 300);
    ASSERT_FALSE(HasFatalFailure());
    const std::string pageFile = web->GetPageFileName();
    const std::string own = fs::path(pageFile).parent_path().string() + "/";
    ASSERT_EQ(WebPageDesignReadFile(own + "Anlage.png"), WebPageDesignReadFile(big));
    const auto kept = FilesUnder(own);
    const std::string nets = m_root + "/nets/";
    fs::create_directories(nets);

    m_boxes.clear();
    {
        FullDisk full(64 * 1024);
        m_files.scriptAnswer({QString::fromStdString(nets + "Plant.nt2")});
        ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
        pumpEvents();
    }
    pumpEvents();
    EXPECT_FALSE(fs::exists(nets + "Plant.nt2"));
    EXPECT_FALSE(fs::exists(nets + "Plant/" + kKueche + ".xml")) << "the page this save made is taken away";
    EXPECT_TRUE(net().isModified());
    EXPECT_EQ(web->GetPageFileName(), pageFile);
    EXPECT_EQ(FilesUnder(own), kept);
    const std::string advice = "Image Files should be limited to 180 K each, and all image files to 600 K total";
    ASSERT_EQ(m_boxes.boxes().size(), 2u) << boxTexts().join("\n----\n").toStdString();
    const std::string told = m_boxes.boxes()[0].text.toStdString();
    EXPECT_NE(told.find(own + "Anlage.png could not be copied to " + nets + "Plant/Anlage.png: " + plat::errorText(EFBIG)),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("Net File " + nets + "Plant.nt2 Could Not be Saved"), std::string::npos) << told;
    EXPECT_EQ(told.find("180 K"), std::string::npos) << told;
    EXPECT_EQ(m_boxes.boxes()[1].text.toStdString(), advice);

    // With room: saved, nothing asked.
    m_boxes.clear();
    m_files.scriptAnswer({QString::fromStdString(nets + "Plant.nt2")});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), advice);
    EXPECT_TRUE(fs::exists(nets + "Plant.nt2"));
    EXPECT_EQ(WebPageDesignReadFile(nets + "Plant/Anlage.png"), WebPageDesignReadFile(big));
    EXPECT_FALSE(net().isModified());
}

// A net never saved, as the program starts and after File > New, is
// offered as ProgramNet.nt2 where nets are saved, by Save and Save As of
// both menus and by the question on leaving the program, which names it
// so; nothing is written without a name chosen.
TEST_F(WebPageFiles, ANewNetIsOfferedAsProgramNetByEveryMenuAndOnLeaving)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    const std::string startFolder = m_root + "/start/";
    const std::string offered = startFolder + "ProgramNet.nt2";
    ASSERT_NE(PageWithPicture("Lobby", Picture("bg.png", Qt::darkCyan), 300), nullptr);
    ASSERT_FALSE(HasFatalFailure());

    for (const bool afterNew : {false, true}) {
        SCOPED_TRACE(afterNew ? "after File > New" : "as started");
        if (afterNew) {
            m_boxes.scriptAnswer(Answer::No);  // the net with the page is not kept here
            ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
            net().setModified(true);
        }
        for (const int id :
             {plat::ui::ID_FILE_SAVE, plat::ui::ID_FILE_SAVE_AS, CNetView::ID_NET_SAVE, CNetView::ID_NET_SAVE_AS}) {
            SCOPED_TRACE(id);
            const std::size_t asked = m_files.requests().size();
            ASSERT_TRUE(command(id));  // the dialog cancelled
            ASSERT_EQ(m_files.requests().size(), asked + 1);
            EXPECT_EQ(m_files.requests().back().selected.toStdString(), offered);
            EXPECT_FALSE(fs::exists(startFolder + "ProgramNet"));
            EXPECT_FALSE(fs::exists(startFolder + ".nt2"));
            EXPECT_TRUE(net().isModified());
        }
        // Leaving the program: asked, Yes; the dialog cancelled, the program stays.
        m_boxes.clear();
        m_boxes.scriptAnswer(Answer::Yes);
        const std::size_t asked = m_files.requests().size();
        EXPECT_FALSE(m_app->GetMainFrame()->close());
        pumpEvents();
        ASSERT_FALSE(m_boxes.boxes().empty());
        EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
                  "Would you like to save the changes made to the prior net (ProgramNet.nt2) first?");
        ASSERT_EQ(m_files.requests().size(), asked + 1);
        EXPECT_EQ(m_files.requests().back().selected.toStdString(), offered);
        EXPECT_TRUE(net().isModified());
    }
    EXPECT_FALSE(fs::exists(offered));
}

// A name of nothing but the extension, which would name no folder for the
// net's pages, is refused before anything is written.
TEST_F(WebPageFiles, ANetFileNameOfOnlyTheExtensionIsRefusedBeforeAnythingIsWritten)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    CWebIcon* web = PageWithPicture("Lobby", Picture("bg.png", Qt::darkCyan), 300);
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets/";
    fs::create_directories(nets);
    for (const char* typed : {".nt2", ".NT2", "..nt2"}) {
        SCOPED_TRACE(typed);
        m_boxes.clear();
        m_files.scriptAnswer({QString::fromStdString(nets + typed)});
        ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
        pumpEvents();
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
                  "Net File " + nets + typed +
                      " Could Not be Saved: a net's file name needs a name before its extension, as Plant.nt2 has: "
                      "the net keeps its pages beside the file in a folder of that name. Nothing was written.");
        EXPECT_TRUE(fs::is_empty(nets));
        EXPECT_TRUE(net().isModified());
        EXPECT_EQ(net().pathName().toStdString(), "ProgramNet");
    }
    EXPECT_TRUE(fs::exists(web->GetPageFileName()));
}

// A Save As whose net file cannot be written (a folder of its name is
// there: "Is a directory") takes away what it wrote beside it, the page and
// the picture copied with it, and the folder it made for them; a folder
// that was there keeps what it held.
TEST_F(WebPageFiles, ASaveAsThatFailsLeavesNoFileOrFolderItMadeAndWhatWasThereAsItWas)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    CWebIcon* web = PageWithPicture("Lobby", Picture("bg.png", Qt::darkCyan), 300);
    ASSERT_FALSE(HasFatalFailure());
    const std::string pageFile = web->GetPageFileName();
    for (const bool folderThere : {false, true}) {
        SCOPED_TRACE(folderThere ? "its page folder there" : "no page folder");
        const std::string nets = m_root + (folderThere ? "/there/" : "/new/");
        fs::create_directories(nets + "Plant.nt2");
        if (folderThere) {
            fs::create_directories(nets + "Plant");
            std::ofstream(nets + "Plant/notes.txt") << "the user's";
        }
        const auto before = FilesUnder(nets);

        m_boxes.clear();
        m_files.scriptAnswer({QString::fromStdString(nets + "Plant.nt2")});
        ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
        pumpEvents();
        ASSERT_FALSE(m_boxes.boxes().empty());
        const std::string told = m_boxes.boxes()[0].text.toStdString();
        EXPECT_NE(told.find("Net File " + nets + "Plant.nt2 Could Not be Saved: " + plat::errorText(EISDIR)),
                  std::string::npos)
            << told;
        EXPECT_EQ(FilesUnder(nets), before);
        EXPECT_EQ(fs::exists(nets + "Plant"), folderThere);
        EXPECT_TRUE(fs::is_empty(nets + "Plant.nt2"));
        EXPECT_TRUE(net().isModified());
        EXPECT_EQ(web->GetPageFileName(), pageFile);
        EXPECT_TRUE(fs::exists(pageFile));
    }
}

}  // namespace
