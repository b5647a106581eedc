// A web icon's page with the real libTSControls.so on the offscreen
// platform: the icon's dialog (its fields by control id, OK naming the page
// and checking its probe points, Design opening the page in the web page
// design window), the design document and view handing pages to the icon
// (New, Open, Save and Save As, refused files), the net saving each page
// beside itself with its pictures and opening them again into the design
// window, pages that cannot be saved, the save prompt of a changed page
// that belongs to no icon, and which file beside a net is which web icon's
// through the net's opening, its save, a paste and the Design button;
// screenshots of the dialog and of a designed page.

#include "AllIconKinds.h"
#include "ControlHandlingFrm.h"
#include "GlobalIcon.h"
#include "NetDoc.h"
#include "WebDoc.h"
#include "WebFileNames.h"
#include "WebIcon.h"
#include "WebIconDialog.h"
#include "WebView.h"

#include "ControlLibrary.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "FrameMessages.h"
#include "LedPage.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "NetClipboard.h"
#include "NetFile.h"
#include "PageFile.h"
#include "ScopedLocale.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DocTemplate.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGroupBox>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string WebDesignReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A page whose one control shows probe point probe named name.
std::string PageNamingProbe(int probe, const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n<CONTROL><ControlType>3</ControlType>"
           "<Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" +
           std::to_string(probe) + "&lt;/ProbePoint&gt;&lt;ProbePointName&gt;" + name +
           "&lt;/ProbePointName&gt;&lt;/VALUES&gt;</Settings></CONTROL>\r\n</WebtallyPage>\r\n";
}

class WebDesignTest : public ShellTestFolders {
protected:
    static constexpr int kImagePalettePosition = 14;

    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
        folders = std::make_unique<CFolderSettings>();
        folders->Load(m_root + "/start");
        ASSERT_EQ(library.Load(), 0);
        NetServices netServices;
        netServices.kinds = &AllIconKinds();
        netServices.folders = folders.get();
        netServices.webPageDesign = [this]() -> IWebPageDesign* { return view; };
        net = std::make_unique<CNetDoc>(netServices);
        auto owned = std::make_unique<CWebIcon>(100, 100);
        icon = owned.get();
        icon->SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
        net->AddObject(std::move(owned));

        tmpl = std::make_unique<plat::ui::DocTemplate>(
            276, QStringLiteral("\nDravWeb\nDravWeb Document"),
            [this] {
                auto doc = std::make_unique<CWebDoc>(Services());
                doc->SetControlLibrary(&library);
                return doc;
            },
            [] { return new CControlHandlingFrm(CControlLibrary::kLibraryFile); },
            [this] { return new CWebView({.programNet = [this] { return programNet; }}); });
        doc = static_cast<CWebDoc*>(tmpl->openDocumentFile(QString(), nullptr, false));
        ASSERT_NE(doc, nullptr);
        view = static_cast<CWebView*>(doc->firstView());
        view->parentFrame()->resize(900, 700);
        view->parentFrame()->show();
        settle();
        mainWindow.take();
    }
    void TearDown() override
    {
        underEdit.Set(nullptr);
        if (view) {
            library.ReleaseWindowControls(view->GetPageKey());
            delete view->parentFrame();
        }
        library.RemoveAllProbePoints();
        library.DetachAllWindows();
        tmpl.reset();
        net.reset();
        ShellTestFolders::TearDown();
    }

    PageServices Services()
    {
        PageServices services;
        services.folders = folders.get();
        services.webIconUnderEdit = [this] { return underEdit.Get(); };
        services.setWebIconUnderEdit = [this](CDravexIcon* i) { underEdit.Set(dynamic_cast<CWebIcon*>(i)); };
        services.assignNetProbePoints = [this](CProbePointList& list) { net->AssignProbePoints(list); };
        return services;
    }

    void settle() { QCoreApplication::processEvents(); }

    // A picture file of its own colour.
    std::string Picture(const std::string& name, Qt::GlobalColor color)
    {
        const std::string path = m_root + "/pictures/" + name;
        fs::create_directories(m_root + "/pictures");
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    int ControlCount()
    {
        int count = 0;
        library.GetNumberOfWindowControls(view->GetPageKey(), &count);
        return count;
    }
    // The design page gets a gauge and an image control showing picture,
    // on picture background.
    void DesignPage(const std::string& picture, const std::string& background)
    {
        ASSERT_EQ(view->AddControl(0, nullptr), 0);
        ASSERT_EQ(view->AddControl(kImagePalettePosition, nullptr), 0);
        library.SetFilename(view->GetPageKey(), 1, picture);
        library.SetOriginalFileLocation(view->GetPageKey(), 1, picture);
        view->SetPageBackground(background);
        settle();
    }

    template <class T>
    static T* Control(QWidget& dialog, int id)
    {
        return qobject_cast<T*>(plat::ui::findControl(&dialog, id));
    }
    static QString Text(QWidget& dialog, int id) { return Control<QLineEdit>(dialog, id)->text(); }
    // Keys as a keyboard types them, one character each.
    static void TypeInto(QWidget* edit, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &event);
        }
    }

    std::unique_ptr<CFolderSettings> folders;
    CControlLibrary library;
    CWebIconUnderEdit underEdit;
    std::unique_ptr<CNetDoc> net;
    // The program's net, whose other icons' page files the design window
    // never saves over; none unless a test sets it.
    CNetDoc* programNet = nullptr;
    CWebIcon* icon = nullptr;
    std::unique_ptr<plat::ui::DocTemplate> tmpl;
    CWebDoc* doc = nullptr;
    CWebView* view = nullptr;
    plat::ui::MessageBoxRecorder boxes;
    plat::ui::FileDialogRecorder files;
    FakeMainWindow mainWindow;
};

TEST_F(WebDesignTest, TheDialogShowsThePageItsFilesAndWhetherItIsOpen)
{
    const std::string page = m_root + "/pages/boiler.xml";
    touch(page);
    fs::create_directories(GetNetCachePath());
    touch(GetNetCachePath() + "back.png");
    icon->SetPageText(PageNamingProbe(0, "x"));
    icon->SetPageFileName(page);
    icon->SetBackgroundPath(m_root + "/elsewhere/back.png");  // gone, but its name is in the net cache

    CWebIconDialog dialog(*icon);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Custom Webpage"));
    EXPECT_EQ(Text(dialog, CWebIconDialog::IDC_PAGE_NAME), QStringLiteral("Boiler"));
    EXPECT_EQ(Control<QGroupBox>(dialog, CWebIconDialog::IDC_PAGE_COMPONENTS)->title(),
              QStringLiteral("Boiler Page Components"));
    EXPECT_EQ(Text(dialog, CWebIconDialog::IDC_LAYOUT_FILE).toStdString(), page);
    EXPECT_EQ(Text(dialog, CWebIconDialog::IDC_BACKGROUND_FILE), QStringLiteral("back.png"));
    EXPECT_TRUE(Control<QLineEdit>(dialog, CWebIconDialog::IDC_LAYOUT_FILE)->isReadOnly());
    EXPECT_TRUE(Control<QLineEdit>(dialog, CWebIconDialog::IDC_BACKGROUND_FILE)->isReadOnly());
    EXPECT_FALSE(Control<QLabel>(dialog, CWebIconDialog::IDC_MODIFIED)->isVisible());
    EXPECT_TRUE(Control<QPushButton>(dialog, CWebIconDialog::IDC_DESIGN)->isEnabled());
    SaveScreenshot(dialog, QStringLiteral("web-icon-dialog"));
    Control<QPushButton>(dialog, CIconDialog::IDC_CANCEL)->click();

    // Neither file there, and a page the design window started.
    fs::remove(page);
    fs::remove(GetNetCachePath() + "back.png");
    icon->SetPageOpen(1);
    CWebIconDialog again(*icon);
    again.show();
    EXPECT_EQ(Text(again, CWebIconDialog::IDC_LAYOUT_FILE), QStringLiteral("<none>"));
    EXPECT_EQ(Text(again, CWebIconDialog::IDC_BACKGROUND_FILE), QStringLiteral("<none>"));
    EXPECT_TRUE(Control<QLabel>(again, CWebIconDialog::IDC_MODIFIED)->isVisible());
    Control<QPushButton>(again, CIconDialog::IDC_CANCEL)->click();
}

// The file fields are read-only: their keys select and copy, and nothing
// typed changes them or is refused with a box.
TEST_F(WebDesignTest, TheReadOnlyFileFieldsLetTheUserSelectAllAndCopy)
{
    const std::string page = m_root + "/pages/K\xC3\xBC" "che.xml";
    const std::string back = Picture("back.png", Qt::yellow);
    touch(page);
    icon->SetPageText(PageNamingProbe(0, "x"));
    icon->SetPageFileName(page);
    icon->SetBackgroundPath(back);
    CWebIconDialog dialog(*icon);
    dialog.show();
    const auto press = [](QWidget* target, int key, const QString& text, Qt::KeyboardModifiers mods) {
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &event);
    };
    for (const int id : {CWebIconDialog::IDC_LAYOUT_FILE, CWebIconDialog::IDC_BACKGROUND_FILE}) {
        auto* field = Control<QLineEdit>(dialog, id);
        const QString shown = field->text();
        SCOPED_TRACE(shown.toStdString());
        ASSERT_FALSE(shown.isEmpty());
        boxes.clear();
        QApplication::clipboard()->clear();
        field->setFocus();
        press(field, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), shown);
        press(field, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), shown);
        press(field, Qt::Key_X, QStringLiteral("x"), Qt::NoModifier);
        press(field, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        EXPECT_EQ(field->text(), shown);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    }
    Control<QPushButton>(dialog, CIconDialog::IDC_CANCEL)->click();
}

TEST_F(WebDesignTest, OkNamesTheIconAndItsPageFileAfterThePage)
{
    struct Row {
        const char* typed;
        const char* name;
    };
    for (const Row& row : {Row{"Lobby", "Lobby"}, Row{"lobby.xml", "lobby"}, Row{"", "web"},
                           Row{"An overlong page name", "An overlong page nam"}}) {
        underEdit.Set(icon);
        CWebIconDialog dialog(*icon);
        dialog.show();
        Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME)->setText(QString::fromLatin1(row.typed));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << row.typed;
        EXPECT_EQ(icon->GetName().Bytes(), row.name) << row.typed;
        // No page file found: the page is kept under its name.
        EXPECT_EQ(icon->GetPageFileName(), std::string(row.name) + ".xml") << row.typed;
        EXPECT_EQ(underEdit.Get(), nullptr) << "OK ends the page's design";
    }

    // A page file that is found stays the page's file.
    const std::string page = m_root + "/pages/lobby.xml";
    touch(page);
    icon->SetPageFileName(page);
    CWebIconDialog dialog(*icon);
    dialog.show();
    dialog.accept();
    EXPECT_EQ(icon->GetPageFileName(), page);
    EXPECT_TRUE(boxes.boxes().empty());
}

