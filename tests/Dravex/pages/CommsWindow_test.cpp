// The page views' hidden comms window against the logger peer over loopback
// TCP (and a pseudo-terminal), its 20 ms timer stepped on the manual clock:
// files of one and several blocks fetched into the net cache; a page of the
// net's web icon with a picture and a background, attached to the icon and
// the web design window and its pictures fetched after it; a file in
// error, timed out or unsafe failing alone, and refused queues; the stream
// request resent every 10 s, the link lost and modem mode; the probe list
// in parts registered with the real display library, current values into
// the probe data store, and a list request that times out.

#include "AllIconKinds.h"
#include "CommsWindow.h"
#include "ControlHandlingDoc.h"
#include "ControlHandlingFrm.h"
#include "FileBytes.h"
#include "PasswordDialogTestSupport.h"
#include "ScopedLocale.h"
#include "ScopedStartFolder.h"
#include "WebDoc.h"
#include "WebView.h"

#include "FileFunctions.h"
#include "FolderSettings.h"
#include "NetDoc.h"
#include "WebIcon.h"

#include "ControlLibrary.h"
#include "Cp1252.h"
#include "LoggerTextCases.h"
#include "PageFile.h"
#include "ProbeDataStore.h"

#include "loggersim/DefaultReplies.h"
#include "loggersim/WireBytes.h"

#include "plat/ui/DocTemplate.h"
#include "plat/ui/QtWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using loggersim::Reply;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

using testfiles::ReadFile;

Bytes Picture(std::size_t length, std::uint8_t seed)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A page with an image control for each picture and the background
// picture, with its checksum trailer.
std::string PageWithPictureList(const std::vector<std::string>& pictures, const std::string& background)
{
    std::vector<PageControl> controls;
    for (const std::string& picture : pictures) {
        PageControl image;
        image.style = "Image Control";
        image.type = CWebIcon::kImageControlType;
        image.x = 20 + 120 * static_cast<int>(controls.size());
        image.y = 30;
        image.width = 100;
        image.height = 80;
        image.settings = "<VALUES><Filename>" + picture + "</Filename></VALUES>";
        controls.push_back(image);
    }
    PageSetup setup;
    setup.width = 640;
    setup.height = 480;
    setup.backgroundImage = background;
    std::string text = WritePageText(controls, setup);
    AppendChecksum(text);
    return text;
}

std::string PageWithPictures(const std::string& picture, const std::string& background)
{
    return PageWithPictureList({picture}, background);
}

// Every text the status pane was given, in order.
class StatusRecorder final : public IStatusFrame {
public:
    std::vector<std::string> texts;
    void SetMessagePaneText(const QString&) override {}
    void SetStatusPaneText(const QString& text) override { texts.push_back(text.toStdString()); }
    void AnimateProgress(bool) override {}
    void SetProgressPos(int) override {}
    void SetProgressRange(int) override {}
    std::string Last() const { return texts.empty() ? std::string() : texts.back(); }
    int Count(const std::string& text) const { return static_cast<int>(std::count(texts.begin(), texts.end(), text)); }
};

