// A custom web page from design to the logger and back, in the running
// program against the logger peer: a web icon added to the example net is
// designed through its dialog (an image control from the palette and a
// background picture), the design window left (the dialog opens again),
// the net saved with its page and both pictures in the folder named after
// it, opened again, compiled and sent with "Upload Net to Logger" (the
// peer checks the bundle's CRC-32 and serves its files), and read back with
// "Download Net from Logger".

#include "WebPageDesignTest.h"

#include "BackgroundImageDialog.h"
#include "ControlHandlingView.h"

namespace fs = std::filesystem;

namespace {

using plat::ui::Answer;

std::string ReadFile(const std::string& path)
{
    return WebPageDesignReadFile(path);
}

// The page's name as typed and as the logger keeps it.
struct PageName {
    const char* label;
    std::string_view utf8;
    std::string_view bytes;
};

class WebPageDesignWalk : public WebPageDesignTest, public testing::WithParamInterface<PageName> {};

TEST_P(WebPageDesignWalk, APageDesignedFromItsIconTravelsWithTheNetToTheLoggerAndBack)
{
    const std::string utf8(GetParam().utf8);
    const std::string bytes(GetParam().bytes);
    connect([](loggersim::LoggerModel& m) {
        loggersim::SetUpDemoLogger(m, kDemoStart);
        m.passwordStatus = {0, 0, 1};
    });
    ASSERT_FALSE(HasFatalFailure());
    const std::string nets = m_root + "/nets";
    fs::create_directories(nets);
    fs::copy_file(std::string(testpaths::kExamplesDir) + "/boiler-room.nt2", nets + "/boiler-room.nt2");
    std::string path = nets + "/boiler-room.nt2";
    ASSERT_TRUE(net().OpenNet(false, true, path));
    ASSERT_TRUE(command(ID_VIEW_NET));
    auto made = std::make_unique<CWebIcon>(400, 300);
    CWebIcon* web = made.get();
    net().AddObject(std::move(made));
    auto* netView = dynamic_cast<CNetView*>(net().firstView());
    ASSERT_NE(netView, nullptr);
    const std::string logo = Picture("logo.png", Qt::darkBlue);
    const std::string back = Picture("back.png", Qt::yellow);

    // 1. The icon's dialog names the page; Design opens it in the design window.
    ASSERT_TRUE(whileModal<CWebIconDialog>([&] { web->EditProperties(netView); }, [&](CWebIconDialog& dialog) {
        qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CWebIconDialog::IDC_PAGE_NAME))
            ->setText(QString::fromStdString(utf8));
        click(dialog, CWebIconDialog::IDC_DESIGN);
    }));
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 4);
    EXPECT_EQ(m_app->GetWebIconUnderEdit(), web);
    EXPECT_EQ(m_app->GetWebDoc()->title(), QString::fromStdString(utf8));

    // 2. An image control from the palette showing the logo, and the background picture.
    plat::postMessage(webView().handle(), WM_PAGE_ADD_CONTROL, 0, kImagePalettePosition);
    pumpEvents();
    ASSERT_EQ(DesignControls(), 1);
    CControlLibrary& library = *m_app->GetMainFrame()->GetControlLibrary();
    library.SetFilename(webView().GetPageKey(), 0, logo);
    library.SetOriginalFileLocation(webView().GetPageKey(), 0, logo);
    m_files.scriptAnswer({QString::fromStdString(back)});
    ASSERT_TRUE(whileModal<CBackgroundImageDialog>(
        [&] { command(CControlHandlingView::ID_PAGE_BACKGROUND); },
        [&](CBackgroundImageDialog& dialog) {
            click(dialog, CBackgroundImageDialog::IDC_ENABLED);
            click(dialog, CBackgroundImageDialog::IDC_BROWSE);
            click(dialog, CBackgroundImageDialog::IDC_OK);
        }));
    EXPECT_FALSE(m_app->GetWebDoc()->GetBackgroundImagePath().empty());
    shot(*m_app->GetMainFrame(), ("web-page-design-window-" + std::string(GetParam().label)).c_str());

    // 3. Exit, Yes: the page is saved beside the net, under the icon's
    // name, and goes to the icon; the icon's dialog opens again and OK
    // keeps its pictures.
    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::Yes);
    QString shownBackground;
    ASSERT_TRUE(whileModal<CWebIconDialog>([&] { command(ID_EXIT_WEB_DESIGN); }, [&](CWebIconDialog& dialog) {
        shownBackground =
            qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CWebIconDialog::IDC_BACKGROUND_FILE))->text();
        click(dialog, CWebIconDialog::IDC_OK);
    }));
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 1);
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith(QStringLiteral("Save changes to")));
    EXPECT_EQ(shownBackground.toStdString(), m_app->GetWebDoc()->GetBackgroundImagePath());
    EXPECT_EQ(web->GetName().Bytes(), bytes);
    EXPECT_EQ(web->GetPageFileName(), nets + "/boiler-room/" + utf8 + ".xml");
    EXPECT_EQ(web->GetImageCount(), 1);
    EXPECT_NE(web->GetPageText().find("<ControlType>25</ControlType>"), std::string::npos);
    EXPECT_EQ(m_app->GetWebIconUnderEdit(), nullptr);

    // 4. Net > Save As: the page and both pictures beside the net.
    const std::string plant = nets + "/Plant.nt2";
    m_files.scriptAnswer({QString::fromStdString(plant)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_TRUE(fs::exists(plant)) << boxTexts().join('\n').toStdString();
    const std::string folder = nets + "/Plant/";
    ASSERT_TRUE(fs::exists(folder + utf8 + ".xml"));
    EXPECT_TRUE(fs::exists(folder + "logo.png"));
    EXPECT_TRUE(fs::exists(folder + "back.png"));
    EXPECT_EQ(web->GetPageText(), ReadFile(folder + utf8 + ".xml"));

    // 5. Opened again: the page is back in its icon and in the design window.
    std::string reopen = plant;
    ASSERT_TRUE(net().OpenNet(false, true, reopen));
    web = WebIconNamed(bytes);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetPageFileName(), folder + utf8 + ".xml");
    EXPECT_EQ(web->GetBackgroundPath(), folder + "back.png");
    EXPECT_FALSE(web->GetPageText().empty());
    EXPECT_EQ(m_app->GetWebIconUnderEdit(), web);
    EXPECT_EQ(DesignControls(), 1);
    ASSERT_EQ(web->GetImageCount(), 1);
    const std::string page = web->GetPageText();

    // 6. Upload Net to Logger: the bundle is verified and its files served.
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    m_boxes.clear();
    for (int i = 0; i < 4; ++i)
        m_boxes.scriptAnswer(Answer::Yes);
    QString uploaded;
    ASSERT_TRUE(whileModal<CNetUploadDialog>([&] { command(ID_UPLOAD_NET); }, [&](CNetUploadDialog& upload) {
        runUntil(
            [&] {
                return upload.GetStep() == CNetUploadDialog::kStepError ||
                       upload.GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully"));
            },
            600);
        uploaded = upload.GetStatus();
        upload.accept();
    }));
    ASSERT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    const loggersim::LoggerModel logger = model();
    ASSERT_TRUE(logger.vfsVerified.has_value());
    EXPECT_TRUE(*logger.vfsVerified);
    const auto served = [&](const std::string& name) {
        const auto found = logger.files.find("/custom/" + name);
        return found == logger.files.end() ? std::string("(none)") : std::string(found->second.begin(), found->second.end());
    };
    EXPECT_EQ(served(bytes + ".xml"), page);
    EXPECT_EQ(served("logo.png"), ReadFile(folder + "logo.png"));
    EXPECT_EQ(served("back.png"), ReadFile(folder + "back.png"));
    const std::string list = served("pagelist.xml");
    EXPECT_NE(list.find("<PageListEntry>/" + bytes + ".xml</PageListEntry>"), std::string::npos) << list;
    EXPECT_NE(list.find("<ImageListEntry>/logo.png</ImageListEntry>"), std::string::npos) << list;
    EXPECT_NE(list.find("<ImageListEntry>/back.png</ImageListEntry>"), std::string::npos) << list;

    // 7. Download Net from Logger: the same page comes back into its icon.
    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::No);
    int downloadStep = -1;
    ASSERT_TRUE(whileModal<CNetDownloadDialog>([&] { command(ID_DOWNLOAD_NET); }, [&](CNetDownloadDialog& download) {
        // The pages are fetched on the dialog's timer.
        runUntil([&] { return download.GetStep() >= CNetDownloadDialog::kStepDone; }, 600);
        downloadStep = download.GetStep();
        click(download, CNetDownloadDialog::IDC_OK);
    }));
    EXPECT_EQ(downloadStep, CNetDownloadDialog::kStepDone) << boxTexts().join('\n').toStdString();
    CWebIcon* downloaded = WebIconNamed(bytes);
    ASSERT_NE(downloaded, nullptr);
    EXPECT_EQ(downloaded->GetPageText(), page);
    // Under the name its icon loads, as the window shows it.
    EXPECT_EQ(downloaded->GetPageFileName(), m_root + "/start/" + net().GetNetName() + "/" + utf8 + ".xml");
    EXPECT_EQ(ReadFile(downloaded->GetPageFileName()), page);
}