// The page's name is the icon's, the logger's text: every name a logger
// keeps is taken as typed, shown again as it is, and kept byte for byte by
// an OK without typing; its page file is the name as shown.
TEST_F(WebDesignTest, ThePageNameTakesEveryNameTheLoggerKeeps)
{
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        if (std::string_view(c.utf8).find('/') != std::string_view::npos)
            continue;  // refused in a page's name
        SCOPED_TRACE(c.name);
        const QString typed = QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size()));
        {
            CWebIconDialog dialog(*icon);
            dialog.show();
            auto* edit = Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME);
            edit->selectAll();
            TypeInto(edit, typed);
            EXPECT_EQ(edit->text(), typed);
            dialog.accept();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        EXPECT_EQ(icon->GetName().Bytes(), c.bytes);
        EXPECT_EQ(icon->GetPageFileName(), std::string(c.utf8) + ".xml");

        CWebIconDialog again(*icon);
        again.show();
        EXPECT_EQ(Text(again, CWebIconDialog::IDC_PAGE_NAME), typed);
        EXPECT_EQ(Control<QGroupBox>(again, CWebIconDialog::IDC_PAGE_COMPONENTS)->title(),
                  typed + QStringLiteral(" Page Components"));
        if (std::string_view(c.name) == "Kuehlhalle")
            SaveScreenshot(again, QStringLiteral("web-icon-dialog-kuehlhalle"));
        again.accept();
        EXPECT_EQ(icon->GetName().Bytes(), c.bytes);
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(boxes.boxes().empty());
}

// What the logger cannot keep, and what cannot stand in a page's name in a
// web address (or in an icon's name), is refused as it is typed: whole, with
// a box that names it, the name left as it was.
TEST_F(WebDesignTest, ThePageNameRefusesWhatCannotBeItsName)
{
    std::vector<std::pair<QString, char32_t>> refused;
    for (const loggertext::TextCase& c : loggertext::kRefusedTexts)
        refused.emplace_back(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())), c.refused);
    for (const char16_t c : std::u16string_view(kRefusedPageNameChars))
        refused.emplace_back(QString(QChar(c)), c);
    refused.emplace_back(QStringLiteral("\t"), U'\t');
    for (const auto& [text, c] : refused) {
        SCOPED_TRACE(text.toStdString());
        boxes.clear();
        CWebIconDialog dialog(*icon);
        dialog.show();
        auto* edit = Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME);
        edit->end(false);
        edit->insert(text);  // as a paste
        EXPECT_EQ(edit->text(), QStringLiteral("Boiler"));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Unacceptable Character"));
        EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(c))) << boxes.boxes()[0].text.toStdString();
        if (c == U'?')
            SaveScreenshot(dialog, QStringLiteral("web-icon-dialog-refused"));
        dialog.accept();
        EXPECT_EQ(icon->GetName().Bytes(), "Boiler");
    }

    // Twenty characters and no more.
    boxes.clear();
    CWebIconDialog dialog(*icon);
    dialog.show();
    auto* edit = Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME);
    edit->selectAll();
    TypeInto(edit, QStringLiteral("Gro\u00DFe K\u00FChlhalle S\u00FCd 2"));
    EXPECT_EQ(edit->text(), QStringLiteral("Gro\u00DFe K\u00FChlhalle S\u00FCd "));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Text Too Long"));
}

TEST_F(WebDesignTest, OkWarnsOfControlsWhoseProbePointsTheNetLacks)
{
    icon->SetPageText(PageNamingProbe(12, "Flow"));
    CWebIconDialog dialog(*icon);
    dialog.show();
    dialog.accept();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Probe Point Assignment Mismatch"));
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
              "\n\nThese controls are assigned to icons that do not exist now:\nFlow\r\n");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The box names the controls as the page means them: a page in UTF-8 as it
// is, an older page written in the Windows code page read as that.
TEST_F(WebDesignTest, TheMismatchBoxNamesTheControlsAsThePageMeansThem)
{
    for (const std::string& name : {std::string("K\xC3\xBChler \xC2\xB0" "C"), std::string("K\xFChler \xB0" "C")}) {
        boxes.clear();
        icon->SetPageText(PageNamingProbe(12, name));
        CWebIconDialog dialog(*icon);
        dialog.show();
        dialog.accept();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Probe Point Assignment Mismatch"));
        EXPECT_EQ(boxes.boxes()[0].text,
                  QStringLiteral("\n\nThese controls are assigned to icons that do not exist now:\nK\u00FChler \u00B0C\r\n"));
    }
}

// A name refused at OK is told alone and changes nothing: no probe point
// check, the icon's pictures as they were, so Cancel leaves the icon as it
// was and each try says only why the name is refused.
TEST_F(WebDesignTest, ARefusedPageNameAtOkChangesNothingAndIsToldAlone)
{
    auto other = std::make_unique<CWebIcon>(200, 100);
    other->SetName(*LoggerText::FromUtf8("Lobby"));
    net->AddObject(std::move(other));
    // The design window shows the icon's page with a picture the icon does
    // not hold yet; the page names a probe point the net lacks.
    const std::string held = Picture("held.png", Qt::darkGreen);
    icon->SetImageControlIndex(0, 1);
    ASSERT_EQ(icon->AddImage(held), 1);
    underEdit.Set(icon);
    DesignPage(Picture("logo.png", Qt::darkBlue), Picture("back.png", Qt::yellow));
    icon->SetPageText(PageNamingProbe(12, "Flow"));

    CWebIconDialog dialog(*icon);
    dialog.show();
    Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME)->setText(QStringLiteral("LOBBY"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        boxes.clear();
        dialog.accept();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(dialog.isVisible()) << attempt;
        EXPECT_EQ(boxes.boxes().size(), 1u) << attempt;
        ASSERT_FALSE(boxes.boxes().empty()) << attempt;
        EXPECT_EQ(boxes.boxes().front().title.toStdString(), "Web Page Name") << attempt;
    }
    Control<QPushButton>(dialog, CIconDialog::IDC_CANCEL)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(icon->GetName().Bytes(), "Boiler");
    ASSERT_EQ(icon->GetImageCount(), 1);
    std::string path;
    std::string shortName;
    icon->GetImage(0, path, shortName);
    EXPECT_EQ(path, held);
    EXPECT_EQ(shortName, "held.png");
    EXPECT_EQ(underEdit.Get(), icon);
}

TEST_F(WebDesignTest, DesignOpensTheIconsPageInTheDesignWindowAndTheDialogComesBackWithItsPicture)
{
    // The icon's page, designed earlier, holds two controls; the window now shows another.
    const std::string logo = Picture("logo.png", Qt::darkBlue);
    const std::string back = Picture("back.png", Qt::yellow);
    view->SetIconUnderEdit(icon);
    DesignPage(logo, back);
    icon->CollectImages(&library, view->GetPageKey());
    view->SetIconUnderEdit(nullptr);
    view->ClearDesignPage();
    view->SetPageBackground({});
    ASSERT_EQ(view->AddControl(3, nullptr), 0);
    icon->SetBackgroundPath(back);

    CWebIconDialog dialog(*icon);
    dialog.show();
    Control<QPushButton>(dialog, CWebIconDialog::IDC_DESIGN)->click();
    settle();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(underEdit.Get(), icon);
    EXPECT_EQ(icon->GetReturnFromDesign(), 1);
    EXPECT_TRUE(net->isModified());
    EXPECT_EQ(ControlCount(), 2) << "the icon's page replaces the one shown";
    EXPECT_EQ(doc->GetTrackers().size(), 2u);
    EXPECT_EQ(doc->title(), QStringLiteral("Boiler"));
    EXPECT_EQ(doc->GetBackgroundImagePath(), back);
    EXPECT_EQ(icon->GetPageText(), doc->GetPageText());
    bool shown = false;
    for (const auto& posted : mainWindow.take())
        shown = shown || (posted.message == WM_SHOW_WORKSPACE && posted.lParam == kWorkspaceWebDesign);
    EXPECT_TRUE(shown);
    SaveScreenshot(*view->parentFrame(), QStringLiteral("web-design-page"));

    // Back from the design window: the picture chosen there is the page's.
    const std::string other = Picture("other.png", Qt::green);
    view->SetPageBackground(other);
    CWebIconDialog back2(*icon);
    back2.show();
    EXPECT_EQ(Text(back2, CWebIconDialog::IDC_BACKGROUND_FILE).toStdString(), other);
    EXPECT_EQ(icon->GetBackgroundPath(), other);
    EXPECT_EQ(icon->GetReturnFromDesign(), 0);
    back2.accept();
    EXPECT_EQ(icon->GetImageCount(), 1) << "the picture of its image control";
    std::string path;
    std::string shortName;
    icon->GetImage(0, path, shortName);
    EXPECT_EQ(path, logo);
    EXPECT_EQ(shortName, "logo.png");
}

TEST_F(WebDesignTest, ANewIconsDesignStartsAnEmptyPageNamedAfterIt)
{
    ASSERT_EQ(view->AddControl(3, nullptr), 0);
    CWebIconDialog dialog(*icon);
    dialog.show();
    Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME)->setText(QStringLiteral("Hall"));
    Control<QPushButton>(dialog, CWebIconDialog::IDC_DESIGN)->click();
    EXPECT_EQ(ControlCount(), 0);
    EXPECT_EQ(doc->title(), QStringLiteral("Hall"));
    EXPECT_EQ(icon->GetName().Bytes(), "Hall");
    EXPECT_EQ(icon->GetPageFileName(), "") << "no file of its own yet";
    EXPECT_EQ(underEdit.Get(), icon);
}