class CommsWindowTest : public logintest::PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("comms-window");
        ASSERT_TRUE(m_Folders->Made());
        folders.Load(m_Folders->Start());
        SetStatusFrame(&statuses);
        ASSERT_EQ(library.Load(), 0);
        store.SetLibrary(&library);
        store.Start();
    }
    void TearDown() override
    {
        comms.reset();
        // The frames are the window system's: the views (and their comms
        // windows, whose timers run on this test's clock) go with them.
        if (webView)
            delete webView->parentFrame();
        tmpl.reset();
        net.reset();
        library.RemoveAllProbePoints();
        library.DetachAllWindows();
        store.ForgetLibrary(&library);
        SetStatusFrame(&statusFrame);
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    PageServices Services()
    {
        PageServices services;
        services.session = &session;
        services.folders = &folders;
        services.webIconUnderEdit = [this] { return underEdit.Get(); };
        services.setWebIconUnderEdit = [this](CDravexIcon* icon) { underEdit.Set(dynamic_cast<CWebIcon*>(icon)); };
        services.probeStore = [this] { return &store; };
        services.webTransferBusy = [this] { return transferBusy; };
        services.setWebTransferBusy = [this](bool busy) { transferBusy = busy; };
        services.attachDownloadedPage = [this](const std::string& path) {
            attached.push_back(path);
            return net ? net->AttachDownloadedPage(path) : 0;
        };
        services.markNetModified = [this] { ++netModified; };
        return services;
    }

    // A comms window of its own, as a view makes it.
    void MakeWindow()
    {
        comms = std::make_unique<CCommsWindow>(Services(), [this] { return withLibrary ? &library : nullptr; });
        plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0);
        QCoreApplication::processEvents();
    }

    // The program net with a web icon "Boiler" and the web design window
    // whose view owns the comms window.
    CWebIcon& MakeNetAndWebView()
    {
        NetServices netServices;
        netServices.kinds = &AllIconKinds();
        netServices.webPageDesign = [this]() -> IWebPageDesign* { return webView; };
        net = std::make_unique<CNetDoc>(netServices);
        auto owned = std::make_unique<CWebIcon>(100, 100);
        CWebIcon& icon = *owned;
        icon.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
        net->AddObject(std::move(owned));
        tmpl = std::make_unique<plat::ui::DocTemplate>(
            276, QStringLiteral("\nDravWeb\nDravWeb Document"),
            [this] {
                auto doc = std::make_unique<CWebDoc>(Services());
                doc->SetControlLibrary(&library);
                return doc;
            },
            [] { return new CControlHandlingFrm(CControlLibrary::kLibraryFile); }, [] { return new CWebView; });
        webDoc = static_cast<CWebDoc*>(tmpl->openDocumentFile(QString(), nullptr, false));
        webView = static_cast<CWebView*>(webDoc->firstView());
        QCoreApplication::processEvents();
        return icon;
    }

    // One step of the window's timer.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(CCommsWindow::kTickMs);
            QCoreApplication::processEvents();
        }
    }
    bool WaitForStatus(const std::string& text)
    {
        return PumpUntil([&] { return statuses.Last() == text; });
    }
    // Ticks until the downloads end one way or the other, each once every
    // answer on its way has come (peertest::StepUntil).
    bool DownloadToEnd(CCommsWindow& window)
    {
        return peertest::StepUntil(
            peer, clock,
            [&] {
                const std::string last = statuses.Last();
                return window.GetQueue().empty() && !window.IsDownloading() &&
                       (last == "Download Complete" || last == "Download Timeout" || last == "Download Error");
            },
            CCommsWindow::kTickMs, 201);
    }

    // Requests of code, each once (retransmissions share its sequence number).
    std::size_t Distinct(std::uint16_t code) const
    {
        std::vector<std::uint16_t> sequences;
        for (const auto& r : peer.Requests())
            if (r.code == code && std::find(sequences.begin(), sequences.end(), r.sequence) == sequences.end())
                sequences.push_back(r.sequence);
        return sequences.size();
    }
    std::vector<loggersim::ReceivedRequest> FirstAttempts(std::uint16_t code) const
    {
        std::vector<loggersim::ReceivedRequest> found;
        for (const auto& r : peer.Requests())
            if (r.code == code && r.attempt == 1)
                found.push_back(r);
        return found;
    }
    // Path and offset of each block asked for.
    std::vector<std::pair<std::string, std::uint32_t>> BlocksAsked() const
    {
        std::vector<std::pair<std::string, std::uint32_t>> blocks;
        for (const auto& r : FirstAttempts(TSM_FULLPATHFILEGET)) {
            const loggersim::WireReader in(r.payload, true);
            blocks.emplace_back(in.Text(4, in.size()), in.U32(0));
        }
        return blocks;
    }
    static std::uint16_t RetryTime()
    {
        std::uint16_t ms = 0;
        CxGetRetryTime(&ms);
        return ms;
    }
    void LoggerFile(const std::string& path, const Bytes& data, std::size_t blockLength = 1000)
    {
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.files[path] = data;
            m.fileBlockLength = blockLength;
        });
    }
    void LoggerProbes(int count, std::size_t partSize)
    {
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.probes.clear();
            for (int i = 0; i < count; ++i)
                m.probes.push_back({static_cast<std::uint16_t>(100 + i), "Probe " + std::to_string(i), "degC", 1, 2,
                                    1'700'000'000u, static_cast<std::uint32_t>(1000 + i)});
            m.probePartSize = partSize;
            m.probeStreamId = 77;
        });
    }
    std::string Cache() const { return GetNetCachePath(); }

    std::unique_ptr<ScopedStartFolder> m_Folders;
    CFolderSettings folders;
    StatusRecorder statuses;
    CControlLibrary library;
    CProbeDataStore store;
    CWebIconUnderEdit underEdit;
    bool transferBusy = true;
    bool withLibrary = true;
    int netModified = 0;
    std::vector<std::string> attached;
    std::unique_ptr<CCommsWindow> comms;
    std::unique_ptr<CNetDoc> net;
    std::unique_ptr<plat::ui::DocTemplate> tmpl;
    CWebDoc* webDoc = nullptr;
    CWebView* webView = nullptr;
};

// A file of one block, over TCP and over a serial line: written whole, attached
// once, and with nothing more queued the downloads end with the web cache
// filled and the link's retry time back where it was.
TEST_F(CommsWindowTest, AFileOfOneBlockIsFetchedOverEitherLink)
{
    for (const bool overPty : {false, true}) {
        SCOPED_TRACE(overPty ? "pty" : "tcp");
        if (overPty) {
            ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
        } else {
            ASSERT_NO_FATAL_FAILURE(Connect());
        }
        statuses.texts.clear();
        attached.clear();
        netModified = 0;
        transferBusy = true;
        const Bytes data = Picture(300, 5);
        LoggerFile("/custom/notes.txt", data);
        MakeWindow();
        ASSERT_TRUE(comms->PostQueueFile("/custom/notes.txt"));
        ASSERT_TRUE(DownloadToEnd(*comms));

        EXPECT_EQ(ReadFile(Cache() + "notes.txt"), data);
        EXPECT_EQ(attached, std::vector<std::string>{"/custom/notes.txt"});
        EXPECT_EQ(statuses.texts, (std::vector<std::string>{"Downloading notes.txt", "Download Complete"}));
        EXPECT_FALSE(transferBusy);
        EXPECT_EQ(netModified, 1);
        EXPECT_EQ(ReadFile(folders.GetWebCachePath() + "notes.txt"), data);
        EXPECT_EQ(RetryTime(), 2000);
        comms.reset();
        peer.ClearRequests();
    }
}

// A message time-out changed while the window is open (Dravex Settings' OK
// gives it to the session) holds for its next download: four times it while
// the file travels, and it as set afterwards.
TEST_F(CommsWindowTest, ADownloadTakesTheSessionsTimeAsItIsNow)
{
    struct Case {
        std::uint32_t messageTimeoutMs;
        std::uint16_t whileTheFileTravels;
    };
    const Case cases[] = {{16000, 64000}, {60000, 65535}, {1000, 4000}};
    ASSERT_NO_FATAL_FAILURE(Connect());
    MakeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messageTimeoutMs);
        session.SetRetryTime(c.messageTimeoutMs);
        statuses.texts.clear();
        transferBusy = true;
        LoggerFile("/custom/notes.txt", Picture(300, 5));
        std::vector<std::uint16_t> during;
        peer.SetRequestObserver([&](const loggersim::ReceivedRequest& r) {
            if (r.code == TSM_FULLPATHFILEGET)
                during.push_back(RetryTime());
        });
        ASSERT_TRUE(comms->PostQueueFile("/custom/notes.txt"));
        ASSERT_TRUE(DownloadToEnd(*comms));
        peer.SetRequestObserver({});
        ASSERT_FALSE(during.empty());
        EXPECT_EQ(during, std::vector<std::uint16_t>(during.size(), c.whileTheFileTravels));
        EXPECT_EQ(RetryTime(), c.messageTimeoutMs);
    }
}

