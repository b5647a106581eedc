// Several web pages of one net, in the running program against the logger
// peer: each new page designed from its icon gets a file of its own named
// after the icon, beside the net it belongs to, and keeps it through the
// net's save, its opening again, Upload Net and Download Net; a design
// window never saves over another icon's page.

#include "WebPageDesignTest.h"

#include "FileFunctions.h"

namespace fs = std::filesystem;

namespace {

using plat::ui::Answer;

struct TwoPages {
    const char* label;
    std::string first;   // typed, UTF-8
    std::string second;
};

class NewPagesOfANet : public WebPageDesignTest, public testing::WithParamInterface<TwoPages> {};

TEST_P(NewPagesOfANet, EachNewPageGetsItsOwnFileNamedAsItsIcon)
{
    const std::string first = GetParam().first;
    const std::string second = GetParam().second;
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string folder = m_root + "/nets/boiler-room/";

    // The first page: a gauge and a text, Exit, Yes.
    CWebIcon* a = AddWebIcon(400, 300);
    ASSERT_TRUE(Design(*a, first));
    AddControl(kGaugePalettePosition);
    AddControl(kTextPalettePosition);
    ASSERT_EQ(DesignControls(), 2);
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes).toStdString(), folder + first + ".xml");
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(fs::exists(folder + first + ".xml"));
    const std::string firstPage = WebPageDesignReadFile(folder + first + ".xml");
    EXPECT_EQ(a->GetPageFileName(), folder + first + ".xml");
    EXPECT_EQ(a->GetPageText(), firstPage);

    // The second page: one gauge, Exit, Yes. Its own file; the first's untouched.
    CWebIcon* b = AddWebIcon(400, 400);
    ASSERT_TRUE(Design(*b, second));
    EXPECT_EQ(DesignControls(), 0);
    AddControl(kGaugePalettePosition);
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes).toStdString(), folder + second + ".xml");
    ASSERT_TRUE(fs::exists(folder + second + ".xml")) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(b->GetPageFileName(), folder + second + ".xml");
    EXPECT_EQ(b->GetPageText(), WebPageDesignReadFile(folder + second + ".xml"));
    EXPECT_EQ(WebPageDesignReadFile(folder + first + ".xml"), firstPage);
    EXPECT_EQ(a->GetPageText(), firstPage);

    // Saved and opened again: each icon has its page.
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    std::string path = m_root + "/nets/boiler-room.nt2";
    ASSERT_TRUE(net().OpenNet(false, true, path));
    a = WebIconNamed(LoggerText::FromUtf8(first)->Bytes());
    b = WebIconNamed(LoggerText::FromUtf8(second)->Bytes());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetPageFileName(), folder + first + ".xml");
    EXPECT_EQ(b->GetPageFileName(), folder + second + ".xml");
    EXPECT_NE(a->GetPageText().find("<ControlType>5</ControlType>"), std::string::npos) << "the text control";
    EXPECT_NE(a->GetPageText().find("<ControlType>1</ControlType>"), std::string::npos);
    EXPECT_EQ(b->GetPageText().find("<ControlType>5</ControlType>"), std::string::npos);
    EXPECT_NE(b->GetPageText().find("<ControlType>1</ControlType>"), std::string::npos);

    // To the logger and back: two pages, each its own.
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    const QString uploaded = UploadNet();
    ASSERT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    const std::string sentA = Served(LoggerText::FromUtf8(first)->Bytes() + ".xml");
    const std::string sentB = Served(LoggerText::FromUtf8(second)->Bytes() + ".xml");
    EXPECT_NE(sentA.find("<ControlType>5</ControlType>"), std::string::npos) << sentA;
    EXPECT_EQ(sentB.find("<ControlType>5</ControlType>"), std::string::npos) << sentB;
    EXPECT_NE(sentB.find("<ControlType>1</ControlType>"), std::string::npos) << sentB;
    const auto [step, status] = DownloadNet();
    EXPECT_EQ(step, CNetDownloadDialog::kStepDone) << status.toStdString();
    a = WebIconNamed(LoggerText::FromUtf8(first)->Bytes());
    b = WebIconNamed(LoggerText::FromUtf8(second)->Bytes());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetPageText(), sentA);
    EXPECT_EQ(b->GetPageText(), sentB);
}

INSTANTIATE_TEST_SUITE_P(Names, NewPagesOfANet,
                         testing::Values(TwoPages{"KuecheEte", "K\xC3\xBC" "che", "\xC3\x89t\xC3\xA9"},
                                         TwoPages{"AlphaBeta", "Alpha", "Beta"}),
                         [](const testing::TestParamInfo<TwoPages>& info) { return std::string(info.param.label); });