TEST_F(WebDesignTest, TheDesignDocumentHandsOpenedSavedAndNewPagesToTheIcon)
{
    underEdit.Set(icon);
    ASSERT_TRUE(doc->onNewDocument());
    EXPECT_EQ(icon->GetPageText(), "");
    EXPECT_EQ(icon->IsPageOpen(), 1);
    EXPECT_EQ(doc->title(), QStringLiteral("Boiler"));

    // Pages only: another extension is refused, no extension is a page.
    EXPECT_FALSE(doc->onOpenDocument(QString::fromStdString(m_root + "/pages/site.htm")));
    EXPECT_EQ(mainWindow.noticeTexts(), std::vector<std::string>{"*.htm file cannot be opened as webpage"});
    EXPECT_TRUE(doc->onOpenDocument(QString()));

    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    const std::string saved = m_root + "/pages/Hall.xml";
    fs::create_directories(m_root + "/pages");
    ASSERT_TRUE(doc->onSaveDocument(QString::fromStdString(saved)));
    EXPECT_EQ(icon->GetPageFileName(), saved);
    EXPECT_EQ(icon->GetPageText(), WebDesignReadFile(saved));
    EXPECT_EQ(icon->IsPageOpen(), 0);
    EXPECT_EQ(doc->title(), QStringLiteral("Hall"));

    // Another file's page (a page without an extension opens as one) is a
    // change of the icon's page, saved, when it is, to the icon's own file;
    // the file opened never becomes the icon's.
    const std::string porch = m_root + "/pages/Porch";
    fs::copy_file(saved, porch);
    const std::string porchPage = WebDesignReadFile(porch);
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    ASSERT_TRUE(doc->onSaveDocument(QString::fromStdString(saved)));
    ASSERT_TRUE(doc->onOpenDocument(QString::fromStdString(porch)));
    EXPECT_EQ(ControlCount(), 1);
    EXPECT_EQ(icon->GetPageFileName(), saved);
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->pathName().toStdString(), saved);
    EXPECT_EQ(doc->title(), QStringLiteral("Hall"));
    ASSERT_TRUE(doc->doFileSave());
    EXPECT_EQ(icon->GetPageFileName(), saved);
    EXPECT_EQ(icon->GetPageText(), WebDesignReadFile(saved));
    EXPECT_EQ(WebDesignReadFile(porch), porchPage);

    // Its own file, opened, is its page as the file holds it.
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    ASSERT_TRUE(doc->onSaveDocument(QString::fromStdString(saved)));
    ASSERT_TRUE(doc->onOpenDocument(QString::fromStdString(m_root + "/pages/../pages/Hall.xml")));
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(ControlCount(), 2);
    EXPECT_EQ(icon->GetPageText(), WebDesignReadFile(saved));
}

TEST_F(WebDesignTest, ANewPageIsSavedAsAndAFailureIsTold)
{
    view->OnNew();
    EXPECT_EQ(doc->title(), QStringLiteral("WebPage"));
    const std::string folder = m_root + "/pages/";
    fs::create_directories(folder);
    folders->SetWebViewFolder(folder + "x.xml");

    files.scriptAnswer({QString::fromStdString(folder + "Front.xml")});
    ASSERT_TRUE(view->onCommand(CWebView::ID_WEB_SAVE));
    ASSERT_EQ(files.requests().size(), 1u);
    const plat::ui::FileDialogRequest asked = files.requests()[0];
    EXPECT_EQ(asked.mode, plat::ui::FileDialogRequest::Mode::Save);
    EXPECT_EQ(asked.filter, QStringLiteral("Custom Web Files (*.xml)"));
    EXPECT_EQ(asked.selected, QStringLiteral("WebPage.xml"));
    EXPECT_EQ(asked.folder.toStdString() + "/", folder);
    EXPECT_TRUE(fs::exists(folder + "Front.xml"));
    EXPECT_EQ(doc->title(), QStringLiteral("Front"));

    // Its own file from now on: no dialog, the same file.
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    ASSERT_TRUE(view->OnSave(false));
    EXPECT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(WebDesignReadFile(folder + "Front.xml"), doc->GetPageText());

    // A file that cannot be written: one box, with the cause, in the user's
    // language and in UTF-8 under a locale of another character set too.
    boxes.clear();
    files.scriptAnswer({QString::fromStdString(m_root + "/missing/Front.xml")});
    {
        const ScopedLatin1Messages latin1;
        ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
        EXPECT_FALSE(view->OnSave(true));
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().back().title, QStringLiteral("Web Design Window"));
    EXPECT_EQ(boxes.boxes().back().text.toStdString(),
              "Web File " + m_root + "/missing/Front.xml Could Not be Saved\n\n" + GermanErrorText(ENOENT));

    files.scriptAnswer({QString::fromStdString(folder + "Front.xml")});
    view->OnOpen();
    EXPECT_EQ(files.requests().back().filter, QStringLiteral("Custom Web Files (*.xml)"));
    EXPECT_EQ(ControlCount(), 1);
}

TEST_F(WebDesignTest, TheNetSavesEachPageBesideItselfAndOpensThemAgainIntoTheDesignWindow)
{
    const std::string logo = Picture("logo.png", Qt::darkBlue);
    const std::string back = Picture("back.png", Qt::yellow);
    view->SetIconUnderEdit(icon);
    DesignPage(logo, back);
    icon->CollectImages(&library, view->GetPageKey());
    icon->SetBackgroundPath(back);
    view->SetIconUnderEdit(nullptr);
    view->ClearDesignPage();  // the window shows nothing of it

    const std::string netFile = m_root + "/nets/Plant.nt2";
    fs::create_directories(m_root + "/nets");
    ASSERT_TRUE(net->SaveNet(true, netFile));
    const std::string folder = m_root + "/nets/Plant/";
    ASSERT_TRUE(fs::exists(folder + "Boiler.xml"));
    EXPECT_TRUE(fs::exists(folder + "logo.png"));
    EXPECT_TRUE(fs::exists(folder + "back.png"));
    EXPECT_EQ(icon->GetPageFileName(), folder + "Boiler.xml");
    EXPECT_EQ(icon->GetBackgroundPath(), folder + "back.png");
    EXPECT_EQ(icon->GetPageText(), WebDesignReadFile(folder + "Boiler.xml"));
    std::string path;
    std::string shortName;
    ASSERT_EQ(icon->GetImage(0, path, shortName), 1);
    EXPECT_EQ(path, folder + "logo.png");
    const std::string savedPage = icon->GetPageText();
    EXPECT_TRUE(mainWindow.noticeTexts().empty());

    std::string opened = netFile;
    ASSERT_TRUE(net->OpenNet(false, true, opened));
    CWebIcon* reopened = nullptr;
    for (const auto& object : net->GetObjects())
        if (auto* web = dynamic_cast<CWebIcon*>(object.get()))
            reopened = web;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetPageFileName(), folder + "Boiler.xml");
    EXPECT_EQ(reopened->GetPageText(), savedPage);
    EXPECT_EQ(reopened->IsPageOpen(), 0);
    EXPECT_EQ(underEdit.Get(), reopened);
    EXPECT_EQ(ControlCount(), 2);
    ASSERT_EQ(reopened->GetImageCount(), 1);
    reopened->GetImage(0, path, shortName);
    EXPECT_EQ(path, folder + "logo.png");
}

// A net file is written only when every page it names was: a page that
// cannot be written is told with why, in one box with the net file not
// saved, and the net keeps its changes.
TEST_F(WebDesignTest, APageThatCannotBeSavedIsToldAndTheNetIsNotSaved)
{
    icon->SetPageText(doc->GetPageXml());
    net->setModified(true);
    fs::create_directories(m_root + "/nets");
    touch(m_root + "/nets/Plant");  // where the page folder would go
    EXPECT_FALSE(net->SaveNet(true, m_root + "/nets/Plant.nt2"));
    const auto notSaved = [&](const std::string& netFile) {
        return "\nNet File " + m_root + "/nets/" + netFile +
               " Could Not be Saved: not every page and picture it names could be written. The net is not saved; "
               "its changes are kept.";
    };
    std::vector<std::string> told = mainWindow.noticeTexts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Unable to save Boiler.xml: the folder " + m_root + "/nets/Plant/ could not be made: ", 0),
              0u)
        << told[0];
    EXPECT_NE(told[0].find(notSaved("Plant.nt2")), std::string::npos) << told[0];
    EXPECT_FALSE(fs::exists(m_root + "/nets/Plant.nt2"));
    EXPECT_TRUE(net->isModified());

    // A page is kept under its icon's name, whatever file it came from; an
    // icon's name that gives no file name (an older net's) cannot name one.
    icon->SetPageFileName(m_root + "/pages/");
    ASSERT_TRUE(net->SaveNet(true, m_root + "/nets/Yard.nt2"));
    EXPECT_TRUE(mainWindow.noticeTexts().empty());
    EXPECT_TRUE(fs::exists(m_root + "/nets/Yard/Boiler.xml"));
    icon->SetName(LoggerText::FromLoggersOwnBytes(".."));
    net->setModified(true);
    EXPECT_FALSE(net->SaveNet(true, m_root + "/nets/Court.nt2"));
    EXPECT_EQ(mainWindow.noticeTexts(),
              std::vector<std::string>{"Unable to save .xml: the name gives no file name to keep the page under." +
                                       notSaved("Court.nt2")});
    EXPECT_FALSE(fs::exists(m_root + "/nets/Court.nt2"));
    EXPECT_TRUE(net->isModified());
}