TEST_F(CommsWindowTest, AFileOfSeveralBlocksIsAskedForByNextOffset)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const Bytes data = Picture(3500, 9);
    LoggerFile("/custom/big.bin", data);
    MakeWindow();
    comms->PostQueueFile("/custom/big.bin");
    ASSERT_TRUE(DownloadToEnd(*comms));

    EXPECT_EQ(BlocksAsked(), (std::vector<std::pair<std::string, std::uint32_t>>{
                                 {"/custom/big.bin", 0}, {"/custom/big.bin", 1000}, {"/custom/big.bin", 2000},
                                 {"/custom/big.bin", 3000}}));
    EXPECT_EQ(ReadFile(Cache() + "big.bin"), data);
    EXPECT_EQ(comms->GetDownloadedBytes(), 3500u);
    EXPECT_EQ(statuses.Last(), "Download Complete");
}

// A logger path goes to the window whole: the logger is asked for the file
// it names, never for a cut of it; one longer than the request carries is
// told at once, nothing is kept for it, and the files queued after it come.
TEST_F(CommsWindowTest, ALongPathIsAskedForWholeAndOnePastTheRequestIsToldAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (const std::size_t length : {std::size_t{300}, std::size_t{CX_FULL_PATH_MAX}}) {
        SCOPED_TRACE(length);
        const std::string path = "/custom/" + std::string(length - 14, 'd') + "/x.gif";
        ASSERT_EQ(path.size(), length);
        const Bytes data = Picture(1200, 7);
        LoggerFile(path, data);
        peer.ClearRequests();
        statuses.texts.clear();
        transferBusy = true;
        MakeWindow();
        ASSERT_TRUE(comms->PostQueueFile(path));
        ASSERT_TRUE(DownloadToEnd(*comms));
        EXPECT_EQ(BlocksAsked(), (std::vector<std::pair<std::string, std::uint32_t>>{{path, 0}, {path, 1000}}));
        EXPECT_EQ(ReadFile(Cache() + "x.gif"), data);
        EXPECT_EQ(statuses.Last(), "Download Complete");
        comms.reset();
    }

    const Bytes after = Picture(10, 2);
    LoggerFile("/custom/after.gif", after);
    for (const std::size_t length : {std::size_t{CX_FULL_PATH_MAX} + 1, std::size_t{20000}}) {
        SCOPED_TRACE(length);
        const std::string path = "/custom/" + std::string(length - 14, 'd') + "/y.gif";
        peer.ClearRequests();
        statuses.texts.clear();
        transferBusy = true;
        fs::remove_all(Cache());
        MakeWindow();
        ASSERT_TRUE(comms->PostQueueFile(path));
        ASSERT_TRUE(comms->PostQueueFile("/custom/after.gif"));
        ASSERT_TRUE(DownloadToEnd(*comms));
        // The run ends told as failed: one of its files did not come.
        EXPECT_EQ(statuses.texts, (std::vector<std::string>{"Downloading y.gif", "Download Error",
                                                            "Downloading after.gif", "Download Error"}));
        EXPECT_EQ(BlocksAsked(), (std::vector<std::pair<std::string, std::uint32_t>>{{"/custom/after.gif", 0}}));
        EXPECT_FALSE(fs::exists(Cache() + "y.gif")) << "nothing kept for it";
        EXPECT_EQ(ReadFile(Cache() + "after.gif"), after);
        EXPECT_FALSE(transferBusy);
        EXPECT_EQ(RetryTime(), 2000);
        comms.reset();
    }
}

// The page of a web icon: shown in the web design window for its icon, its
// picture and background fetched after it and pointed at their copies in the
// net cache; one "Download Complete", after the last.
TEST_F(CommsWindowTest, APageIsAttachedToItsWebIconAndItsPicturesFetchedAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    CWebIcon& icon = MakeNetAndWebView();
    icon.SetPagePath("back.jpg");
    const std::string page = PageWithPictures("logo.gif", "back.jpg");
    LoggerFile("/custom/Boiler.xml", Bytes(page.begin(), page.end()));
    LoggerFile("/custom/logo.gif", Picture(250, 1));
    LoggerFile("/custom/back.jpg", Picture(2048, 2));

    ASSERT_TRUE(webView->RequestCustomFile("Boiler.xml"));
    CCommsWindow* window = webView->GetCommsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(DownloadToEnd(*window));

    std::vector<std::string> firstBlocks;
    for (const auto& [path, offset] : BlocksAsked())
        if (offset == 0)
            firstBlocks.push_back(path);
    EXPECT_EQ(firstBlocks, (std::vector<std::string>{"/custom/Boiler.xml", "/custom/logo.gif", "/custom/back.jpg"}));
    EXPECT_EQ(statuses.Count("Download Complete"), 1);
    EXPECT_EQ(statuses.Last(), "Download Complete");
    EXPECT_EQ(FilesIn(folders.GetWebCachePath()), (std::vector<std::string>{"Boiler.xml", "back.jpg", "logo.gif"}));
    EXPECT_EQ(ReadFile(Cache() + "back.jpg"), Picture(2048, 2));

    EXPECT_EQ(underEdit.Get(), &icon);
    EXPECT_EQ(icon.GetPageFileName(), Cache() + "Boiler.xml");
    EXPECT_EQ(icon.IsPageOpen(), 0);
    std::string path;
    std::string shortName;
    ASSERT_EQ(icon.GetImageCount(), 1);
    icon.GetImage(0, path, shortName);
    EXPECT_EQ(path, Cache() + "logo.gif");
    EXPECT_EQ(shortName, "logo.gif");
    EXPECT_EQ(icon.GetPagePath(), Cache() + "back.jpg");
    EXPECT_EQ(webDoc->GetBackgroundImagePath(), Cache() + "back.jpg");
    char location[4096] = {};  // as much as the program reads
    library.GetOriginalFileLocation(webView->GetPageKey(), icon.GetImageControlIndex(0), location, sizeof location);
    EXPECT_EQ(std::string(location), Cache() + "logo.gif");
    std::string text = icon.GetPageText();
    EXPECT_EQ(VerifyChecksum(text), 0);
    EXPECT_EQ(text.find("back.jpg") != std::string::npos, true);
    EXPECT_FALSE(transferBusy);
}

