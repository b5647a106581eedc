#pragma once
// The running program with its web page design window, connected to the
// logger peer as a user connects: web icons added to the program net and
// designed through their dialogs, the design window left, the net saved and
// opened again, sent with "Upload Net to Logger" and read back with
// "Download Net from Logger".

#include "ConnectedAppTest.h"

#include "BackgroundImageDialog.h"
#include "ControlHandlingView.h"
#include "NetDoc.h"
#include "NetDownloadDialog.h"
#include "NetUploadDialog.h"
#include "NetView.h"
#include "Screenshot.h"
#include "TestPaths.h"
#include "WebDoc.h"
#include "WebIcon.h"
#include "WebIconDialog.h"
#include "WebView.h"

#include "loggersim/DemoLogger.h"
#include "plat/Window.h"
#include "plat/ui/FileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

inline std::string WebPageDesignReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WebPageDesignTest : public ConnectedAppTest {
protected:
    static constexpr std::uint32_t kDemoStart = 1'718'100'000;
    static constexpr int kImagePalettePosition = 14;
    static constexpr int kGaugePalettePosition = 7;
    static constexpr int kTextPalettePosition = 15;
    static constexpr int kLedPalettePosition = 17;

    CNetDoc& net() { return *m_app->GetNetDoc(); }
    CWebView& webView() { return *dynamic_cast<CWebView*>(m_app->GetWebDoc()->firstView()); }
    CNetView* netView() { return dynamic_cast<CNetView*>(net().firstView()); }
    void shot(QWidget& window, const char* name) { EXPECT_FALSE(SaveScreenshot(window, name).isEmpty()) << name; }

    // action opens a modal dialog; during runs inside its loop. False when
    // no such dialog opened.
    template <typename Dialog>
    bool whileModal(const std::function<void()>& action, const std::function<void(Dialog&)>& during)
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
                opened = true;
                during(*dialog);
            }
        });
        action();
        pumpEvents();
        return opened;
    }
    static void click(QWidget& dialog, int id)
    {
        qobject_cast<QAbstractButton*>(plat::ui::findControl(&dialog, id))->click();
    }
    static QLineEdit* edit(QWidget& dialog, int id) { return qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, id)); }

    std::string Picture(const std::string& name, Qt::GlobalColor color)
    {
        const std::string path = m_root + "/pictures/" + name;
        std::filesystem::create_directories(m_root + "/pictures");
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    CWebIcon* WebIconNamed(const std::string& name)
    {
        for (const auto& object : net().GetObjects())
            if (auto* web = dynamic_cast<CWebIcon*>(object.get()); web && web->GetName().Bytes() == name)
                return web;
        return nullptr;
    }
    int DesignControls()
    {
        int count = 0;
        m_app->GetMainFrame()->GetControlLibrary()->GetNumberOfWindowControls(webView().GetPageKey(), &count);
        return count;
    }

    // The demo logger connected and a copy of the example net open from
    // <root>/nets/<name>.nt2, its net window shown.
    void ConnectWithExampleNet(const std::string& name = "boiler-room")
    {
        connect([](loggersim::LoggerModel& m) {
            loggersim::SetUpDemoLogger(m, kDemoStart);
            m.passwordStatus = {0, 0, 1};
        });
        ASSERT_FALSE(HasFatalFailure());
        OpenExampleNet(name);
    }
    void OpenExampleNet(const std::string& name)
    {
        const std::string nets = m_root + "/nets";
        std::filesystem::create_directories(nets);
        std::string path = nets + "/" + name + ".nt2";
        std::filesystem::copy_file(std::string(testpaths::kExamplesDir) + "/boiler-room.nt2", path,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(net().OpenNet(false, true, path));
        ASSERT_TRUE(command(ID_VIEW_NET));
    }

    CWebIcon* AddWebIcon(int x = 400, int y = 300)
    {
        auto made = std::make_unique<CWebIcon>(x, y);
        CWebIcon* web = made.get();
        net().AddObject(std::move(made));
        return web;
    }
    // The icon's dialog names the page as typed; Design opens it in the
    // design window. False when the dialog did not open or stayed open.
    bool Design(CWebIcon& web, const std::string& typed)
    {
        bool closed = false;
        const bool opened = whileModal<CWebIconDialog>([&] { web.EditProperties(netView()); },
                                                       [&](CWebIconDialog& dialog) {
                                                           edit(dialog, CWebIconDialog::IDC_PAGE_NAME)
                                                               ->setText(QString::fromStdString(typed));
                                                           click(dialog, CWebIconDialog::IDC_DESIGN);
                                                           closed = !dialog.isVisible();
                                                           if (!closed)
                                                               click(dialog, CIconDialog::IDC_CANCEL);
                                                       });
        return opened && closed;
    }
    // The icon's dialog: the page name typed, OK. The boxes it showed are in m_boxes.
    bool NamePage(CWebIcon& web, const std::string& typed)
    {
        bool closed = false;
        const bool opened = whileModal<CWebIconDialog>([&] { web.EditProperties(netView()); },
                                                       [&](CWebIconDialog& dialog) {
                                                           edit(dialog, CWebIconDialog::IDC_PAGE_NAME)
                                                               ->setText(QString::fromStdString(typed));
                                                           click(dialog, CWebIconDialog::IDC_OK);
                                                           closed = !dialog.isVisible();
                                                           if (!closed)
                                                               click(dialog, CIconDialog::IDC_CANCEL);
                                                       });
        return opened && closed;
    }
    void AddControl(int palettePosition)
    {
        plat::postMessage(webView().handle(), WM_PAGE_ADD_CONTROL, 0, palettePosition);
        pumpEvents();
    }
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
    // The design window's Background command, the picture chosen and OK.
    void RunBackgroundCommand(const std::string& picture)
    {
        m_files.scriptAnswer({QString::fromStdString(picture)});
        ASSERT_TRUE(whileModal<CBackgroundImageDialog>([&] { command(CControlHandlingView::ID_PAGE_BACKGROUND); },
                                                       [&](CBackgroundImageDialog& dialog) {
                                                           click(dialog, CBackgroundImageDialog::IDC_ENABLED);
                                                           click(dialog, CBackgroundImageDialog::IDC_BROWSE);
                                                           click(dialog, CBackgroundImageDialog::IDC_OK);
                                                       }));
    }
    // The same, the picture shown.
    void ChooseBackground(const std::string& picture)
    {
        ASSERT_NO_FATAL_FAILURE(RunBackgroundCommand(picture));
        ASSERT_FALSE(Background().empty());
    }
    std::string Background() { return m_app->GetWebDoc()->GetBackgroundImagePath(); }
    // A picture named name in <root>/pictures/<folder>/.
    std::string PictureIn(const std::string& folder, const std::string& name, Qt::GlobalColor color)
    {
        const std::string made = Picture(name, color);
        std::filesystem::create_directories(m_root + "/pictures/" + folder);
        const std::string path = m_root + "/pictures/" + folder + "/" + name;
        std::filesystem::rename(made, path);
        return path;
    }

    // Exit from the design window with answer to its save prompt (none
    // scripted: no prompt is expected); the icon's dialog opens again and
    // is left with OK. The layout file it showed.
    QString ExitDesign(std::optional<plat::ui::Answer> answer)
    {
        if (answer)
            m_boxes.scriptAnswer(*answer);
        QString layout = QStringLiteral("(no dialog)");
        whileModal<CWebIconDialog>([&] { command(ID_EXIT_WEB_DESIGN); }, [&](CWebIconDialog& dialog) {
            layout = edit(dialog, CWebIconDialog::IDC_LAYOUT_FILE)->text();
            click(dialog, CWebIconDialog::IDC_OK);
        });
        return layout;
    }

    // "Upload Net to Logger", every question answered Yes (and OK to one
    // whether to upload without the pages not found at the opening, when
    // withoutKeptPages); the status it ended with, and the check's messages
    // in details. The boxes before are forgotten.
    QString UploadNet(QString* details = nullptr, const char* screenshot = nullptr, bool withoutKeptPages = false)
    {
        m_boxes.clear();
        if (withoutKeptPages)
            m_boxes.scriptAnswer(plat::ui::Answer::Ok);
        for (int i = 0; i < 4; ++i)
            m_boxes.scriptAnswer(plat::ui::Answer::Yes);
        QString uploaded = QStringLiteral("(no dialog)");
        whileModal<CNetUploadDialog>([&] { command(ID_UPLOAD_NET); }, [&](CNetUploadDialog& upload) {
            runUntil(
                [&] {
                    return upload.GetStep() == CNetUploadDialog::kStepError ||
                           upload.GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully"));
                },
                600);
            uploaded = upload.GetStatus();
            if (screenshot)
                shot(upload, screenshot);
            if (details)
                *details = qobject_cast<QPlainTextEdit*>(plat::ui::findControl(&upload, CNetUploadDialog::IDC_DETAILS))
                               ->toPlainText();
            upload.accept();
        });
        return uploaded;
    }
    // "Download Net from Logger", the changed net not saved; the step and
    // status it ended with. The boxes before are forgotten.
    std::pair<int, QString> DownloadNet()
    {
        m_boxes.clear();
        m_boxes.scriptAnswer(plat::ui::Answer::No);
        std::pair<int, QString> end{-1, QStringLiteral("(no dialog)")};
        whileModal<CNetDownloadDialog>([&] { command(ID_DOWNLOAD_NET); }, [&](CNetDownloadDialog& download) {
            // The pages are fetched on the dialog's timer.
            runUntil([&] { return download.GetStep() >= CNetDownloadDialog::kStepDone; }, 600);
            end = {download.GetStep(), download.GetStatus()};
            click(download, CNetDownloadDialog::IDC_OK);
        });
        return end;
    }
    // What the logger serves as /custom/<name>; "(none)" when nothing.
    std::string Served(const std::string& name)
    {
        const loggersim::LoggerModel logger = model();
        const auto found = logger.files.find("/custom/" + name);
        return found == logger.files.end() ? std::string("(none)")
                                           : std::string(found->second.begin(), found->second.end());
    }

    plat::ui::FileDialogRecorder m_files;
};