TEST_F(WebDesignTest, ARefusedPageLeavesTheDesignWindowAndTheIconAsTheyWere)
{
    // The icon's page, two controls, shown in the design window from its file.
    view->SetIconUnderEdit(icon);
    DesignPage(Picture("logo.png", Qt::darkBlue), "");
    const std::string folder = m_root + "/pages/";
    fs::create_directories(folder);
    ASSERT_TRUE(doc->onSaveDocument(QString::fromStdString(folder + "Boiler.xml")));
    const std::string page = WebDesignReadFile(folder + "Boiler.xml");
    std::string changed = page;
    changed[page.size() - 27] ^= 0x01;  // the page's last byte, before its trailer
    const std::string cache = GetNetCachePath();
    fs::create_directories(cache);
    const std::string text = icon->GetPageText();
    const std::string pageFolder = doc->GetPageFolder();
    mainWindow.take();

    // Opened in the design window, or fetched from the logger for the icon:
    // a page failing its check, an empty one, a folder. A fetched file that
    // fails its check is told by the icon, naming it; the others by the
    // design window's box.
    const struct {
        const char* what;
        bool fetched;
        std::string bytes;
        bool folder;
        bool toldByName;
    } cases[] = {
        {"opened, changed", false, changed, false, false}, {"opened, a folder", false, {}, true, false},
        {"fetched, changed", true, changed, false, true},  {"fetched, empty", true, {}, false, true},
        {"fetched, a folder", true, {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = c.fetched ? cache + "Boiler.xml" : folder + (c.folder ? "Folder.xml" : "Bad.xml");
        fs::remove_all(bad);
        if (c.folder)
            fs::create_directories(bad);
        else
            std::ofstream(bad, std::ios::binary) << c.bytes;
        boxes.clear();
        if (c.fetched) {
            EXPECT_EQ(net->AttachDownloadedPage("/custom/Boiler.xml"), 0);
        } else {
            files.scriptAnswer({QString::fromStdString(bad)});
            view->OnOpen();
        }
        settle();
        EXPECT_EQ(boxes.boxes().size(), c.toldByName ? 0u : 1u);
        EXPECT_EQ(ControlCount(), 2);
        EXPECT_EQ(doc->GetTrackers().size(), 2u);
        EXPECT_EQ(doc->pathName().toStdString(), folder + "Boiler.xml");
        EXPECT_EQ(doc->title(), QStringLiteral("Boiler"));
        EXPECT_EQ(doc->GetPageFolder(), pageFolder);
        EXPECT_EQ(underEdit.Get(), icon);
        EXPECT_EQ(icon->GetPageText(), text);
        EXPECT_EQ(icon->GetPageFileName(), folder + "Boiler.xml");
        std::vector<std::string> told;
        for (const auto& posted : mainWindow.take())
            told.push_back(posted.message == WM_SHOW_NOTICE ? posted.text : "message " + std::to_string(posted.message));
        if (c.toldByName)
            EXPECT_EQ(told, std::vector<std::string>{"The page file " + bad +
                                                      " of Boiler appears to be corrupted. The icon keeps the page "
                                                      "it had."});
        else
            EXPECT_TRUE(told.empty());
    }

    // Saved, the page goes to its own file and nothing to the bad ones.
    ASSERT_TRUE(view->OnSave(false));
    EXPECT_EQ(WebDesignReadFile(folder + "Bad.xml"), changed);
    EXPECT_TRUE(fs::is_empty(folder + "Folder.xml"));
    EXPECT_EQ(WebDesignReadFile(folder + "Boiler.xml"), doc->GetPageText());
}

TEST_F(WebDesignTest, DesigningAnIconWhosePageFileIsRefusedStartsANewPageSavedOnlyWhereNamed)
{
    // The icon names a page file that fails its check, and holds no page text.
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    std::string page = doc->GetPageXml();
    page[page.size() - 27] ^= 0x01;
    const std::string folder = m_root + "/pages/";
    fs::create_directories(folder);
    std::ofstream(folder + "Boiler.xml", std::ios::binary) << page;
    icon->SetPageFileName(folder + "Boiler.xml");
    icon->SetPageText({});
    icon->SetPageOpen(0);
    view->ClearDesignPage();
    doc->setModified(false);

    CWebIconDialog dialog(*icon);
    dialog.show();
    boxes.clear();
    Control<QPushButton>(dialog, CWebIconDialog::IDC_DESIGN)->click();
    settle();
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Checksum mismatch"));
    EXPECT_EQ(underEdit.Get(), icon);
    EXPECT_EQ(ControlCount(), 0);
    EXPECT_TRUE(doc->pathName().isEmpty());
    EXPECT_EQ(doc->title(), QStringLiteral("WebPage"));

    // Save asks where to; the refused file keeps its bytes.
    files.scriptAnswer({QString::fromStdString(folder + "Boiler2.xml")});
    ASSERT_TRUE(view->OnSave(false));
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(WebDesignReadFile(folder + "Boiler.xml"), page);
    EXPECT_EQ(icon->GetPageFileName(), folder + "Boiler2.xml");
}

TEST_F(WebDesignTest, APageSavedWithoutOneOfItsPicturesIsToldSavedOnce)
{
    DesignPage(m_root + "/pictures/Gone.png", "");
    const std::string folder = m_root + "/pages/";
    fs::create_directories(folder);
    mainWindow.take();
    files.scriptAnswer({QString::fromStdString(folder + "Front.xml")});
    ASSERT_TRUE(view->OnSave(true));
    EXPECT_TRUE(boxes.boxes().empty()) << "no box saying the page was not saved";
    EXPECT_EQ(mainWindow.noticeTexts(),
              std::vector<std::string>{"The page was saved as " + folder + "Front.xml, but the picture " + m_root +
                                       "/pictures/Gone.png could not be copied to " + folder});
    EXPECT_EQ(WebDesignReadFile(folder + "Front.xml"), doc->GetPageText());
    EXPECT_FALSE(doc->isModified());
}

// The image control's picture is chosen in the display library's own
// dialog ("Image Properties"): its path typed and OK. Ids of that dialog.
constexpr int kImageFileEdit = 2073;
constexpr int kImageDialogOk = 1;

// Types path into the next "Image Properties" dialog and presses OK; false
// in opened when none opened.
void ChooseInNextImageDialog(const std::string& path, bool& opened)
{
    opened = false;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [path, timer, &opened] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        opened = true;
        if (auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(dialog, kImageFileEdit)))
            edit->setText(QString::fromStdString(path));
        if (auto* ok = qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, kImageDialogOk)))
            ok->click();
        else
            dialog->close();
    });
    timer->start();
}

// A web page's picture goes to the logger under its file name: chosen for
// an image control, one the logger cannot keep, or not whole, is refused
// in a box that says why, and the control keeps the picture it showed.
TEST_F(WebDesignTest, AnImagesPictureTheLoggerCannotKeepWholeIsRefusedWhereItIsChosen)
{
    const std::intptr_t page = view->GetPageKey();
    const auto location = [&] {
        char text[4096] = {};
        library.GetOriginalFileLocation(page, 0, text, sizeof text);
        return std::string(text);
    };
    const auto shown = [&] {
        char text[4096] = {};
        library.GetFilename(page, 0, text, sizeof text);
        return std::string(text);
    };
    const auto size = [&] {
        int x = 0, y = 0, width = 0, height = 0;
        library.GetWindowControlLocationAndSize(page, 0, &x, &y, &width, &height);
        return std::pair{width, height};
    };
    ASSERT_EQ(view->AddControl(kImagePalettePosition, nullptr), 0);
    ASSERT_EQ(doc->GetSelectedIndex(), 0);
    bool opened = false;

    // 44 characters, the most the logger keeps: taken, and copied beside the page.
    const std::string longest = Picture(std::string(40, 'k') + ".png", Qt::darkGreen);
    ChooseInNextImageDialog(longest, opened);
    ASSERT_TRUE(view->onCommand(CControlHandlingView::ID_EDIT_PROPERTIES));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(location(), longest);
    EXPECT_EQ(shown(), doc->GetPageFolder() + std::string(40, 'k') + ".png");
    EXPECT_EQ(size(), (std::pair{64, 48}));
    const std::string page44 = doc->GetPageText();

    struct Refused {
        const char* label;
        std::string name;
        QString title;
        QString reason;
    };
    const Refused rows[] = {
        {"FortyFiveCharacters", std::string(37, 'k') + "\xC3\xBC" "ber.png", QStringLiteral("Picture Name Too Long"),
         QStringLiteral("The logger keeps at most 44 characters of a file name; this one holds 45.")},
        {"NotInTheCodePage", std::string(loggertext::kRefusedTexts[0].utf8) + ".png",
         QStringLiteral("Unacceptable Character"), LoggerCannotKeepMessage(loggertext::kRefusedTexts[0].refused)},
    };
    for (const Refused& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string picture = Picture(row.name, Qt::red);
        boxes.clear();
        ChooseInNextImageDialog(picture, opened);
        ASSERT_TRUE(view->onCommand(CControlHandlingView::ID_EDIT_PROPERTIES));
        ASSERT_TRUE(opened);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, row.title);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("The picture %1 cannot go to the logger: %2 Rename the picture.")
                                             .arg(QString::fromStdString(row.name), row.reason));
        EXPECT_EQ(location(), longest);
        EXPECT_EQ(shown(), doc->GetPageFolder() + std::string(40, 'k') + ".png");
        EXPECT_EQ(size(), (std::pair{64, 48}));
        EXPECT_EQ(doc->GetPageText(), page44);
        EXPECT_FALSE(fs::exists(doc->GetPageFolder() + row.name)) << "not copied beside the page";
    }
}

// A page of more controls than a page may hold (come past the page
// designer) is refused by its document, in one box that says why: the save
// adds none of its own, and asks for no file to save the page in.
TEST_F(WebDesignTest, APageOfMoreControlsThanAPageMayHoldIsRefusedInOneBox)
{
    const std::string full = pagetests::LedPageFile(kMaxPageControls);
    ASSERT_TRUE(view->LoadDesignPage(full));
    int added = -1;
    ASSERT_EQ(library.AddControlToWindow(view->GetPageKey(), CControlHandlingDoc::kPaletteTypes[0], 10, 10, &added), 0);
    ASSERT_EQ(ControlCount(), static_cast<int>(kMaxPageControls) + 1);
    const std::string folder = m_root + "/pages/";
    fs::create_directories(folder);
    const std::string former = "the page saved before";
    std::ofstream(folder + "Front.xml", std::ios::binary) << former;
    doc->setPathName(QString::fromStdString(folder + "Front.xml"));
    doc->setTitle(QStringLiteral("Front"));

    for (const bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs ? "Save As" : "Save");
        boxes.clear();
        files.scriptAnswer({QString::fromStdString(folder + "Other.xml")});
        EXPECT_FALSE(view->OnSave(saveAs));
        EXPECT_EQ(boxes.boxes().size(), 1u);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes()[0].title.toStdString(), "Page Too Large");
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
                  "This page holds more than 1000 controls, the most a page may hold. It is not saved.");
    }
    EXPECT_TRUE(files.requests().empty()) << "no file asked for a page that cannot be saved";
    EXPECT_EQ(WebDesignReadFile(folder + "Front.xml"), former);
    EXPECT_FALSE(fs::exists(folder + "Other.xml"));
}