// A page's pictures are asked for by the whole names the logger keeps
// them under, however many bytes their characters take in UTF-8: each
// comes, the next after it, and the icon's pictures are the files fetched.
TEST_F(CommsWindowTest, APagesPicturesAreAskedForByTheirWholeNames)
{
    struct Row {
        const char* label;
        std::string utf8;   // as the page names it
        std::string bytes;  // as the logger keeps it
    };
    const Row rows[] = {
        {"ThirtyOneCharacters", "K\xC3\xBChlraum Nord \xC3\x9C" "bersicht S\xC3\xBC" "d.png",
         "K\xFChlraum Nord \xDC" "bersicht S\xFC" "d.png"},
        {"FortyCharacters", "\xC3\x9C" "bersicht der K\xC3\xBChlr\xC3\xA4ume im Nordfl\xC3\xBCgel.png",
         "\xDC" "bersicht der K\xFChlr\xE4ume im Nordfl\xFCgel.png"},
        {"Ascii", "logo.gif", "logo.gif"},
    };
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        peer.ClearRequests();
        statuses.texts.clear();
        fs::remove_all(Cache());
        transferBusy = true;
        CWebIcon& icon = MakeNetAndWebView();
        const std::string page = PageWithPictureList({row.utf8, "next.gif"}, "");
        LoggerFile("/custom/Boiler.xml", Bytes(page.begin(), page.end()));
        LoggerFile("/custom/" + row.bytes, Picture(700, 4));
        LoggerFile("/custom/next.gif", Picture(90, 6));

        ASSERT_TRUE(webView->RequestCustomFile("Boiler.xml"));
        ASSERT_TRUE(DownloadToEnd(*webView->GetCommsWindow()));
        std::vector<std::string> firstBlocks;
        for (const auto& [path, offset] : BlocksAsked())
            if (offset == 0)
                firstBlocks.push_back(path);
        EXPECT_EQ(firstBlocks, (std::vector<std::string>{"/custom/Boiler.xml", "/custom/" + row.bytes,
                                                         "/custom/next.gif"}));
        EXPECT_EQ(statuses.Last(), "Download Complete");
        EXPECT_EQ(statuses.Count("Download Error"), 0);
        EXPECT_EQ(ReadFile(Cache() + row.utf8), Picture(700, 4));
        EXPECT_EQ(ReadFile(Cache() + "next.gif"), Picture(90, 6));
        ASSERT_EQ(icon.GetImageCount(), 2);
        std::string path;
        std::string shortName;
        icon.GetImage(0, path, shortName);
        EXPECT_EQ(path, Cache() + row.utf8);
        icon.GetImage(1, path, shortName);
        EXPECT_EQ(path, Cache() + "next.gif");
        if (webView)
            delete webView->parentFrame();
        webView = nullptr;
        tmpl.reset();
        net.reset();
    }
}

TEST_F(CommsWindowTest, APageNamedAfterNoIconIsLeftAlone)
{
    CWebIcon& icon = MakeNetAndWebView();
    EXPECT_EQ(net->AttachDownloadedPage("/custom/Pumps.xml"), 0);
    EXPECT_EQ(net->AttachDownloadedPage("/custom/"), 0);
    EXPECT_EQ(underEdit.Get(), nullptr);
    EXPECT_TRUE(icon.GetPageFileName().empty() || icon.GetPageFileName() == "Boiler.xml");
    EXPECT_EQ(webView->GetCommsWindow(), nullptr);
}

// A page fetched is its icon's when the logger would keep the two names as
// one file: the letters of the logger's code page in either case, ASCII's
// whatever the locale (under a Turkish one too), and nothing else.
TEST_F(CommsWindowTest, APageFetchedGoesToTheIconTheLoggerKeepsItFor)
{
    struct Row {
        const char* label;
        const char* icon;     // the icon's name, the logger's bytes
        std::string fetched;  // the page's name, as fetched (UTF-8)
        bool attached;
    };
    const Row rows[] = {
        {"CodePageCase", "K\xFC" "che", "K\xC3\x9C" "CHE.xml", true},
        {"CodePageCaseOfAnAccent", "\xC9t\xE9", "\xC3\xA9T\xC3\x89.XML", true},
        {"AsciiI", "pi", "PI.xml", true},
        {"AnotherLetter", "K\xFC" "che", "Kuche.xml", false},
    };
    ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (webView)
            delete webView->parentFrame();
        webView = nullptr;
        tmpl.reset();
        underEdit.Set(nullptr);
        CWebIcon& icon = MakeNetAndWebView();
        icon.SetName(LoggerText::FromLoggersOwnBytes(row.icon));
        const std::string page = PageWithPictureList({}, "");
        fs::create_directories(Cache());
        std::ofstream(Cache() + row.fetched, std::ios::binary) << page;
        EXPECT_EQ(net->AttachDownloadedPage("/custom/" + row.fetched), 0);
        if (row.attached) {
            EXPECT_EQ(underEdit.Get(), &icon);
            EXPECT_EQ(icon.GetPageFileName(), Cache() + row.fetched);
            EXPECT_FALSE(icon.GetPageText().empty());
        } else {
            EXPECT_EQ(underEdit.Get(), nullptr);
            EXPECT_TRUE(icon.GetPageText().empty());
        }
    }
}

