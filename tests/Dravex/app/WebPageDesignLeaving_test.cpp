// Leaving the web page design window in the running program: the File
// menu's recent list is the nets' again, a page left unchanged is not
// offered for saving, and the probe points a page's controls show keep
// their names and units on the way to the logger.

#include "WebPageDesignTest.h"

#include "PageFile.h"

namespace fs = std::filesystem;

namespace {

using plat::ui::Answer;

class WebPageDesignLeaving : public WebPageDesignTest {
protected:
    CDravexIcon* IconNamed(const std::string& name)
    {
        for (const auto& object : net().GetObjects())
            if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()); icon && icon->GetName().Bytes() == name)
                return icon;
        return nullptr;
    }
    // The entries of the File menu's recent list, a line each.
    std::string RecentMenu() { return m_app->GetRecentFileList().entries().join('\n').toStdString(); }
};

// A page whose gauge shows the net's probe point "Supply", opened in the
// design window from a file and kept for the icon, goes to the logger with
// the probe point's name and units, through the net's save and its opening
// again, whatever probe points the display library held meanwhile.
TEST_F(WebPageDesignLeaving, AProbePointsNameAndUnitsGoWithThePage)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    CDravexIcon* supply = IconNamed("Supply");
    ASSERT_NE(supply, nullptr);
    CWebIcon* web = AddWebIcon();
    ASSERT_TRUE(Design(*web, "Lobby"));
    AddControl(kGaugePalettePosition);
    std::string text = m_app->GetWebDoc()->GetPageXml();
    ASSERT_EQ(VerifyChecksum(text), 0);
    const std::string none = "&lt;ProbePoint&gt;0&lt;/ProbePoint&gt;";
    const std::size_t at = text.find(none);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, none.size(),
                 "&lt;ProbePoint&gt;" + std::to_string(supply->GetId()) + "&lt;/ProbePoint&gt;");
    AppendChecksum(text);
    const std::string file = m_root + "/pages/Lobby.xml";
    fs::create_directories(m_root + "/pages");
    std::ofstream(file, std::ios::binary) << text;
    m_files.scriptAnswer({QString::fromStdString(file)});
    ASSERT_TRUE(command(CWebView::ID_WEB_OPEN));
    const std::string named = "&lt;ProbePointName&gt;Supply&lt;/ProbePointName&gt;";
    ASSERT_NE(web->GetPageText().find(named), std::string::npos) << web->GetPageText();
    ExitDesign(Answer::Yes);
    EXPECT_NE(web->GetPageText().find(named), std::string::npos) << web->GetPageText();
    // The display library holds no probe point of the net, as in a program
    // started with the net or once live trending took the logger's.
    m_app->GetMainFrame()->GetControlLibrary()->RemoveAllProbePoints();

    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    std::string path = m_root + "/nets/boiler-room.nt2";
    ASSERT_TRUE(net().OpenNet(false, true, path));
    web = WebIconNamed("Lobby");
    ASSERT_NE(web, nullptr);
    EXPECT_NE(web->GetPageText().find(named), std::string::npos) << web->GetPageText();
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    const QString uploaded = UploadNet();
    ASSERT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    const std::string sent = Served("Lobby.xml");
    EXPECT_NE(sent.find(named), std::string::npos) << sent;
    EXPECT_EQ(sent.find("&lt;ProbePointName/&gt;"), std::string::npos) << sent;
}