TEST_F(WebDesignTest, AChangedPageOfNoIconIsOfferedForSavingBeforeTheNetReplacesIt)
{
    icon->SetPageText(doc->GetPageXml());
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    ASSERT_TRUE(doc->isModified());
    boxes.scriptAnswer(plat::ui::Answer::No);
    fs::create_directories(m_root + "/nets");
    ASSERT_TRUE(net->SaveNet(true, m_root + "/nets/Plant.nt2"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Save changes to")));
    EXPECT_TRUE(fs::exists(m_root + "/nets/Plant/Boiler.xml")) << "the net is saved whatever the answer";

    // Opening a net with pages: the same question for a new page of no icon.
    underEdit.Set(nullptr);
    view->OnNew();
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    boxes.scriptAnswer(plat::ui::Answer::No);
    std::string path = m_root + "/nets/Plant.nt2";
    ASSERT_TRUE(net->OpenNet(false, true, path));
    EXPECT_EQ(boxes.boxes().size(), 2u);

    // A page that came from an icon is the icon's to keep: no question.
    ASSERT_NE(underEdit.Get(), nullptr);
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    ASSERT_TRUE(net->OpenNet(false, true, path));
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

// ---------------------------------------------------------------------------
// Which file beside a net is which web icon's, the design window copying
// each page's background beside it. Net "a/kessel" has a web icon Web9
// whose page of one LED lies on a red picture bg1.bmp, net "b/pumpe" a Web9
// of two LEDs on a blue picture, net "room" a Web9 of three LEDs on none.
// Kessel's folder is away while a net is opened, pasted into and saved, and
// back for the net's opening again, its save again and its last opening,
// without the page file of its last icon. A page file an icon holds is
// never given up to, written over by or shown for another; a file beside
// the net that no record names is nobody's; a pasted icon that keeps naming
// a page elsewhere shows it once it is back; two different pictures of one
// name, or a picture and a background an icon keeps naming there, are
// refused before anything is written, naming both. A new page designed
// through the web icon dialog's Design button is offered and saved under
// the file the net's save would give it, past one another icon holds or
// keeps naming.

enum class FilesTarget {
    Room,
    RoomRenamed,  // its Web9 renamed Halle and saved first: room/Web9.xml is left over
    KesselCopy,   // n5/kessel.nt2, a copy of a/kessel.nt2 alone
    Kessel,
    // As earlier saves left room.nt2: its Web9's page numbered (Web9~2.xml,
    // Web9.xml left over), and a Web9 pasted without its page.
    RoomNumbered,
    // As earlier saves left room.nt2: kessel's Web9, and pumpe's Web9 pasted
    // and saved under room/Web9.xml.
    RoomWithPumpe,
    // A net of the program (its settings icon) whose Web9 was deleted and
    // the net saved: room/Web9.xml is left over beside a net holding no page.
    RoomOfNoPage,
    // A net of the program whose Web9 was renamed Halle and a new Web9 added
    // and never designed, saved (room/Web9.xml left over), then room.nt2 and
    // room/ renamed together to hall.nt2 and hall/.
    RoomMovedWithItsFolder,
    // The same net copied with its folder to stick/room.nt2 and stick/room/.
    RoomCopiedWithItsFolder,
    // A net of the program saved as n6/kessel.nt2 whose first Web9 keeps
    // naming kessel's page (a/kessel/Web9.xml, away when it was saved) and
    // whose second holds n6/kessel/Web9.xml, room's page; n6/kessel.nt2 and
    // n6/kessel/ copied together to n7/.
    KesselCopiedWithItsFolder,
};
// RoomWithoutItsPage: room's Web9, copied while room's folder was away.
enum class FilesPasted { Nothing, KesselWithoutItsPage, Pumpe, KesselWithItsPage, RoomWithoutItsPage };

// What a web icon shows: "@" stands for the page folder of the net saved,
// "$" for the nets' folder.
struct ShownFiles {
    int leds;                // of the page shown; 0: none
    std::string page;        // the page file named
    std::string colour;      // of the background: "red" or "blue"; empty: none
    std::string background;  // the background named
    std::string name = "Web9";
};

struct FilesRow {
    const char* label;
    FilesTarget target;
    FilesPasted pasted;
    const char* pumpeBackground = "pumpe.bmp";
    bool pumpeBackgroundGone = false;  // after the copy
    bool saveAs = false;               // the first save into n4/kopie.nt2
    // Before the first save, the net's Web9 renamed Halle (not saved), and a
    // new web icon named Web9 in its dialog, whose Design button starts a
    // page of four LEDs that the design window saves.
    bool designsWeb9 = false;
    // The lines the first save is refused with; empty: saved.
    std::string refused = {};
    std::vector<ShownFiles> reopened = {};
    std::string refusedAgain = {};
    std::vector<ShownFiles> reopenedAgain = {};
    // room/Web9.xml is a leftover no record names: the saves write no page
    // over it, which stays room's page of three LEDs.
    bool leftover = false;
};

class WebFilesBesideNet : public WebDesignTest, public testing::WithParamInterface<FilesRow> {
protected:
    std::string Nets(const std::string& name) const { return m_root + "/nets/" + name; }
    std::string Resolved(const std::string& text, const std::string& netFile) const
    {
        std::string resolved;
        for (const char c : text)
            resolved += c == '@' ? CNetDoc::PageFolderOfNet(netFile) : c == '$' ? Nets("") : std::string(1, c);
        return resolved;
    }
    static std::string Line(const ShownFiles& icon)
    {
        return std::to_string(icon.leds) + " LEDs, " + icon.page + ", " +
               (icon.colour.empty() ? "no background" : icon.colour + " " + icon.background);
    }
    // Each icon of shown as a line, its paths resolved for netFile.
    std::vector<std::string> Expected(const std::vector<ShownFiles>& shown, const std::string& netFile) const
    {
        std::vector<std::string> lines;
        for (const ShownFiles& icon : shown)
            lines.push_back(Line({icon.leds, Resolved(icon.page, netFile), icon.colour,
                                  Resolved(icon.background, netFile)}));
        return lines;
    }
    // A picture of colour at pictures/<colour>/<name>.
    std::string ColourPicture(const std::string& colour, const std::string& name, Qt::GlobalColor fill)
    {
        const std::string path = m_root + "/pictures/" + colour + "/" + name;
        fs::create_directories(m_root + "/pictures/" + colour);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(fill);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        m_colours[WebDesignReadFile(path)] = colour;
        return path;
    }
    std::string Colour(const std::string& path) const
    {
        if (path.empty())
            return {};
        const auto found = m_colours.find(WebDesignReadFile(path));
        return found == m_colours.end() ? "(no picture)" : found->second;
    }
    // A web icon named Web9 holding a page of leds LEDs on background.
    static std::unique_ptr<CWebIcon> Web9(std::size_t leds, const std::string& background)
    {
        auto web = std::make_unique<CWebIcon>(100, 100);
        web->SetName(LoggerText::FromAscii("Web9"));
        web->SetPageText(pagetests::LedPageFile(leds));
        web->SetPagePath(background);
        return web;
    }
    void SaveNetOfOnePage(const std::string& netFile, std::size_t leds, const std::string& background)
    {
        CNetDoc made(net->GetServices());
        made.AddObject(Web9(leds, background));
        ASSERT_TRUE(made.SaveNet(true, netFile)) << netFile;
    }
    // A net file at netFile of web icons named Web9 whose records name
    // these pages and backgrounds.
    // With savedTo, a settings icon first naming the file the net says it
    // was saved to.
    static void WriteNet(const std::string& netFile, const std::vector<std::pair<std::string, std::string>>& named,
                         const std::string& savedTo = {})
    {
        std::vector<std::vector<std::uint8_t>> records;
        if (!savedTo.empty()) {
            CGlobalIcon settings(20, 20);
            settings.SetNetFilePath(savedTo);
            records.push_back(settings.NetFileRecord());
        }
        for (const auto& [page, background] : named) {
            const std::unique_ptr<CWebIcon> web = Web9(1, background);
            web->SetPageFileName(page);
            records.push_back(web->NetFileRecord());
        }
        const std::vector<std::uint8_t> file = BuildNetFile(records);
        std::ofstream out(netFile, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        EXPECT_TRUE(out.good()) << netFile;
    }
    std::unique_ptr<CNetDoc> Opened(std::string netFile)
    {
        auto opened = std::make_unique<CNetDoc>(net->GetServices());
        EXPECT_TRUE(opened->OpenNet(false, true, netFile)) << netFile;
        return opened;
    }
    // What each web icon of opened shows, a line each.
    std::vector<std::string> Shown(const CNetDoc& opened) const
    {
        std::vector<std::string> shown;
        for (const auto& object : opened.GetObjects())
            if (const auto* web = dynamic_cast<const CWebIcon*>(object.get())) {
                int leds = 0;
                for (std::size_t at = web->GetPageText().find("<ControlType>"); at != std::string::npos;
                     at = web->GetPageText().find("<ControlType>", at + 1))
                    ++leds;
                shown.push_back(Line({leds, web->GetPageFileName(), Colour(web->GetPagePath()), web->GetPagePath()}));
            }
        return shown;
    }
    // What the opening of netFile tells of a web icon Web9 whose page was
    // looked for in these files.
    static std::string NotFound(const std::string& netFile, const std::vector<std::string>& lookedFor,
                                const std::string& name = "Web9")
    {
        std::string text = "The pages of these web icons of " + netFile + " were not found where they were looked "
                           "for:\n" + name + ": ";
        for (std::size_t i = 0; i < lookedFor.size(); ++i)
            text += (i == 0 ? "" : ", ") + lookedFor[i];
        return text + "\nEach icon keeps naming its page, and saving the net keeps the names as they are; the net "
                      "shows a page again once it is opened with the page there.";
    }

    // The net's web icon Web9 renamed Halle; a new web icon named Web9 in its
    // dialog, whose Design button starts a page of four LEDs in the design
    // window, saved there. The file offered and written is the one the
    // net's save would give the page: room/Web9~2.xml, asking nothing.
    void DesignNewWeb9(CNetDoc& opened)
    {
        static constexpr int kLedPalettePosition = 17;
        int renamed = 0;
        for (const auto& object : opened.GetObjects())
            if (auto* web = dynamic_cast<CWebIcon*>(object.get()); web && web->GetName().Bytes() == "Web9") {
                web->SetName(LoggerText::FromAscii("Halle"));
                ++renamed;
            }
        ASSERT_EQ(renamed, 1);
        auto added = std::make_unique<CWebIcon>(300, 100);
        CWebIcon* web9 = added.get();
        opened.AddObject(std::move(added));
        programNet = &opened;
        CWebIconDialog dialog(*web9);
        dialog.show();
        Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME)->setText(QStringLiteral("Web9"));
        Control<QPushButton>(dialog, CWebIconDialog::IDC_DESIGN)->click();
        settle();
        EXPECT_EQ(underEdit.Get(), web9);
        EXPECT_EQ(doc->pathName().toStdString(), Nets("room/Web9~2.xml")) << "the file offered";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view->AddControl(kLedPalettePosition, nullptr), 0);
        EXPECT_TRUE(view->OnSave(false));
        programNet = nullptr;
        EXPECT_TRUE(files.requests().empty()) << "asked for another file";
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text.toStdString();
        EXPECT_EQ(web9->GetPageFileName(), Nets("room/Web9~2.xml"));
        EXPECT_EQ(WebDesignReadFile(Nets("room/Web9~2.xml")), web9->GetPageText());
    }

    std::map<std::string, std::string> m_colours;
};

TEST_P(WebFilesBesideNet, EachIconShowsTheFilesItHolds)
{
    const FilesRow& row = GetParam();
    const std::string red = ColourPicture("red", "bg1.bmp", Qt::red);
    const std::string blue = ColourPicture("blue", row.pumpeBackground, Qt::blue);
    fs::create_directories(Nets("n5"));
    fs::create_directories(Nets("n4"));
    SaveNetOfOnePage(Nets("a/kessel.nt2"), 1, red);
    SaveNetOfOnePage(Nets("b/pumpe.nt2"), 2, blue);
    SaveNetOfOnePage(Nets("room.nt2"), 3, "");
    ASSERT_FALSE(HasFatalFailure());
    const std::string kesselPage = WebDesignReadFile(Nets("a/kessel/Web9.xml"));
    ASSERT_NE(kesselPage, "");
    mainWindow.take();

    CNetClipboard clipboard;
    const auto copyWeb9 = [&](const std::string& netFile) {
        const std::unique_ptr<CNetDoc> source = Opened(netFile);
        ASSERT_EQ(source->GetObjectCount(), 1);
        ASSERT_TRUE(clipboard.AddIcon(*dynamic_cast<CDravexIcon*>(source->GetObjects().front().get())));
    };
    if (row.pasted == FilesPasted::Pumpe)
        copyWeb9(Nets("b/pumpe.nt2"));
    if (row.pasted == FilesPasted::KesselWithItsPage)
        copyWeb9(Nets("a/kessel.nt2"));
    if (row.pumpeBackgroundGone)
        fs::remove(Nets("b/pumpe/") + row.pumpeBackground);
    fs::rename(Nets("a/kessel"), Nets("a/kessel-away"));
    std::vector<std::string> toldOpening;
    std::vector<std::string> toldPasting;
    if (row.pasted == FilesPasted::KesselWithoutItsPage) {
        copyWeb9(Nets("a/kessel.nt2"));
        EXPECT_EQ(mainWindow.noticeTexts(), std::vector{NotFound(Nets("a/kessel.nt2"), {Nets("a/kessel/Web9.xml")})});
        toldPasting = {"The web icon Web9 was pasted without a page: its page " + Nets("a/kessel/Web9.xml") +
                       " was not found when its net was opened. It keeps naming the page, and shows it once the net "
                       "is opened with the page there."};
    }
    if (row.pasted == FilesPasted::RoomWithoutItsPage) {
        fs::rename(Nets("room"), Nets("room-away"));
        copyWeb9(Nets("room.nt2"));
        EXPECT_EQ(mainWindow.noticeTexts(), std::vector{NotFound(Nets("room.nt2"), {Nets("room/Web9.xml")})});
        fs::rename(Nets("room-away"), Nets("room"));
        toldPasting = {"The web icon Web9 was pasted without a page: its page " + Nets("room/Web9.xml") +
                       " was not found when its net was opened. It keeps naming the page, and shows it once the net "
                       "is opened with the page there."};
    }
    ASSERT_FALSE(HasFatalFailure());
    const std::string roomPage = WebDesignReadFile(Nets("room/Web9.xml"));

    std::string target = Nets("room.nt2");
    switch (row.target) {
    case FilesTarget::Room: break;
    case FilesTarget::RoomRenamed: {
        const std::unique_ptr<CNetDoc> room = Opened(target);
        dynamic_cast<CDravexIcon&>(*room->GetObjects().front()).SetName(LoggerText::FromAscii("Halle"));
        ASSERT_TRUE(room->SaveNet(true, target));
        ASSERT_TRUE(fs::exists(Nets("room/Web9.xml")));
        break;
    }
    case FilesTarget::KesselCopy:
        target = Nets("n5/kessel.nt2");
        fs::copy_file(Nets("a/kessel.nt2"), target);
        toldOpening = {NotFound(target, {Nets("n5/kessel/Web9.xml"), Nets("a/kessel/Web9.xml")})};
        break;
    case FilesTarget::Kessel:
        target = Nets("a/kessel.nt2");
        toldOpening = {NotFound(target, {Nets("a/kessel/Web9.xml")})};
        break;
    case FilesTarget::RoomNumbered:
        fs::copy_file(Nets("room/Web9.xml"), Nets("room/Web9~2.xml"));
        WriteNet(target, {{Nets("room/Web9~2.xml"), ""}, {Nets("a/kessel/Web9.xml"), Nets("a/kessel/bg1.bmp")}});
        break;
    case FilesTarget::RoomWithPumpe:
        fs::copy_file(Nets("b/pumpe/Web9.xml"), Nets("room/Web9.xml"), fs::copy_options::overwrite_existing);
        WriteNet(target, {{Nets("a/kessel/Web9.xml"), Nets("a/kessel/bg1.bmp")},
                          {Nets("room/Web9.xml"), Nets("b/pumpe/pumpe.bmp")}});
        break;
    case FilesTarget::RoomMovedWithItsFolder:
    case FilesTarget::RoomCopiedWithItsFolder: {
        {
            const std::unique_ptr<CNetDoc> room = Opened(target);
            dynamic_cast<CDravexIcon&>(*room->GetObjects().front()).SetName(LoggerText::FromAscii("Halle"));
            room->AddObject(std::make_unique<CGlobalIcon>(20, 20));
            auto never = std::make_unique<CWebIcon>(300, 100);
            never->SetName(LoggerText::FromAscii("Web9"));
            room->AddObject(std::move(never));
            ASSERT_TRUE(room->SaveNet(true, target));
        }
        ASSERT_TRUE(fs::exists(Nets("room/Halle.xml")));
        ASSERT_EQ(WebDesignReadFile(Nets("room/Web9.xml")), roomPage) << "the leftover";
        if (row.target == FilesTarget::RoomMovedWithItsFolder) {
            fs::rename(Nets("room.nt2"), Nets("hall.nt2"));
            fs::rename(Nets("room"), Nets("hall"));
            target = Nets("hall.nt2");
        } else {
            fs::create_directories(Nets("stick"));
            fs::copy_file(Nets("room.nt2"), Nets("stick/room.nt2"));
            fs::copy(Nets("room"), Nets("stick/room"), fs::copy_options::recursive);
            target = Nets("stick/room.nt2");
        }
        break;
    }
    case FilesTarget::KesselCopiedWithItsFolder:
        fs::create_directories(Nets("n6/kessel"));
        fs::copy_file(Nets("room/Web9.xml"), Nets("n6/kessel/Web9.xml"));
        WriteNet(Nets("n6/kessel.nt2"),
                 {{Nets("a/kessel/Web9.xml"), Nets("a/kessel/bg1.bmp")}, {Nets("n6/kessel/Web9.xml"), ""}},
                 Nets("n6/kessel.nt2"));
        fs::create_directories(Nets("n7"));
        fs::copy_file(Nets("n6/kessel.nt2"), Nets("n7/kessel.nt2"));
        fs::copy(Nets("n6/kessel"), Nets("n7/kessel"), fs::copy_options::recursive);
        target = Nets("n7/kessel.nt2");
        break;
    case FilesTarget::RoomOfNoPage: {
        const std::unique_ptr<CNetDoc> room = Opened(target);
        room->RemoveObject(room->GetObjects().front().get());
        room->AddObject(std::make_unique<CGlobalIcon>(20, 20));
        ASSERT_TRUE(room->SaveNet(true, target));
        ASSERT_TRUE(fs::exists(Nets("room/Web9.xml")));
        break;
    }
    }
    mainWindow.take();

    // Opened, pasted into, designed in and saved while kessel's folder is away.
    std::string saved = target;
    if (row.pasted != FilesPasted::Nothing || row.designsWeb9) {
        const std::unique_ptr<CNetDoc> opened = Opened(target);
        EXPECT_EQ(mainWindow.noticeTexts(), toldOpening);
        if (row.pasted != FilesPasted::Nothing) {
            ASSERT_EQ(clipboard.Paste(*opened).size(), 1u);
            EXPECT_EQ(mainWindow.noticeTexts(), toldPasting);
        }
        if (row.designsWeb9) {
            DesignNewWeb9(*opened);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(WebDesignReadFile(Nets("room/Web9.xml")), roomPage) << "Halle's page, written over";
        }
        if (row.saveAs)
            saved = Nets("n4/kopie.nt2");
        EXPECT_EQ(opened->SaveNet(true, saved), row.refused.empty());
        EXPECT_EQ(mainWindow.noticeTexts(),
                  row.refused.empty() ? std::vector<std::string>{}
                                      : std::vector{Resolved(row.refused, saved) + "\nNet File " + saved +
                                                    " Could Not be Saved: nothing was written."});
        if (!row.refused.empty())
            saved = target;
    }
    std::error_code back;
    fs::rename(Nets("a/kessel-away"), Nets("a/kessel"), back);
    ASSERT_FALSE(back) << "kessel's folder could not come back: " << back.message();

    // Opened with kessel's folder back, saved again and opened again.
    {
        const std::unique_ptr<CNetDoc> opened = Opened(saved);
        EXPECT_TRUE(mainWindow.noticeTexts().empty());
        EXPECT_EQ(Shown(*opened), Expected(row.reopened, saved));
        EXPECT_EQ(opened->SaveNet(true, saved), row.refusedAgain.empty());
        EXPECT_EQ(mainWindow.noticeTexts(),
                  row.refusedAgain.empty() ? std::vector<std::string>{}
                                           : std::vector{Resolved(row.refusedAgain, saved) + "\nNet File " + saved +
                                                         " Could Not be Saved: nothing was written."});
    }
    std::vector<ShownFiles> shown = row.reopenedAgain;
    {
        const std::unique_ptr<CNetDoc> opened = Opened(saved);
        EXPECT_TRUE(mainWindow.noticeTexts().empty());
        EXPECT_EQ(Shown(*opened), Expected(shown, saved));
    }
    EXPECT_EQ(Colour(Nets("a/kessel/bg1.bmp")), "red") << "never written over";
    EXPECT_EQ(WebDesignReadFile(Nets("a/kessel/Web9.xml")), kesselPage) << "never written over";
    if (row.leftover) {
        EXPECT_EQ(WebDesignReadFile(Nets("room/Web9.xml")), roomPage) << "the leftover, never written over";
    }

    // The last page file an icon names gone: told, naming that file alone,
    // and no other file is taken for it.
    const auto named = std::find_if(shown.rbegin(), shown.rend(), [](const ShownFiles& s) { return !s.page.empty(); });
    ASSERT_NE(named, shown.rend());
    const std::string lastPage = Resolved(named->page, saved);
    fs::remove(lastPage);
    const std::unique_ptr<CNetDoc> last = Opened(saved);
    EXPECT_EQ(mainWindow.noticeTexts(), std::vector{NotFound(saved, {lastPage}, named->name)});
    named->leds = 0;
    EXPECT_EQ(Shown(*last), Expected(shown, saved));
    EXPECT_TRUE(boxes.boxes().empty());
}

const ShownFiles kKesselAway{1, "$a/kessel/Web9.xml", "red", "$a/kessel/bg1.bmp"};
const ShownFiles kRoom{3, "@Web9.xml", "", ""};
const std::string kTwoBackgrounds =
    "The picture $a/kessel/bg1.bmp of the web icon Web9 (Web Page Layout Filename $a/kessel/Web9.xml) and the "
    "picture @bg1.bmp of the web icon Web9 (Web Page Layout Filename @Web9.xml) are different pictures of one name: "
    "beside the net's pages they would be one file, @bg1.bmp. Give one of them a copy of its picture under another "
    "file name: in that icon's dialog press Design, choose the copy in the page, leave with Exit (Yes) and save the "
    "net again.";

INSTANTIATE_TEST_SUITE_P(
    Roads, WebFilesBesideNet,
    testing::Values(
        FilesRow{.label = "APagelessIconPastedBesideASameNamedIcon",
                 .target = FilesTarget::Room,
                 .pasted = FilesPasted::KesselWithoutItsPage,
                 .reopened = {kRoom, kKesselAway},
                 .reopenedAgain = {kRoom, {1, "@Web9~2.xml", "red", "@bg1.bmp"}}},
        FilesRow{.label = "APagelessIconPastedBesideASameNamedIconSavedAs",
                 .target = FilesTarget::Room,
                 .pasted = FilesPasted::KesselWithoutItsPage,
                 .saveAs = true,
                 .reopened = {kRoom, kKesselAway},
                 .reopenedAgain = {kRoom, {1, "@Web9~2.xml", "red", "@bg1.bmp"}}},
        FilesRow{.label = "APastedBackgroundOfAKeptBackgroundsName",
                 .target = FilesTarget::KesselCopy,
                 .pasted = FilesPasted::Pumpe,
                 .pumpeBackground = "bg1.bmp",
                 .reopened = {kKesselAway, {2, "@Web9.xml", "blue", "@bg1.bmp"}},
                 .refusedAgain = kTwoBackgrounds,
                 .reopenedAgain = {kKesselAway, {2, "@Web9.xml", "blue", "@bg1.bmp"}}},
        FilesRow{.label = "APastedBackgroundOfAKeptBackgroundsNameSavedAs",
                 .target = FilesTarget::KesselCopy,
                 .pasted = FilesPasted::Pumpe,
                 .pumpeBackground = "bg1.bmp",
                 .saveAs = true,
                 .reopened = {kKesselAway, {2, "@Web9.xml", "blue", "@bg1.bmp"}},
                 .refusedAgain = kTwoBackgrounds,
                 .reopenedAgain = {kKesselAway, {2, "@Web9.xml", "blue", "@bg1.bmp"}}},
        FilesRow{.label = "APastedBackgroundOfABackgroundKeptBesideTheNet",
                 .target = FilesTarget::Kessel,
                 .pasted = FilesPasted::Pumpe,
                 .pumpeBackground = "bg1.bmp",
                 .refused = "The picture $b/pumpe/bg1.bmp of the web icon Web9 (no Web Page Layout Filename yet) "
                            "would be kept as @bg1.bmp, the background the web icon Web9 (Web Page Layout Filename "
                            "@Web9.xml) names though its page was not found when the net was opened. Give the "
                            "picture's icon a copy of it under another file name: in its dialog press Design, choose "
                            "the copy in the page, leave with Exit (Yes) and save the net again.",
                 .reopened = {{1, "@Web9.xml", "red", "@bg1.bmp"}},
                 .reopenedAgain = {{1, "@Web9.xml", "red", "@bg1.bmp"}}},
        FilesRow{.label = "ALeftoverFileOfAnIconsOldName",
                 .target = FilesTarget::RoomRenamed,
                 .pasted = FilesPasted::KesselWithoutItsPage,
                 .reopened = {{3, "@Halle.xml", "", ""}, kKesselAway},
                 .reopenedAgain = {{3, "@Halle.xml", "", ""}, {1, "@Web9~2.xml", "red", "@bg1.bmp"}},
                 .leftover = true},
        FilesRow{.label = "ALeftoverFileBesideANetThatHoldsNoPage",
                 .target = FilesTarget::RoomOfNoPage,
                 .pasted = FilesPasted::KesselWithoutItsPage,
                 .reopened = {kKesselAway},
                 .reopenedAgain = {{1, "@Web9~2.xml", "red", "@bg1.bmp"}},
                 .leftover = true},
        FilesRow{.label = "ALeftoverFileOfANetAnEarlierSaveNumbered",
                 .target = FilesTarget::RoomNumbered,
                 .pasted = FilesPasted::Nothing,
                 .reopened = {{3, "@Web9~2.xml", "", ""}, kKesselAway},
                 .reopenedAgain = {{3, "@Web9~2.xml", "", ""}, {1, "@Web9~3.xml", "red", "@bg1.bmp"}},
                 .leftover = true},
        FilesRow{.label = "PastedFromAnotherNet",
                 .target = FilesTarget::KesselCopy,
                 .pasted = FilesPasted::Pumpe,
                 .reopened = {kKesselAway, {2, "@Web9.xml", "blue", "@pumpe.bmp"}},
                 .reopenedAgain = {{1, "@Web9~2.xml", "red", "@bg1.bmp"}, {2, "@Web9.xml", "blue", "@pumpe.bmp"}}},
        FilesRow{.label = "ACopyOfItsOwnPagePasted",
                 .target = FilesTarget::KesselCopy,
                 .pasted = FilesPasted::KesselWithItsPage,
                 .reopened = {kKesselAway, {1, "@Web9.xml", "", ""}},
                 .reopenedAgain = {{1, "@Web9~2.xml", "red", "@bg1.bmp"}, {1, "@Web9.xml", "", ""}}},
        FilesRow{.label = "PastedAndSavedAs",
                 .target = FilesTarget::KesselCopy,
                 .pasted = FilesPasted::Pumpe,
                 .saveAs = true,
                 .reopened = {kKesselAway, {2, "@Web9.xml", "blue", "@pumpe.bmp"}},
                 .reopenedAgain = {{1, "@Web9~2.xml", "red", "@bg1.bmp"}, {2, "@Web9.xml", "blue", "@pumpe.bmp"}}},
        FilesRow{.label = "PastedWithItsBackgroundGone",
                 .target = FilesTarget::KesselCopy,
                 .pasted = FilesPasted::Pumpe,
                 .pumpeBackgroundGone = true,
                 .reopened = {kKesselAway, {2, "@Web9.xml", "", ""}},
                 .reopenedAgain = {{1, "@Web9~2.xml", "red", "@bg1.bmp"}, {2, "@Web9.xml", "", ""}}},
        FilesRow{.label = "AnEarlierSaveNamedThePastedPageUnderItsFileName",
                 .target = FilesTarget::RoomWithPumpe,
                 .pasted = FilesPasted::Nothing,
                 .reopened = {kKesselAway, {2, "@Web9.xml", "blue", "$b/pumpe/pumpe.bmp"}},
                 .reopenedAgain = {{1, "@Web9~2.xml", "red", "@bg1.bmp"}, {2, "@Web9.xml", "blue", "@pumpe.bmp"}}},
        FilesRow{.label = "ANewPageDesignedWhileAnotherIconHoldsTheFileOfItsName",
                 .target = FilesTarget::Room,
                 .pasted = FilesPasted::Nothing,
                 .designsWeb9 = true,
                 .reopened = {{3, "@Halle.xml", "", ""}, {4, "@Web9~2.xml", "", ""}},
                 .reopenedAgain = {{3, "@Halle.xml", "", ""}, {4, "@Web9~2.xml", "", ""}}},
        FilesRow{.label = "ALeftoverOfAnOldNameBesideANetMovedWithItsFolder",
                 .target = FilesTarget::RoomMovedWithItsFolder,
                 .pasted = FilesPasted::Nothing,
                 .reopened = {{3, "@Halle.xml", "", "", "Halle"}, {0, "", "", ""}},
                 .reopenedAgain = {{3, "@Halle.xml", "", "", "Halle"}, {0, "", "", ""}}},
        FilesRow{.label = "ALeftoverOfAnOldNameBesideANetCopiedWithItsFolder",
                 .target = FilesTarget::RoomCopiedWithItsFolder,
                 .pasted = FilesPasted::Nothing,
                 .reopened = {{3, "@Halle.xml", "", "", "Halle"}, {0, "", "", ""}},
                 .reopenedAgain = {{3, "@Halle.xml", "", "", "Halle"}, {0, "", "", ""}}},
        FilesRow{.label = "APageKeptElsewhereBesideAHeldPageOfItsNameCopiedWithItsFolder",
                 .target = FilesTarget::KesselCopiedWithItsFolder,
                 .pasted = FilesPasted::Nothing,
                 .reopened = {kKesselAway, {3, "@Web9.xml", "", ""}},
                 .reopenedAgain = {{1, "@Web9~2.xml", "red", "@bg1.bmp"}, {3, "@Web9.xml", "", ""}}},
        FilesRow{.label = "ANewPageDesignedWhileAPastedIconKeepsNamingTheFileOfItsName",
                 .target = FilesTarget::RoomOfNoPage,
                 .pasted = FilesPasted::RoomWithoutItsPage,
                 .designsWeb9 = true,
                 .reopened = {{3, "@Web9.xml", "", ""}, {4, "@Web9~2.xml", "", ""}},
                 .reopenedAgain = {{3, "@Halle.xml", "", ""}, {4, "@Web9~2.xml", "", ""}}}),
    [](const testing::TestParamInfo<FilesRow>& info) { return std::string(info.param.label); });

// A page file an icon holds beside the net is given to no other icon's page
// by a save that moves it: room's Web9, renamed Halle, still holds
// room/Web9.xml while a new Web9's page is saved, and a save that fails (no
// file can be written as room/Halle.xml) leaves it Halle's page.
TEST_F(WebDesignTest, ASaveGivesNoIconThePageFileAnotherHolds)
{
    const std::string netFile = m_root + "/nets/room.nt2";
    const auto web9 = [](std::size_t leds) {
        auto web = std::make_unique<CWebIcon>(100, 100);
        web->SetName(LoggerText::FromAscii("Web9"));
        web->SetPageText(pagetests::LedPageFile(leds));
        return web;
    };
    {
        CNetDoc made(net->GetServices());
        made.AddObject(web9(3));
        ASSERT_TRUE(made.SaveNet(true, netFile));
    }
    const std::string held = m_root + "/nets/room/Web9.xml";
    const std::string page = WebDesignReadFile(held);
    ASSERT_NE(page, "");

    CNetDoc room(net->GetServices());
    std::string path = netFile;
    ASSERT_TRUE(room.OpenNet(false, true, path));
    dynamic_cast<CDravexIcon&>(*room.GetObjects().front()).SetName(LoggerText::FromAscii("Halle"));
    room.AddObject(web9(2));
    fs::create_directories(m_root + "/nets/room/Halle.xml");
    mainWindow.take();
    EXPECT_FALSE(room.SaveNet(true, netFile));
    EXPECT_FALSE(mainWindow.take().empty());
    EXPECT_EQ(WebDesignReadFile(held), page) << "Halle's page, written over";
    std::string reopened = netFile;
    CNetDoc again(net->GetServices());
    ASSERT_TRUE(again.OpenNet(false, true, reopened));
    ASSERT_EQ(again.GetObjectCount(), 1);
    EXPECT_EQ(dynamic_cast<CWebIcon&>(*again.GetObjects().front()).GetPageText(), page);
}

// The design window's Save of a page of two image controls copies their
// pictures beside it under their file names: two different pictures of one
// name are refused in one box saying what to do, and nothing is written;
// the same picture twice, by its path or as a copy of its bytes, is one file
// both controls name.
struct TwoPicturesRow {
    const char* label;
    Qt::GlobalColor second;  // the second control's picture, of the first's name
    bool samePath;           // the first control's picture itself
};

class DesignedPageOfTwoPictures : public WebDesignTest, public testing::WithParamInterface<TwoPicturesRow> {};

TEST_P(DesignedPageOfTwoPictures, IsSavedOnlyWhenItsPicturesAreOneFileEach)
{
    const TwoPicturesRow& row = GetParam();
    const std::string folder = m_root + "/pages/";
    fs::create_directories(folder);
    fs::create_directories(m_root + "/pictures/red");
    fs::create_directories(m_root + "/pictures/other");
    const std::string red = m_root + "/pictures/red/pump.bmp";
    fs::rename(Picture("pump.bmp", Qt::red), red);
    std::string second = red;
    if (!row.samePath) {
        second = m_root + "/pictures/other/pump.bmp";
        fs::rename(Picture("pump.bmp", row.second), second);
    }
    ASSERT_EQ(view->AddControl(kImagePalettePosition, nullptr), 0);
    ASSERT_EQ(view->AddControl(kImagePalettePosition, nullptr), 0);
    for (const auto& [index, picture] : {std::pair{0, red}, std::pair{1, second}}) {
        library.SetFilename(view->GetPageKey(), index, picture);
        library.SetOriginalFileLocation(view->GetPageKey(), index, picture);
    }
    settle();
    const bool different = WebDesignReadFile(red) != WebDesignReadFile(second);

    files.scriptAnswer({QString::fromStdString(folder + "Two.xml")});
    EXPECT_EQ(view->OnSave(true), !different);
    if (different) {
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
                  "Web File " + folder + "Two.xml Could Not be Saved\n\nThe picture " + red + " of the page " + folder +
                      "Two.xml and the picture " + second + " of the page " + folder +
                      "Two.xml are different pictures of one name: beside the page they would be one file, " + folder +
                      "pump.bmp. Choose a copy of one of them under another file name in the page, and save it again.");
        EXPECT_FALSE(fs::exists(folder + "Two.xml"));
        EXPECT_FALSE(fs::exists(folder + "pump.bmp"));
        return;
    }
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text.toStdString();
    EXPECT_EQ(WebDesignReadFile(folder + "pump.bmp"), WebDesignReadFile(red));
    for (int index = 0; index < 2; ++index) {
        std::vector<char> location(4096);
        library.GetOriginalFileLocation(view->GetPageKey(), index, location.data(), static_cast<int>(location.size()));
        EXPECT_EQ(std::string(location.data()), folder + "pump.bmp") << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DesignedPageOfTwoPictures,
    testing::Values(TwoPicturesRow{"DifferentPicturesOfOneName", Qt::blue, false},
                    TwoPicturesRow{"APictureAndACopyOfIt", Qt::red, false},
                    TwoPicturesRow{"OnePictureTwice", Qt::red, true}),
    [](const testing::TestParamInfo<TwoPicturesRow>& info) { return std::string(info.param.label); });

// A net whose Web9 keeps naming its page and red background beside the net,
// both away when it was opened: a new web icon's page designed on a blue
// picture of that background's name is refused by the design window's Save
// (which Exit's Yes asks too), which writes nothing; with the files back,
// Web9 shows its red background.
TEST_F(WebDesignTest, ADesignedPageNeverTakesTheNameOfABackgroundAnotherIconKeepsNaming)
{
    const std::string nets = m_root + "/nets/";
    fs::create_directories(nets + "red");
    fs::create_directories(nets + "blue");
    const std::string red = nets + "red/bg1.bmp";
    const std::string blue = nets + "blue/bg1.bmp";
    fs::rename(Picture("bg1.bmp", Qt::red), red);
    fs::rename(Picture("bg1.bmp", Qt::blue), blue);
    const std::string netFile = nets + "room.nt2";
    {
        CNetDoc made(net->GetServices());
        auto web = std::make_unique<CWebIcon>(100, 100);
        web->SetName(LoggerText::FromAscii("Web9"));
        web->SetPageText(pagetests::LedPageFile(1));
        web->SetPagePath(red);
        made.AddObject(std::move(web));
        ASSERT_TRUE(made.SaveNet(true, netFile));
    }
    const std::string redPicture = WebDesignReadFile(nets + "room/bg1.bmp");
    ASSERT_EQ(redPicture, WebDesignReadFile(red));
    fs::create_directories(nets + "away");
    for (const char* name : {"Web9.xml", "bg1.bmp"})
        fs::rename(nets + "room/" + name, nets + "away/" + name);

    CNetDoc opened(net->GetServices());
    std::string path = netFile;
    ASSERT_TRUE(opened.OpenNet(false, true, path));
    mainWindow.take();
    auto added = std::make_unique<CWebIcon>(300, 100);
    CWebIcon* pumpe = added.get();
    opened.AddObject(std::move(added));
    programNet = &opened;
    CWebIconDialog dialog(*pumpe);
    dialog.show();
    Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME)->setText(QStringLiteral("Pumpe"));
    Control<QPushButton>(dialog, CWebIconDialog::IDC_DESIGN)->click();
    settle();
    ASSERT_EQ(underEdit.Get(), pumpe);
    ASSERT_EQ(doc->pathName().toStdString(), nets + "room/Pumpe.xml");
    view->SetPageBackground(blue);
    const std::string refused = "The picture " + blue + " of the web icon Pumpe would be kept as " + nets +
                                "room/bg1.bmp, the background the web icon Web9 names though its page was not found "
                                "when the net was opened. Choose a copy of the picture under another file name in "
                                "the page, and save it again.";
    EXPECT_FALSE(view->OnSave(false));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
              "Web File " + nets + "room/Pumpe.xml Could Not be Saved\n\n" + refused);
    EXPECT_FALSE(fs::exists(nets + "room/bg1.bmp"));
    EXPECT_FALSE(fs::exists(nets + "room/Pumpe.xml"));
    programNet = nullptr;
    underEdit.Set(nullptr);

    for (const char* name : {"Web9.xml", "bg1.bmp"})
        fs::rename(nets + "away/" + name, nets + "room/" + name);
    CNetDoc again(net->GetServices());
    path = netFile;
    ASSERT_TRUE(again.OpenNet(false, true, path));
    ASSERT_EQ(again.GetObjectCount(), 1);
    const auto& web9 = dynamic_cast<const CWebIcon&>(*again.GetObjects().front());
    EXPECT_EQ(web9.GetPagePath(), nets + "room/bg1.bmp");
    EXPECT_EQ(WebDesignReadFile(web9.GetPagePath()), redPicture);
}