// More image controls than an icon holds: twenty are listed, the rest told
// by name; a control without a picture as "Image not specified".
TEST_F(CommsWindowTest, ImagesPastTheTwentiethAreToldAndNotListed)
{
    CWebIcon& icon = MakeNetAndWebView();
    const std::intptr_t page = webView->GetPageKey();
    const std::string longFolder = "/pictures/" + std::string(120, 'p') + "/";
    for (int i = 0; i < 22; ++i) {
        int index = -1;
        ASSERT_EQ(library.AddControlToWindow(page, CWebIcon::kImageControlType, 10 * i, 10, &index), 0);
        if (i < 21)
            library.SetOriginalFileLocation(page, index, longFolder + "pic" + std::to_string(i) + ".gif");
    }
    mainWindow.take();
    icon.CollectImages(&library, page);

    EXPECT_EQ(icon.GetImageCount(), 20);
    EXPECT_EQ(icon.GetImageControlIndex(19), 19);
    EXPECT_EQ(mainWindow.noticeTexts(), (std::vector<std::string>{"Could not use image name " + longFolder + "pic20.gif",
                                                              "Image not specified"}));
}

// A page's picture named in the page (UTF-8) is asked of the logger by the
// name it keeps, in its code page, and written under the page's name. One
// the logger cannot hold is asked for under no other name and fails alone,
// before anything is written for it: the files queued after it come, and
// the run ends telling the failure.
TEST_F(CommsWindowTest, APictureIsAskedForByTheNameTheLoggerKeeps)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (const auto& c : loggertext::kKeptTexts) {
        if (c.utf8.find('/') != std::string_view::npos)
            continue;
        SCOPED_TRACE(c.name);
        peer.ClearRequests();
        transferBusy = true;
        const Bytes data = Picture(1500, 3);
        LoggerFile("/custom/" + std::string(c.bytes) + ".gif", data);
        MakeWindow();
        const std::string local = std::string(c.utf8) + ".gif";
        ASSERT_TRUE(comms->PostQueueFile("/custom/" + local));
        ASSERT_TRUE(DownloadToEnd(*comms));
        EXPECT_EQ(ReadFile(Cache() + local), data);
        const std::string asked = "/custom/" + std::string(c.bytes) + ".gif";
        EXPECT_EQ(BlocksAsked(), (std::vector<std::pair<std::string, std::uint32_t>>{{asked, 0}, {asked, 1000}}));
        comms.reset();
    }
    const Bytes before = Picture(10, 1);
    const Bytes after = Picture(1200, 5);
    LoggerFile("/custom/before.gif", before);
    LoggerFile("/custom/after.gif", after);
    for (const auto& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        const std::string refused = std::string(c.utf8) + ".gif";
        peer.ClearRequests();
        statuses.texts.clear();
        netModified = 0;
        fs::remove_all(Cache());
        transferBusy = true;
        MakeWindow();
        ASSERT_TRUE(comms->PostQueueFile("/custom/before.gif"));
        ASSERT_TRUE(comms->PostQueueFile("/custom/" + refused));
        ASSERT_TRUE(comms->PostQueueFile("/custom/after.gif"));
        ASSERT_TRUE(DownloadToEnd(*comms));
        EXPECT_EQ(statuses.texts, (std::vector<std::string>{"Downloading before.gif", "Downloading " + refused,
                                                            "Download Error", "Downloading after.gif",
                                                            "Download Error"}));
        EXPECT_EQ(BlocksAsked(), (std::vector<std::pair<std::string, std::uint32_t>>{
                                     {"/custom/before.gif", 0}, {"/custom/after.gif", 0}, {"/custom/after.gif", 1000}}));
        EXPECT_FALSE(fs::exists(Cache() + refused)) << "nothing written for it";
        EXPECT_EQ(ReadFile(Cache() + "before.gif"), before);
        EXPECT_EQ(ReadFile(Cache() + "after.gif"), after);
        EXPECT_FALSE(transferBusy);
        EXPECT_EQ(RetryTime(), 2000);
        EXPECT_EQ(netModified, 1) << "the files that came are the net's";
        comms.reset();

        // The last of the queue, or alone: the run ends with it.
        statuses.texts.clear();
        transferBusy = true;
        MakeWindow();
        ASSERT_TRUE(comms->PostQueueFile("/custom/" + refused));
        ASSERT_TRUE(DownloadToEnd(*comms));
        EXPECT_EQ(statuses.texts, (std::vector<std::string>{"Downloading " + refused, "Download Error"}));
        EXPECT_FALSE(fs::exists(Cache() + refused));
        EXPECT_FALSE(transferBusy);
        comms.reset();
    }
}

// Each file is asked for on its own: one the logger answers with an error,
// cuts short or never sends fails alone, nothing of it kept, and the files
// queued after it still come; the run ends telling the failure.
struct LoneFailure {
    const char* label;
    // b.gif's answer, given the logger's own.
    std::function<Reply(const loggersim::ReceivedRequest&, loggersim::ReplyContext&, const loggersim::ReplyHandler&)>
        answer;
    std::string told;  // the status of the failed file

    friend std::ostream& operator<<(std::ostream& os, const LoneFailure& c) { return os << c.label; }
};

class CommsWindowLoneFailure : public CommsWindowTest, public testing::WithParamInterface<LoneFailure> {};

