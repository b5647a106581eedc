// Each page of a net keeps its own background picture, in the running
// program: a page designed without one is shown, saved, written into the
// net's record of its icon and sent to the logger without one, whichever
// page the design window showed before it, through Save As, Save, the
// net's opening again, Upload Net and Download Net.

#include "WebPageDesignTest.h"

#include "LoggerString.h"

namespace fs = std::filesystem;

namespace {

using plat::ui::Answer;

const std::string kLitKueche = "K\xC3\xBC" "che";
const std::string kUnlitEte = "\xC3\x89t\xC3\xA9";

bool NamesPicture(const std::string& text, const std::string& picture)
{
    return text.find(picture) != std::string::npos;
}

class WebPageBackgrounds : public WebPageDesignTest {
protected:
    // The icon's page designed with one control of the palette, on picture
    // when one is named, Exit, Yes.
    void DesignPage(CWebIcon& web, const std::string& name, int control, const std::string& picture = {})
    {
        ASSERT_TRUE(Design(web, name));
        EXPECT_EQ(Background(), "") << name << ": a new page has no picture";
        AddControl(control);
        if (!picture.empty())
            ChooseBackground(picture);
        ExitDesign(Answer::Yes);
        ASSERT_TRUE(fs::exists(web.GetPageFileName())) << web.GetPageFileName();
    }
    // Opens the icon's page in the design window and leaves it unchanged;
    // the background it was shown on (the window saved to screenshot).
    std::string ShownOn(CWebIcon& web, const char* screenshot = nullptr)
    {
        EXPECT_TRUE(Design(web, FromLoggerText(web.GetName()).toStdString()));
        const std::string shown = Background();
        if (screenshot)
            shot(*m_app->GetMainFrame(), screenshot);
        ExitDesign(std::nullopt);
        return shown;
    }
};

// A new net: Alpha on a picture, Beta without; Save As, Save, opened again,
// and the design window showing Beta, Alpha, Beta.
TEST_F(WebPageBackgrounds, APageWithoutABackgroundTakesNoneFromThePageShownBefore)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    const std::string picture = Picture("bg.png", Qt::yellow);
    CWebIcon* alpha = AddWebIcon(400, 300);
    DesignPage(*alpha, "Alpha", kGaugePalettePosition, picture);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(NamesPicture(alpha->GetPageText(), "bg.png"));
    CWebIcon* beta = AddWebIcon(400, 450);
    DesignPage(*beta, "Beta", kLedPalettePosition);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(NamesPicture(WebPageDesignReadFile(beta->GetPageFileName()), "bg.png"));
    EXPECT_FALSE(NamesPicture(beta->GetPageText(), "bg.png"));
    EXPECT_EQ(beta->GetBackgroundPath(), "");