// A net read back from the logger keeps its pages in the start folder: a
// new page of it goes there, not beside the net designed before.
TEST_F(WebPageDesignTest, ANewPageOfANetReadBackFromTheLoggerGoesBesideThatNet)
{
    ConnectWithExampleNet("plant");
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* lobby = AddWebIcon(400, 300);
    ASSERT_TRUE(Design(*lobby, "Lobby"));
    AddControl(kGaugePalettePosition);
    ExitDesign(Answer::Yes);
    const std::string lobbyFile = m_root + "/nets/plant/Lobby.xml";
    ASSERT_TRUE(fs::exists(lobbyFile));
    const std::string lobbyPage = WebPageDesignReadFile(lobbyFile);
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    const QString uploaded = UploadNet();
    ASSERT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    const auto [step, status] = DownloadNet();
    ASSERT_EQ(step, CNetDownloadDialog::kStepDone) << status.toStdString();
    const std::string readBack = net().GetWebPageFolder();
    ASSERT_EQ(GetFolderOfPath(readBack.substr(0, readBack.size() - 1)), m_root + "/start/");
    ASSERT_TRUE(command(ID_VIEW_NET));

    CWebIcon* hall = AddWebIcon(400, 450);
    ASSERT_TRUE(Design(*hall, "Hall"));
    AddControl(kTextPalettePosition);
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes).toStdString(), readBack + "Hall.xml");
    EXPECT_TRUE(fs::exists(readBack + "Hall.xml")) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(fs::exists(m_root + "/nets/plant/Hall.xml"));
    EXPECT_EQ(WebPageDesignReadFile(lobbyFile), lobbyPage);
}

// A page file stays its icon's when the icon is renamed; a new icon given
// the old name does not save its page over it: Save As onto that file is
// refused and told, the design window staying with the page, and the page
// is saved, asking nothing, under the file the net's save gives it past
// the renamed icon's, which the net's save keeps for it.
TEST_F(WebPageDesignTest, ANewPageIsNeverSavedOverAnotherIconsPage)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string alphaFile = m_root + "/nets/boiler-room/Alpha.xml";
    CWebIcon* renamed = AddWebIcon(400, 300);
    ASSERT_TRUE(Design(*renamed, "Alpha"));
    AddControl(kTextPalettePosition);
    ExitDesign(Answer::Yes);
    ASSERT_TRUE(fs::exists(alphaFile));
    const std::string alphaPage = WebPageDesignReadFile(alphaFile);
    ASSERT_EQ(renamed->GetPageFileName(), alphaFile);
    ASSERT_TRUE(NamePage(*renamed, "Gamma"));
    ASSERT_EQ(renamed->GetPageFileName(), alphaFile);

    CWebIcon* fresh = AddWebIcon(400, 450);
    ASSERT_TRUE(Design(*fresh, "Alpha"));
    AddControl(kGaugePalettePosition);
    m_boxes.clear();
    m_files.scriptAnswer({QString::fromStdString(alphaFile)});
    ASSERT_TRUE(command(CWebView::ID_WEB_SAVE_AS));
    ASSERT_EQ(m_files.requests().size(), 1u);
    EXPECT_EQ(m_files.requests()[0].mode, plat::ui::FileDialogRequest::Mode::Save);
    EXPECT_EQ(m_files.requests()[0].selected, QStringLiteral("Alpha~2.xml")) << "the file the net gives it";
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
              "Web File " + alphaFile + " is the page of the web icon Gamma and was not saved over.");
    EXPECT_EQ(WebPageDesignReadFile(alphaFile), alphaPage);
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 4);
    const std::string freshFile = m_root + "/nets/boiler-room/Alpha~2.xml";
    m_boxes.clear();
    EXPECT_EQ(ExitDesign(Answer::Yes).toStdString(), freshFile);
    EXPECT_EQ(m_files.requests().size(), 1u) << "Save asks for another file";
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 1);
    EXPECT_EQ(WebPageDesignReadFile(alphaFile), alphaPage);
    EXPECT_EQ(renamed->GetPageText(), alphaPage);
    EXPECT_EQ(fresh->GetPageFileName(), freshFile);
    const std::string freshPage = fresh->GetPageText();
    EXPECT_NE(freshPage.find("<ControlType>1</ControlType>"), std::string::npos);

    // Saved and opened again, each page is its icon's.
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    std::string path = m_root + "/nets/boiler-room.nt2";
    ASSERT_TRUE(net().OpenNet(false, true, path));
    CWebIcon* gamma = WebIconNamed("Gamma");
    CWebIcon* alpha = WebIconNamed("Alpha");
    ASSERT_TRUE(gamma && alpha);
    EXPECT_EQ(gamma->GetPageFileName(), m_root + "/nets/boiler-room/Gamma.xml");
    EXPECT_EQ(alpha->GetPageFileName(), freshFile);
    EXPECT_NE(gamma->GetPageText().find("<ControlType>5</ControlType>"), std::string::npos);
    EXPECT_EQ(gamma->GetPageText().find("<ControlType>1</ControlType>"), std::string::npos);
    EXPECT_NE(alpha->GetPageText().find("<ControlType>1</ControlType>"), std::string::npos);
    EXPECT_EQ(alpha->GetPageText().find("<ControlType>5</ControlType>"), std::string::npos);
}

}  // namespace