TEST_P(CommsWindowLoneFailure, FailsThatFileAloneAndTheNextStillCome)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    LoggerFile("/custom/a.gif", Picture(2500, 1));
    LoggerFile("/custom/b.gif", Picture(1200, 2));
    LoggerFile("/custom/c.gif", Picture(300, 3));
    const loggersim::ReplyHandler standard = loggersim::DefaultReplyTable().at(TSM_FULLPATHFILEGET);
    const auto answer = GetParam().answer;
    peer.SetHandler(TSM_FULLPATHFILEGET,
                    [standard, answer](const loggersim::ReceivedRequest& request, loggersim::ReplyContext& context) {
                        const loggersim::WireReader in = context.Read(request);
                        if (in.Text(4, in.size()) == "/custom/b.gif")
                            return answer(request, context, standard);
                        return standard(request, context);
                    });
    MakeWindow();
    for (const char* name : {"a.gif", "b.gif", "c.gif"})
        ASSERT_TRUE(comms->PostQueueFile(std::string("/custom/") + name));
    // A time-out comes after the link's own tries, at four times its retry time.
    ASSERT_TRUE(peertest::StepUntil(
        peer, clock,
        [&] { return comms->GetQueue().empty() && !comms->IsDownloading() && !transferBusy; }, 100, 3000));

    std::vector<std::string> firstBlocks;
    for (const auto& [path, offset] : BlocksAsked())
        if (offset == 0)
            firstBlocks.push_back(path);
    EXPECT_EQ(firstBlocks, (std::vector<std::string>{"/custom/a.gif", "/custom/b.gif", "/custom/c.gif"}));
    // Waiting out a time-out, the window tells that the link tries again.
    std::vector<std::string> told = statuses.texts;
    std::erase(told, "Retrying Download");
    EXPECT_EQ(told, (std::vector<std::string>{"Downloading a.gif", "Downloading b.gif", GetParam().told,
                                              "Downloading c.gif", "Download Error"}));
    EXPECT_EQ(ReadFile(Cache() + "a.gif"), Picture(2500, 1));
    EXPECT_FALSE(fs::exists(Cache() + "b.gif")) << "nothing of it kept";
    EXPECT_EQ(ReadFile(Cache() + "c.gif"), Picture(300, 3));
    EXPECT_EQ(attached, (std::vector<std::string>{"/custom/a.gif", "/custom/c.gif"}));
    EXPECT_EQ(RetryTime(), 2000);
    EXPECT_EQ(netModified, 1) << "the files that came are the net's";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CommsWindowLoneFailure,
    testing::Values(
        LoneFailure{"AnErrorReply",
                    [](const loggersim::ReceivedRequest&, loggersim::ReplyContext&, const loggersim::ReplyHandler&) {
                        return Reply::Error(0x0105, "No such file");
                    },
                    "Download Error"},
        // The second block in error: the first is already in the cache.
        LoneFailure{"AnErrorAfterItsFirstBlock",
                    [](const loggersim::ReceivedRequest& request, loggersim::ReplyContext& context,
                       const loggersim::ReplyHandler& standard) {
                        if (context.Read(request).U32(0) == 0)
                            return standard(request, context);
                        return Reply::Error(0x0105, "Read error");
                    },
                    "Download Error"},
        LoneFailure{"ATimeOut",
                    [](const loggersim::ReceivedRequest&, loggersim::ReplyContext&, const loggersim::ReplyHandler&) {
                        return Reply::Silent();
                    },
                    "Download Timeout"}),
    [](const testing::TestParamInfo<LoneFailure>& info) { return std::string(info.param.label); });

// Names that leave nothing safe to write, and a cache file that cannot be
// made: that file fails alone, asked of no one, and the next still comes.
TEST_F(CommsWindowTest, AFileThatCannotBeWrittenFailsAlone)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    fs::create_directories(Cache() + "taken.gif");  // a folder where the file would go
    LoggerFile("/custom/taken.gif", Picture(10, 1));
    LoggerFile("/custom/next.gif", Picture(20, 2));
    for (const std::string& path : {std::string("/custom/.."), std::string("/custom/taken.gif")}) {
        SCOPED_TRACE(path);
        statuses.texts.clear();
        peer.ClearRequests();
        transferBusy = true;
        MakeWindow();
        comms->PostQueueFile(path);
        comms->PostQueueFile("/custom/next.gif");
        ASSERT_TRUE(DownloadToEnd(*comms));
        EXPECT_EQ(statuses.texts, (std::vector<std::string>{"Downloading " + path.substr(path.rfind('/') + 1),
                                                            "Download Error", "Downloading next.gif",
                                                            "Download Error"}));
        EXPECT_EQ(BlocksAsked(), (std::vector<std::pair<std::string, std::uint32_t>>{{"/custom/next.gif", 0}}));
        EXPECT_EQ(ReadFile(Cache() + "next.gif"), Picture(20, 2));
        EXPECT_TRUE(fs::is_directory(Cache() + "taken.gif"));
        EXPECT_EQ(RetryTime(), 2000);
        comms.reset();
    }
}

TEST_F(CommsWindowTest, AFileQueuedOutsideATransferIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    transferBusy = false;
    MakeWindow();
    ASSERT_TRUE(comms->PostQueueFile("/custom/page.xml"));
    QCoreApplication::processEvents();

    EXPECT_EQ(statuses.texts, (std::vector<std::string>{"Download Timeout", "Comm Down"}));
    EXPECT_TRUE(comms->GetQueue().empty());
    EXPECT_EQ(comms->OnQueueFile(nullptr), 1);
    Tick(3);
    EXPECT_TRUE(BlocksAsked().empty());
}

// Never acknowledged, the stream request goes again every 500 ticks; the
// library's own time-out of each is told and changes nothing of that.
TEST_F(CommsWindowTest, AnUnacknowledgedStreamRequestIsSentEveryTenSeconds)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    peer.SetReply(TSM_RTSTREAMREQ, Reply::Silent());
    MakeWindow();
    plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_STREAM_REQUEST, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(comms->GetStreamState(), CCommsWindow::kStreamRequestDue);

    // Sent on ticks 1, 502, 1003 and 1504: 0, 10, 20 and 30 s on.
    int ticked = 0;
    std::size_t sent = 0;
    for (const int sendTick : {1, 502, 1003, 1504}) {
        Tick(sendTick - 1 - ticked);
        ASSERT_TRUE(peertest::Quiet(peer));
        EXPECT_EQ(Distinct(TSM_RTSTREAMREQ), sent) << "before tick " << sendTick;
        Tick();
        ticked = sendTick;
        ASSERT_TRUE(peertest::Quiet(peer));
        EXPECT_EQ(Distinct(TSM_RTSTREAMREQ), ++sent) << "tick " << sendTick;
        EXPECT_EQ(comms->GetStreamState(), CCommsWindow::kStreamAwaitingAck);
    }
    for (const auto& request : FirstAttempts(TSM_RTSTREAMREQ))
        EXPECT_EQ(loggersim::WireReader(request.payload, true).U16(0), 1);
    // The link times the silent request out on its own thread as the clock
    // runs on, before the next request is due.
    EXPECT_TRUE(peertest::StepUntil(peer, clock, [&] { return statuses.Count("Timeout") >= 1; },
                                    CCommsWindow::kTickMs, 400));
}