// A net saved with Web9, then Web9 deleted and the net saved: room/Web9.xml
// is left over, named by no record. A new web icon Web9's Design button
// offers room/Web9~2.xml, where the design window's Save writes the page
// and the net's save keeps it; the leftover stays as it was.
TEST_F(WebDesignTest, ANewPageIsNeverSavedOverALeftoverBesideTheNet)
{
    const std::string nets = m_root + "/nets/";
    fs::create_directories(nets);
    const std::string netFile = nets + "room.nt2";
    {
        CNetDoc made(net->GetServices());
        auto web = std::make_unique<CWebIcon>(100, 100);
        web->SetName(LoggerText::FromAscii("Web9"));
        web->SetPageText(pagetests::LedPageFile(3));
        made.AddObject(std::move(web));
        ASSERT_TRUE(made.SaveNet(true, netFile));
    }
    CNetDoc room(net->GetServices());
    std::string path = netFile;
    ASSERT_TRUE(room.OpenNet(false, true, path));
    room.RemoveObject(room.GetObjects().front().get());
    room.AddObject(std::make_unique<CGlobalIcon>(20, 20));
    ASSERT_TRUE(room.SaveNet(true, netFile));
    const std::string leftover = WebDesignReadFile(nets + "room/Web9.xml");
    ASSERT_NE(leftover, "");
    mainWindow.take();

    auto added = std::make_unique<CWebIcon>(300, 100);
    CWebIcon* web9 = added.get();
    room.AddObject(std::move(added));
    programNet = &room;
    CWebIconDialog dialog(*web9);
    dialog.show();
    Control<QLineEdit>(dialog, CWebIconDialog::IDC_PAGE_NAME)->setText(QStringLiteral("Web9"));
    Control<QPushButton>(dialog, CWebIconDialog::IDC_DESIGN)->click();
    settle();
    ASSERT_EQ(underEdit.Get(), web9);
    EXPECT_EQ(doc->pathName().toStdString(), nets + "room/Web9~2.xml") << "the file offered";
    EXPECT_EQ(view->AddControl(17, nullptr), 0);
    EXPECT_TRUE(view->OnSave(false));
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text.toStdString();
    EXPECT_EQ(web9->GetPageFileName(), nets + "room/Web9~2.xml");
    EXPECT_EQ(WebDesignReadFile(nets + "room/Web9.xml"), leftover);
    programNet = nullptr;
    underEdit.Set(nullptr);

    ASSERT_TRUE(room.SaveNet(true, netFile));
    EXPECT_EQ(web9->GetPageFileName(), nets + "room/Web9~2.xml");
    EXPECT_EQ(WebDesignReadFile(nets + "room/Web9.xml"), leftover);
}

}  // namespace