INSTANTIATE_TEST_SUITE_P(Names, WebPageDesignWalk,
                         testing::Values(PageName{"Lobby", "Lobby", "Lobby"},
                                         PageName{"Kueche", "K\xC3\xBC" "che", "K\xFC" "che"},
                                         PageName{"DruckNord", "Druck \xE2\x80\x93 Nord", "Druck \x96 Nord"}),
                         [](const testing::TestParamInfo<PageName>& info) { return std::string(info.param.label); });

// Leaving the design window asks whether to save the page. An answer of No
// gives the icon its page back as it was (here none) and shows it again,
// unchanged: leaving once more asks only after a change, and File > Exit
// asks nothing.
TEST_F(WebPageDesignTest, AnAnswerOfNoHoldsUntilThePageChanges)
{
    start();
    auto made = std::make_unique<CWebIcon>(400, 300);
    CWebIcon* web = made.get();
    net().AddObject(std::move(made));
    auto* netView = dynamic_cast<CNetView*>(net().firstView());
    ASSERT_NE(netView, nullptr);
    const auto design = [&] {
        return whileModal<CWebIconDialog>([&] { web->EditProperties(netView); },
                                          [&](CWebIconDialog& dialog) { click(dialog, CWebIconDialog::IDC_DESIGN); });
    };
    const auto leave = [&] {
        return whileModal<CWebIconDialog>([&] { command(ID_EXIT_WEB_DESIGN); },
                                          [&](CWebIconDialog& dialog) { click(dialog, CWebIconDialog::IDC_OK); });
    };
    const auto addControl = [&] {
        plat::postMessage(webView().handle(), WM_PAGE_ADD_CONTROL, 0, kGaugePalettePosition);
        pumpEvents();
    };

    ASSERT_TRUE(design());
    addControl();
    ASSERT_EQ(DesignControls(), 1);
    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(leave());
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("Save changes to %1?").arg(m_app->GetWebDoc()->title()));

    // Unchanged, the page is not offered again.
    m_boxes.clear();
    ASSERT_TRUE(design());
    ASSERT_TRUE(leave());
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();

    // Changed, it is; and No holds again.
    ASSERT_TRUE(design());
    ASSERT_EQ(DesignControls(), 0);
    addControl();
    ASSERT_EQ(DesignControls(), 1);
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(leave());
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith(QStringLiteral("Save changes to")));

    // File > Exit ends the program without asking it again.
    net().setModified(false);
    m_boxes.clear();
    ASSERT_FALSE(m_app->GetWebDoc()->isModified());
    EXPECT_EQ(web->GetPageText().find("<ControlType>"), std::string::npos) << "the page of no controls it had";
    ASSERT_TRUE(command(plat::ui::ID_APP_EXIT));
    EXPECT_FALSE(m_app->GetMainFrame()->isVisible());
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

}  // namespace