// Acknowledged, the stream runs; the link lost, it is 5 on the next tick and
// 0 on the one after while the link stays down. In modem mode it stays.
TEST_F(CommsWindowTest, TheStreamStateFollowsTheLink)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    MakeWindow();
    const auto streaming = [&] {
        comms->OnStreamRequest();
        Tick();
        return PumpUntil([&] { return comms->GetStreamState() == CCommsWindow::kStreamRunning; });
    };
    ASSERT_TRUE(streaming());
    EXPECT_TRUE(peer.Model().streaming);

    ASSERT_EQ(CxSetModemMode(comms->GetSafeHwnd(), 1), TS_COMM_OK);
    ASSERT_TRUE(CxGetCommsStatus() & TS_LINK_MODEM_MODE);
    Tick(300);
    EXPECT_EQ(comms->GetStreamState(), CCommsWindow::kStreamRunning);
    ASSERT_EQ(CxSetModemMode(comms->GetSafeHwnd(), 0), TS_COMM_OK);

    peer.RefuseConnections(std::chrono::seconds(60));
    peer.CutConnection();
    // The link's status follows the cut on its own tick: the first tick of
    // the window that sees it down finds the stream lost.
    EXPECT_TRUE(peertest::StepUntil(peer, clock,
                                    [&] { return comms->GetStreamState() != CCommsWindow::kStreamRunning; },
                                    CCommsWindow::kTickMs, 2000));
    EXPECT_EQ(comms->GetStreamState(), CCommsWindow::kStreamLinkLost);
    ASSERT_NE(CxGetCommsStatus(), TS_LINK_NET_CONNECTED);
    Tick();
    EXPECT_EQ(comms->GetStreamState(), CCommsWindow::kStreamIdle);
}

// A list of 30 in two replies: 30 probe points in TSControls, 30 channels in
// list order, the store's blocks made for 30; then the current values, one
// more record than channels, the extra one a zero entry.
TEST_F(CommsWindowTest, TheProbeListAndTheCurrentValuesReachTheLibraryAndTheStore)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    LoggerProbes(30, 20);
    MakeWindow();
    std::vector<std::uint32_t> told;
    plat::ui::QtWindow target([&](plat::Message& m) { told.push_back(m.message); });
    plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_START_STREAM, 0, static_cast<plat::LPARAM>(target.handle()));
    ASSERT_TRUE(PumpUntil([&] { return !told.empty(); }));

    EXPECT_EQ(told, std::vector<std::uint32_t>{WM_TRACK_STREAM_READY});
    EXPECT_EQ(FirstAttempts(TSM_RTTID).size(), 2u);
    EXPECT_EQ(library.GetProbePointCount(), 30);
    ASSERT_EQ(comms->GetChannels().size(), 30u);
    for (int i = 0; i < 30; ++i) {
        const CProbePointInfo& channel = comms->GetChannels()[static_cast<std::size_t>(i)];
        EXPECT_EQ(channel.m_Number, 100u + i);
        EXPECT_EQ(channel.m_Name.Bytes(), "Probe " + std::to_string(i));
        EXPECT_EQ(channel.m_Units.Bytes(), "degC");
        EXPECT_EQ(channel.m_DataType, 2);
    }
    std::string name;
    int dataType = -1;
    library.GetProbePointInfoByIconNo(129, &name, &dataType);
    EXPECT_EQ(name, "Probe 29");
    EXPECT_FALSE(comms->IsListRequestOutstanding());

    LoggerProbes(31, 40);
    told.clear();
    plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_GET_VALUES, 0,
                      reinterpret_cast<plat::LPARAM>(new CommsValuesRequest{1'700'000'000u, target.handle()}),
                      &plat::deleteObject<CommsValuesRequest>);
    ASSERT_TRUE(PumpUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::uint32_t>{WM_TRACK_VALUES_READY});
    ASSERT_EQ(store.GetBlockCount(), 1);
    const CProbeDataBlock& block = *store.GetBlock(0);
    EXPECT_EQ(block.GetCapacity(), 60);  // made for 30, doubled for the extra record
    ASSERT_EQ(block.GetCount(), 31);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(block.GetEntry(i).probe, 100 + i);
        EXPECT_EQ(block.GetEntry(i).value, 1000u + i);
    }
    EXPECT_EQ(block.GetEntry(30).probe, 0);
    EXPECT_EQ(block.GetEntry(30).value, 0u);
    EXPECT_FALSE(comms->IsValuesRequestOutstanding());
}

// The logger lists its probe points' names and units in its code page
// (Windows-1252): the channels keep its bytes, and the display library,
// whose lists and pages show them, gets them in UTF-8.
TEST_F(CommsWindowTest, TheLoggersNamesAndUnitsReachTheLibraryInUtf8)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::string high = loggertext::HighBytes();
    std::vector<std::pair<std::string, std::string>> listed;  // bytes: name, units
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        listed.emplace_back(std::string(c.bytes), listed.size() % 2 ? "\x80/h" : "\xB0" "C");
    for (std::size_t at = 0; at < high.size(); at += 22)
        listed.emplace_back(high.substr(at, 22), high.substr(at, 10));
    peer.WithModel([&](loggersim::LoggerModel& m) {
        m.probes.clear();
        for (std::size_t i = 0; i < listed.size(); ++i)
            m.probes.push_back({static_cast<std::uint16_t>(200 + i), listed[i].first, listed[i].second, 1, 2,
                                1'700'000'000u, 0});
        m.probePartSize = 4;
    });
    MakeWindow();
    std::vector<std::uint32_t> told;
    plat::ui::QtWindow target([&](plat::Message& m) { told.push_back(m.message); });
    plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_START_STREAM, 0, static_cast<plat::LPARAM>(target.handle()));
    ASSERT_TRUE(PumpUntil([&] { return !told.empty(); }));

    ASSERT_EQ(comms->GetChannels().size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const CProbePointInfo& channel = comms->GetChannels()[i];
        EXPECT_EQ(channel.m_Name.Bytes(), listed[i].first) << i;
        EXPECT_EQ(channel.m_Units.Bytes(), listed[i].second) << i;
        std::string name;
        int dataType = -1;
        ASSERT_EQ(library.GetProbePointInfoByIconNo(static_cast<int>(200 + i), &name, &dataType), 0) << i;
        EXPECT_EQ(name, Cp1252ToUtf8(listed[i].first)) << i;
    }
    std::string name;
    library.GetProbePointInfoByIconNo(200, &name, nullptr);
    EXPECT_EQ(name, "K\xC3\xBChler");
}