    // Net > Save As, then Save: Beta's page and record name no picture.
    const std::string nets = m_root + "/nets";
    fs::create_directories(nets);
    const std::string netFile = nets + "/Test.nt2";
    m_files.scriptAnswer({QString::fromStdString(netFile)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_TRUE(fs::exists(netFile)) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(NamesPicture(WebPageDesignReadFile(nets + "/Test/Alpha.xml"), "bg.png"));
    EXPECT_FALSE(NamesPicture(WebPageDesignReadFile(nets + "/Test/Beta.xml"), "bg.png"));
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    EXPECT_FALSE(NamesPicture(WebPageDesignReadFile(nets + "/Test/Beta.xml"), "bg.png"));

    std::string path = netFile;
    ASSERT_TRUE(net().OpenNet(false, true, path));
    alpha = WebIconNamed("Alpha");
    beta = WebIconNamed("Beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->GetBackgroundPath(), nets + "/Test/bg.png");
    EXPECT_EQ(beta->GetBackgroundPath(), "") << "the net's record of Beta";
    EXPECT_FALSE(NamesPicture(beta->GetPageText(), "bg.png"));

    // Beta, Alpha, Beta again: each on its own background.
    ASSERT_TRUE(command(ID_VIEW_NET));
    EXPECT_EQ(ShownOn(*beta), "");
    EXPECT_EQ(ShownOn(*alpha), nets + "/Test/bg.png");
    EXPECT_EQ(ShownOn(*beta, "web-page-background-none-after-another"), "");

    // Opened once more and saved as another net, no edit between.
    m_boxes.scriptAnswer(Answer::No);  // the designs only looked at
    path = netFile;
    ASSERT_TRUE(net().OpenNet(false, true, path));
    m_files.scriptAnswer({QString::fromStdString(nets + "/Copy.nt2")});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    EXPECT_TRUE(NamesPicture(WebPageDesignReadFile(nets + "/Copy/Alpha.xml"), "bg.png"));
    EXPECT_FALSE(NamesPicture(WebPageDesignReadFile(nets + "/Copy/Beta.xml"), "bg.png"));
    EXPECT_EQ(WebIconNamed("Beta")->GetBackgroundPath(), "");
}

// The example net: Küche on a picture, Été without; Ctrl+S, Upload Net,
// Download Net and the net read back saved.
TEST_F(WebPageBackgrounds, APageWithoutABackgroundGoesToTheLoggerAndComesBackWithoutOne)
{
    ConnectWithExampleNet();
    ASSERT_FALSE(HasFatalFailure());
    const std::string picture = Picture("bg.png", Qt::yellow);
    CWebIcon* kueche = AddWebIcon(400, 300);
    DesignPage(*kueche, kLitKueche, kGaugePalettePosition, picture);
    ASSERT_FALSE(HasFatalFailure());
    CWebIcon* ete = AddWebIcon(400, 450);
    DesignPage(*ete, kUnlitEte, kLedPalettePosition);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    const std::string folder = m_root + "/nets/boiler-room/";
    EXPECT_TRUE(NamesPicture(WebPageDesignReadFile(folder + kLitKueche + ".xml"), "bg.png"));
    EXPECT_FALSE(NamesPicture(WebPageDesignReadFile(folder + kUnlitEte + ".xml"), "bg.png"));

    ASSERT_TRUE(command(ID_VIEW_COMMS));
    const QString uploaded = UploadNet();
    ASSERT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    const std::string keptKueche = LoggerText::FromUtf8(kLitKueche)->Bytes() + ".xml";
    const std::string keptEte = LoggerText::FromUtf8(kUnlitEte)->Bytes() + ".xml";
    EXPECT_TRUE(NamesPicture(Served(keptKueche), "bg.png"));
    EXPECT_FALSE(NamesPicture(Served(keptEte), "bg.png")) << Served(keptEte);

    const auto [step, status] = DownloadNet();
    ASSERT_EQ(step, CNetDownloadDialog::kStepDone) << status.toStdString();
    ete = WebIconNamed(LoggerText::FromUtf8(kUnlitEte)->Bytes());
    ASSERT_NE(ete, nullptr);
    EXPECT_EQ(ete->GetBackgroundPath(), "");
    ASSERT_TRUE(command(ID_VIEW_NET));
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE));
    ete = WebIconNamed(LoggerText::FromUtf8(kUnlitEte)->Bytes());
    ASSERT_NE(ete, nullptr);
    EXPECT_FALSE(NamesPicture(WebPageDesignReadFile(ete->GetPageFileName()), "bg.png")) << ete->GetPageFileName();
    EXPECT_FALSE(NamesPicture(ete->GetPageText(), "bg.png"));
    EXPECT_EQ(ete->GetBackgroundPath(), "");
    kueche = WebIconNamed(LoggerText::FromUtf8(kLitKueche)->Bytes());
    ASSERT_NE(kueche, nullptr);
    EXPECT_TRUE(NamesPicture(WebPageDesignReadFile(kueche->GetPageFileName()), "bg.png"));
}

}  // namespace