// No to "Save changes" keeps the page as it was before the design window
// opened: the icon has it back (controls and background picture), the window
// shows it again, and the net's save and Upload write it, never the change.
// Cancel stays in the window with the change.
TEST_F(WebPageDesignLeaving, NoKeepsThePageAsItWasAndCancelStays)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string name = "\xC3\x89t\xC3\xA9";
    CWebIcon* web = AddWebIcon();
    ASSERT_TRUE(Design(*web, name));
    AddControl(kGaugePalettePosition);
    AddControl(kTextPalettePosition);
    ExitDesign(Answer::Yes);
    const std::string file = web->GetPageFileName();
    const std::string kept = web->GetPageText();
    ASSERT_EQ(WebPageDesignReadFile(file), kept);

    // A third control and a background picture.
    ASSERT_TRUE(Design(*web, name));
    AddControl(kLedPalettePosition);
    ASSERT_EQ(DesignControls(), 3);
    ChooseBackground(Picture("back.png", Qt::yellow));
    ASSERT_FALSE(HasFatalFailure());
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Cancel), QStringLiteral("(no dialog)"));
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 4);
    EXPECT_EQ(DesignControls(), 3);

    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::No);
    QString background = QStringLiteral("(no dialog)");
    whileModal<CWebIconDialog>([&] { command(ID_EXIT_WEB_DESIGN); }, [&](CWebIconDialog& dialog) {
        background = edit(dialog, CWebIconDialog::IDC_BACKGROUND_FILE)->text();
        click(dialog, CWebIconDialog::IDC_OK);
    });
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), "Save changes to " + name + "?");
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 1);
    EXPECT_EQ(background, QString::fromLatin1(CWebIconDialog::kNone));
    EXPECT_TRUE(web->GetBackgroundPath().empty()) << web->GetBackgroundPath();
    EXPECT_EQ(web->GetPageText(), kept);
    EXPECT_EQ(web->GetPageFileName(), file);
    EXPECT_EQ(DesignControls(), 2);
    EXPECT_FALSE(m_app->GetWebDoc()->isModified());

    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_EQ(WebPageDesignReadFile(file), kept);
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    const QString uploaded = UploadNet();
    ASSERT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    EXPECT_EQ(Served(LoggerText::FromUtf8(name)->Bytes() + ".xml"), kept);
}

// Back from the design window (its page saved or not, and after the net is
// saved with its pages) the File menu lists the recent nets.
TEST_F(WebPageDesignLeaving, TheRecentListIsTheNetsAgain)
{
    start();
    OpenExampleNet("boiler-room");
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets/boiler-room.nt2";
    ASSERT_EQ(RecentMenu(), nets);
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        CWebIcon* web = AddWebIcon();
        ASSERT_TRUE(Design(*web, answer == Answer::Yes ? "Saved" : "Unsaved"));
        AddControl(kGaugePalettePosition);
        EXPECT_NE(RecentMenu(), nets) << "the design window lists pages";
        ExitDesign(answer);
        EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 1);
        EXPECT_EQ(RecentMenu(), nets) << (answer == Answer::Yes ? "saved" : "not saved");
    }
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_EQ(RecentMenu(), nets) << "after the net's save";
}

// A page left as it came is not offered for saving; a changed one is.
TEST_F(WebPageDesignLeaving, APageLeftUnchangedIsNotOfferedForSaving)
{
    start();
    OpenExampleNet("boiler-room");
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* web = AddWebIcon();
    ASSERT_TRUE(Design(*web, "Lobby"));
    AddControl(kGaugePalettePosition);
    m_boxes.clear();
    ExitDesign(Answer::Yes);
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << "changed: offered";
    const std::string page = web->GetPageText();
    const std::string file = web->GetPageFileName();
    ASSERT_TRUE(fs::exists(file));

    // Its file opened again and left as it is.
    m_boxes.clear();
    ASSERT_TRUE(Design(*web, "Lobby"));
    ASSERT_EQ(DesignControls(), 1);
    ExitDesign(std::nullopt);
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(web->GetPageText(), page);
    EXPECT_EQ(WebPageDesignReadFile(file), page);

    // Its text, the file gone, the same.
    fs::remove(file);
    m_boxes.clear();
    ASSERT_TRUE(Design(*web, "Lobby"));
    ASSERT_EQ(DesignControls(), 1);
    ExitDesign(std::nullopt);
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(web->GetPageText().find("<ControlType>1</ControlType>") != std::string::npos, true);

    // Changed once more: offered, and declined.
    ASSERT_TRUE(Design(*web, "Lobby"));
    AddControl(kTextPalettePosition);
    m_boxes.clear();
    ExitDesign(Answer::No);
    EXPECT_EQ(m_boxes.boxes().size(), 1u);

    // Another icon's new page, left empty, is no change of that one.
    CWebIcon* hall = AddWebIcon(400, 450);
    m_boxes.clear();
    ASSERT_TRUE(Design(*hall, "Hall"));
    ASSERT_EQ(DesignControls(), 0);
    ExitDesign(std::nullopt);
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    // Nor is the first page, shown again as the icon keeps it.
    m_boxes.clear();
    ASSERT_TRUE(Design(*web, "Lobby"));
    ASSERT_EQ(DesignControls(), 1);
    ExitDesign(std::nullopt);
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

}  // namespace