// A values part of more records than a 1024-byte block holds is stored whole.
TEST_F(CommsWindowTest, AValuesPartOfMoreThan169RecordsIsStoredWhole)
{
    MakeWindow();
    constexpr std::uint32_t kRecords = 200;
    Bytes payload(8 + kRecords * 8, 0);
    std::uint32_t streamId = 5;
    std::memcpy(payload.data() + 4, &streamId, 4);
    for (std::uint32_t i = 0; i < kRecords; ++i) {
        const std::uint32_t value = 7000 + i;
        std::memcpy(payload.data() + 8 + i * 8 + 4, &value, 4);
    }
    const CReplyMessage reply(TSM_RTGET, 1, payload.data(), static_cast<std::uint32_t>(payload.size()));
    comms->OnLoggerReply(reply);
    ASSERT_EQ(store.GetBlockCount(), 1);
    EXPECT_EQ(store.GetBlock(0)->GetCount(), 200);
    EXPECT_EQ(store.GetBlock(0)->GetEntry(199).probe, 0);
}

TEST_F(CommsWindowTest, ValuesNeedALibraryAndAListRequestFirst)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    LoggerProbes(2, 8);
    MakeWindow();
    EXPECT_EQ(comms->OnGetValues(nullptr), 4);
    withLibrary = false;
    EXPECT_EQ(comms->OnGetValues(nullptr), 3);
    withLibrary = true;
    comms->OnStartStream(0);
    ASSERT_TRUE(PumpUntil([&] { return !comms->IsListRequestOutstanding(); }));
    EXPECT_EQ(comms->OnGetValues(nullptr), 0);
    EXPECT_EQ(comms->OnGetValues(nullptr), 1);
}

// The list request timed out: "Timeout" and "Download Timeout"; the next
// start asks for the list again.
TEST_F(CommsWindowTest, AListRequestThatTimesOutCanBeMadeAgain)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    LoggerProbes(3, 8);
    peer.SetReply(TSM_RTTID, Reply::Silent());
    MakeWindow();
    comms->OnStartStream(0);
    EXPECT_TRUE(comms->IsListRequestOutstanding());
    comms->OnStartStream(0);  // one at a time
    EXPECT_TRUE(peertest::StepUntil(peer, clock, [&] { return statuses.Last() == "Download Timeout"; }, 1200, 100));
    ASSERT_EQ(statuses.texts, (std::vector<std::string>{"Timeout", "Download Timeout"}));
    EXPECT_FALSE(comms->IsListRequestOutstanding());
    EXPECT_EQ(FirstAttempts(TSM_RTTID).size(), 1u);

    peer.ResetReply(TSM_RTTID);
    comms->OnStartStream(0);
    ASSERT_TRUE(PumpUntil([&] { return !comms->IsListRequestOutstanding(); }));
    EXPECT_EQ(FirstAttempts(TSM_RTTID).size(), 2u);
    EXPECT_EQ(comms->GetChannels().size(), 3u);
}

// The live view makes its comms window at its first update; the notice is
// taken and ignored; the window goes with its view.
TEST_F(CommsWindowTest, ALiveViewMakesItsCommsWindowAtItsFirstUpdate)
{
    CWebIcon& icon = MakeNetAndWebView();
    (void)icon;
    EXPECT_EQ(webView->GetCommsWindow(), nullptr);  // the web design view makes it only for files
    webView->NotifyCommsWindow();
    EXPECT_FALSE(webView->RequestCustomFile(""));
    EXPECT_EQ(webView->GetCommsWindow(), nullptr);
    EXPECT_TRUE(webView->RequestCustomFile("C:\\pages\\Some Page.xml"));
    ASSERT_NE(webView->GetCommsWindow(), nullptr);
    const plat::WindowHandle handle = webView->GetCommsWindow()->GetSafeHwnd();
    webView->NotifyCommsWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(webView->GetCommsWindow()->GetQueue().size(), 1u);
    EXPECT_EQ(webView->GetCommsWindow()->GetQueue().front(), "/custom/Some Page.xml");
    delete webView->parentFrame();
    webView = nullptr;
    EXPECT_FALSE(plat::isWindow(handle));

    auto trackTemplate = std::make_unique<plat::ui::DocTemplate>(
        131, QStringLiteral("\nDravTrack\nDravTrack Document"),
        [this] {
            auto doc = std::make_unique<CWebDoc>(Services());
            doc->SetControlLibrary(&library);
            return doc;
        },
        [] { return new CControlHandlingFrm(CControlLibrary::kLibraryFile); },
        [] { return new CControlHandlingView(true, true); });
    auto* trackDoc = trackTemplate->openDocumentFile(QString(), nullptr, false);
    auto* trackView = static_cast<CControlHandlingView*>(trackDoc->firstView());
    ASSERT_NE(trackView->GetCommsWindow(), nullptr);
    EXPECT_EQ(trackView->GetCommsWindow()->GetRetryTime(), session.GetRetryTime());
    delete trackView->parentFrame();
}

}  // namespace
