// "Net Download" against the logger peer over loopback TCP, its file phase
// stepped on the manual clock: a net without web icons read into the net
// document; a net whose web icons' pages name pictures and a background,
// all fetched, kept beside the net and tied to the icons; a logger without
// a net; short, error and missing replies at each step; a link cut while
// the image comes; blocks that do not join; hostile page and picture names;
// the link's pad byte on odd blocks; and the dialog closed while files come.

#include "AllIconKinds.h"
#include "DialogHelpers.h"
#include "FileBytes.h"
#include "NetDownloadDialog.h"
#include "NetFileDialogs.h"

#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "LoggerString.h"
#include "NetFile.h"
#include "PageFile.h"
#include "PasswordDialogTestSupport.h"
#include "PrintQString.h"
#include "ScopedStartFolder.h"
#include "Screenshot.h"
#include "TbusEnumerator.h"
#include "TestPaths.h"
#include "WebIcon.h"

#include "AnimatedPicture.h"
#include "FileFunctions.h"

#include "loggersim/DefaultReplies.h"
#include "loggersim/WireBytes.h"

#include <QLabel>
#include <QProgressBar>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace logintest;
using nettest::IconNet;
using Dlg = CNetDownloadDialog;
using loggersim::Reply;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

using testfiles::ReadFile;

void WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Picture bytes of a given length (the link pads odd blocks, so the tests
// choose lengths whose last block is even unless that is the point).
Bytes Picture(std::size_t length, std::uint8_t seed)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

std::string GoldenNetPath()
{
    return std::string(testpaths::kExamplesDir) + "/boiler-room.nt2";
}

// The files below folder, as paths relative to it.
std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A page file as the page design writes it: control settings are a VALUES
// document with its angle brackets as entities, and the checksum trailer
// ends it.
std::string Page(const std::string& body)
{
    std::string page = "<?xml version=\"1.0\"?>\n<WebtallyPage>\n" + body + "</WebtallyPage>\n";
    AppendChecksum(page);
    return page;
}
std::string ImageControl(const std::string& file)
{
    return "<CONTROL><X>10</X><Y>20</Y><Style>Image Control</Style><Settings>&lt;VALUES&gt;&lt;Filename&gt;" + file +
           "&lt;/Filename&gt;&lt;/VALUES&gt;</Settings></CONTROL>\n";
}
std::string Background(const std::string& file)
{
    return "<PAGESETUP><Width>640</Width><Height>480</Height><BackgroundImage>" + file +
           "</BackgroundImage></PAGESETUP>\n";
}

class NetDownloadDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("net-download");
        ASSERT_TRUE(m_Folders->Made());
        m_root = m_Folders->Root();
        target.Doc().SetLoggerSession(&session);
        target.Doc().SetModulePollMaker(MakeTbusEnumerator);
        session.SetPermissionMaskA(0xFFFFFFFFu);
    }
    void TearDown() override
    {
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    std::string StartFolder() const { return m_root + "/start"; }
    std::string DlNet() const { return StartFolder() + "/dlnet.bin"; }
    static std::string Cache() { return GetNetCachePath(); }

    // The logger's net, and the files of its custom folder.
    void LoggerNet(const Bytes& image, std::size_t blockLength = 1000)
    {
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.netImage = image;
            m.netBlockLength = blockLength;
        });
    }
    void LoggerFile(const std::string& path, const Bytes& data)
    {
        peer.WithModel([&](loggersim::LoggerModel& m) { m.files[path] = data; });
    }

    // A net named "Plant" with a gate, two web icons with pages (Boiler and
    // Pumps) and one without a name, as the logger holds it: each named
    // icon's record names its page file, as a net sent with its pages does.
    static Bytes WebNetImage(const std::vector<std::string>& webNames = {"Boiler", "Pumps", ""})
    {
        IconNet source{AllIconKinds()};
        source.Add<CGlobalIcon>(10, 10).SetName(LoggerText::FromLoggersOwnBytes("Plant"));
        source.Add<CAndIcon>(160, 100);
        int x = 60;
        for (const std::string& name : webNames) {
            auto& web = source.Add<CWebIcon>(x += 80, 200);
            web.SetName(LoggerText::FromLoggersOwnBytes(name));
            web.SetPageText(Page(""));
            web.SetPageFileName("/home/user/nets/plant/" + name + ".xml");
        }
        std::vector<Bytes> records;
        for (const auto& object : source.Doc().GetObjects()) {
            auto& icon = dynamic_cast<CDravexIcon&>(*object);
            icon.StorePosition();
            records.push_back(nettest::WriteRecord(icon, true));
        }
        return BuildNetFile(records);
    }

    // The pages and pictures of the web net on the logger.
    std::map<std::string, Bytes> WebFiles() const
    {
        const Bytes boiler = BytesOf(Page(Background("back.jpg") + ImageControl("logo.gif")));
        const std::string pumpsBody =
            ImageControl("pump.gif") + "<CONTROL><Style>Text Control</Style><Settings>x</Settings></CONTROL>\n";
        Bytes pumps = BytesOf(Page(pumpsBody));
        // One page of odd length, whose last block comes with the link's pad
        // byte, and one of even length.
        if (boiler.size() % 2 == pumps.size() % 2)
            pumps = BytesOf(Page(pumpsBody + "\n"));
        return {
            {"/custom/Boiler.xml", boiler},
            {"/custom/Pumps.xml", pumps},
            {"/custom/logo.gif", Picture(250, 1)},
            {"/custom/back.jpg", Picture(2048, 2)},
            {"/custom/pump.gif", Picture(96, 3)},
        };
    }
    void LoggerWebNet(std::size_t fileBlockLength = 1000)
    {
        // Icons get new numbers each time a net is built: the image is kept.
        m_webImage = WebNetImage();
        LoggerNet(m_webImage);
        peer.WithModel([&](loggersim::LoggerModel& m) { m.fileBlockLength = fileBlockLength; });
        for (const auto& [path, data] : WebFiles())
            LoggerFile(path, data);
    }

    std::unique_ptr<Dlg> Open()
    {
        auto dialog = std::make_unique<Dlg>(&target.Doc());
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        return dialog;
    }

    static bool Ended(const Dlg& dialog)
    {
        return dialog.GetStep() == Dlg::kStepDone || dialog.GetStep() == Dlg::kStepError;
    }
    // Runs the sequence until `until` holds: the peer answers in real time;
    // the clock moves only once every answer on its way has come and been
    // handled (peertest::Settle), and then only when the dialog waits for its
    // file timer, or, with `timeOut`, also for the link's time-outs.
    bool Drive(Dlg& dialog, const std::function<bool()>& until, bool timeOut = false)
    {
        const auto waitsForTimer = [&] { return dialog.IsPolling() && !dialog.IsFetching(); };
        for (int i = 0; i < 3000; ++i) {
            if (!peertest::Settle(peer, clock, until))
                return false;
            if (until())
                return true;
            if (waitsForTimer())
                clock.advance(Dlg::kPollMs);
            else if (timeOut)
                clock.advance(1000);
        }
        return until();
    }
    bool RunToEnd(Dlg& dialog, bool timeOut = false)
    {
        return Drive(dialog, [&] { return Ended(dialog); }, timeOut);
    }

    std::vector<loggersim::ReceivedRequest> RequestsOf(std::uint16_t code) const
    {
        std::vector<loggersim::ReceivedRequest> found;
        for (const auto& r : peer.Requests())
            if (r.code == code && r.attempt == 1)
                found.push_back(r);
        return found;
    }
    // The offsets of the net image blocks asked for.
    std::vector<std::uint32_t> NetOffsets() const
    {
        std::vector<std::uint32_t> offsets;
        for (const auto& r : RequestsOf(TSM_NETGET))
            offsets.push_back(loggersim::WireReader(r.payload, true).U32(0));
        return offsets;
    }
    // The paths of the file requests, one per file (its first block).
    std::vector<std::string> FilesAsked() const
    {
        std::vector<std::string> paths;
        for (const auto& r : RequestsOf(TSM_FULLPATHFILEGET)) {
            const loggersim::WireReader in(r.payload, true);
            if (in.U32(0) == 0)
                paths.push_back(in.Text(4, in.size()));
        }
        return paths;
    }

    // The end of a failure: the warning instead of the animation and the
    // bar, the button "Close", the timer stopped, no file half written.
    void ExpectFailedWith(Dlg& dialog, const QString& status)
    {
        EXPECT_EQ(dialog.GetStep(), Dlg::kStepError);
        EXPECT_EQ(dialog.GetStatus(), status);
        EXPECT_EQ(Control<QLabel>(dialog, Dlg::IDC_STATUS)->text(), status);
        EXPECT_TRUE(Control<QLabel>(dialog, Dlg::IDC_WARNING_ICON)->isVisible());
        EXPECT_FALSE(Control<QProgressBar>(dialog, Dlg::IDC_PROGRESS)->isVisible());
        EXPECT_FALSE(Control<QWidget>(dialog, Dlg::IDC_ANIMATION)->isVisible());
        EXPECT_EQ(Control<QPushButton>(dialog, Dlg::IDC_OK)->text(), QStringLiteral("Close"));
        EXPECT_FALSE(dialog.IsPolling());
        ExpectNoTemporaryFiles();
    }
    // Files being written are renamed or removed: only whole files remain.
    void ExpectNoTemporaryFiles()
    {
        for (const std::string& file : FilesUnder(m_root)) {
            EXPECT_EQ(file.find("dlnet.bin."), std::string::npos) << file;
        }
        for (const std::string& file : FilesUnder(Cache())) {
            EXPECT_EQ(file.find('.', file.find('.') + 1), std::string::npos) << file;
        }
    }

    IconNet target{AllIconKinds()};
    std::vector<int> finished;
    std::unique_ptr<ScopedStartFolder> m_Folders;
    std::string m_root;
    Bytes m_webImage;
};

TEST_F(NetDownloadDialogTest, ANetWithoutWebIconsIsReadIntoTheNetDocument)
{
    const Bytes image = ReadFile(GoldenNetPath());
    ASSERT_FALSE(image.empty());
    Connect();
    LoggerNet(image, 200);
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Net Download"));
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();

    EXPECT_EQ(dialog->GetStatus(), QStringLiteral("Program Net Downloaded Successfully\n\nClick Done to Close Dialog"));
    EXPECT_EQ(Control<QPushButton>(*dialog, Dlg::IDC_OK)->text(), QStringLiteral("&Done"));
    auto* progress = Control<QProgressBar>(*dialog, Dlg::IDC_PROGRESS);
    EXPECT_TRUE(PumpUntil([&] { return progress->value() == progress->maximum(); }));
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(Control<QLabel>(*dialog, Dlg::IDC_WARNING_ICON)->isVisible());
    // Straight from the net to the finish: no file asked for, no timer.
    EXPECT_TRUE(FilesAsked().empty());
    EXPECT_FALSE(dialog->IsPolling());
    EXPECT_EQ(RequestsOf(TSM_NETPARM).size(), 1u);
    // The example's 1010 bytes in blocks of 200.
    EXPECT_EQ(NetOffsets(), (std::vector<std::uint32_t>{0, 200, 400, 600, 800, 1000}));

    EXPECT_EQ(ReadFile(DlNet()), image);
    CNetDoc& doc = target.Doc();
    EXPECT_EQ(doc.GetNetName(), "Boiler room");
    EXPECT_EQ(doc.pathName().toStdString(), StartFolder() + "/Boiler room.nt2");
    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(image, contents, error));
    EXPECT_EQ(doc.GetObjectCount(), static_cast<int>(contents.records.size()));
    EXPECT_FALSE(doc.isModified()) << "the net read back is the logger's, unchanged";
    EXPECT_TRUE(fs::is_directory(StartFolder() + "/Boiler room"));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(mainWindow.noticeTexts().empty());
    SaveScreenshot(*dialog, "net-download-done");

    // Done closes the dialog.
    Control<QPushButton>(*dialog, Dlg::IDC_OK)->click();
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
}

TEST_F(NetDownloadDialogTest, TheBusyAnimationPlaysWhileTheDownloadRuns)
{
    CAnimatedPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(QStringLiteral("519"), QStringLiteral("GIF"))) << picture.GetLoadError().toStdString();
    EXPECT_GT(picture.GetFrameCount(), 1);
    EXPECT_EQ(picture.GetSize(), QSize(32, 32));
    // The upload dialog's resource is the same picture.
    CAnimatedPicture upload;
    ASSERT_TRUE(upload.LoadFromResource(QStringLiteral("508"), QStringLiteral("GIF")));
    EXPECT_EQ(upload.GetFrameCount(), picture.GetFrameCount());

    Connect();
    LoggerNet({});
    peer.SetReply(TSM_NETPARM, Reply::Silent());
    auto dialog = Open();
    auto* animation = Control<CAnimatedPicture>(*dialog, Dlg::IDC_ANIMATION);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStep() == Dlg::kStepReadNet; }));
    EXPECT_TRUE(animation->IsAnimated());
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_EQ(dialog->GetStatus(), QStringLiteral("Initializing Download Sequence - Please Wait..."));
    EXPECT_EQ(Control<QPushButton>(*dialog, Dlg::IDC_OK)->text(), QStringLiteral("Cancel"));
}

TEST_F(NetDownloadDialogTest, WebPagesAndTheirPicturesAreFetchedAndKeptBesideTheNet)
{
    Connect();
    LoggerWebNet(300);
    auto dialog = Open();
    // Mid-way: the pages are in, the pictures are coming.
    auto* progress = Control<QProgressBar>(*dialog, Dlg::IDC_PROGRESS);
    ASSERT_TRUE(Drive(*dialog, [&] {
        return dialog->GetStep() == Dlg::kStepFetchImages && dialog->IsFetching() && dialog->GetProgress() == 1;
    })) << dialog->GetStatus().toStdString();
    // The bar follows from the event loop; the next picture may be in by then.
    ASSERT_TRUE(PumpUntil([&] { return progress->value() >= 1; }));
    EXPECT_EQ(dialog->GetStatus(), QStringLiteral("Downloading Web Icon Image Files\n\nPlease Wait"));
    EXPECT_TRUE(Control<CAnimatedPicture>(*dialog, Dlg::IDC_ANIMATION)->IsPlaying());
    SaveScreenshot(*dialog, "net-download-files");

    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    EXPECT_EQ(dialog->GetStatus(), QStringLiteral("Program Net Downloaded Successfully\n\nClick Done to Close Dialog"));

    // Pages first, then the pictures the pages name, in page order; each
    // file block by block at the offsets the logger gave.
    EXPECT_EQ(FilesAsked(), (std::vector<std::string>{"/custom/Boiler.xml", "/custom/Pumps.xml", "/custom/back.jpg",
                                                      "/custom/logo.gif", "/custom/pump.gif"}));
    std::vector<std::uint32_t> backOffsets;
    for (const auto& r : RequestsOf(TSM_FULLPATHFILEGET)) {
        const loggersim::WireReader in(r.payload, true);
        if (in.Text(4, in.size()) == "/custom/back.jpg")
            backOffsets.push_back(in.U32(0));
    }
    EXPECT_EQ(backOffsets, (std::vector<std::uint32_t>{0, 300, 600, 900, 1200, 1500, 1800}));

    // The fetched files, whole, in the cache and beside the net.
    const std::string folder = StartFolder() + "/Plant/";
    EXPECT_EQ(dialog->GetPageFolder(), folder);
    for (const auto& [path, data] : WebFiles()) {
        const std::string name = path.substr(std::string("/custom/").size());
        EXPECT_EQ(ReadFile(Cache() + name), data) << name;
        EXPECT_EQ(ReadFile(folder + name), data) << name;
    }
    EXPECT_EQ(FilesUnder(folder).size(), WebFiles().size());

    // The icons point at their pages there, with the pages' backgrounds.
    std::vector<CWebIcon*> icons;
    for (const auto& object : target.Doc().GetObjects())
        if (auto* icon = dynamic_cast<CWebIcon*>(object.get()))
            icons.push_back(icon);
    ASSERT_EQ(icons.size(), 3u);
    const std::map<std::string, Bytes> files = WebFiles();
    EXPECT_EQ(icons[0]->GetName().Bytes(), "Boiler");
    EXPECT_EQ(icons[0]->GetPageFileName(), folder + "Boiler.xml");
    EXPECT_EQ(BytesOf(icons[0]->GetPageText()), files.at("/custom/Boiler.xml"));
    EXPECT_EQ(icons[0]->GetPagePath(), folder + "back.jpg");
    EXPECT_EQ(icons[1]->GetPageFileName(), folder + "Pumps.xml");
    EXPECT_EQ(BytesOf(icons[1]->GetPageText()), files.at("/custom/Pumps.xml"));
    EXPECT_EQ(icons[1]->GetPagePath(), "");
    // A web icon without a name has no page.
    EXPECT_EQ(icons[2]->GetName().Bytes(), "");
    EXPECT_EQ(icons[2]->GetPageFileName(), "");
    EXPECT_EQ(icons[2]->GetPagePath(), "");
    EXPECT_EQ(icons[2]->GetPageText(), "");
    EXPECT_FALSE(target.Doc().isModified());
    EXPECT_FALSE(dialog->IsPolling());
    EXPECT_EQ(progress->maximum(), 3) << "the three pictures";
    EXPECT_TRUE(PumpUntil([&] { return progress->value() == 3; }));
    ExpectNoTemporaryFiles();
    EXPECT_TRUE(boxes.boxes().empty());
}

// A logger that holds one page for two web icons (an older program sent
// both, the logger keeping one file per name whatever its letter case): the
// page is the first icon's; the second comes back without one, and the end
// says so rather than that all went well.
struct SharedPageCase {
    const char* label;
    std::string first;   // the logger's bytes
    std::string second;
    std::string file;    // the one file the logger keeps
};

class NetDownloadSharedPage : public NetDownloadDialogTest, public testing::WithParamInterface<SharedPageCase> {};

TEST_P(NetDownloadSharedPage, IsGivenToTheFirstIconAndTheSecondIsTold)
{
    const SharedPageCase& c = GetParam();
    Connect();
    LoggerNet(WebNetImage({c.first, c.second}));
    const Bytes page = BytesOf(Page(""));
    LoggerFile("/custom/" + c.file, page);
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepDone);
    const QString first = FromLoggerText(LoggerText::FromLoggersOwnBytes(c.first));
    const QString second = FromLoggerText(LoggerText::FromLoggersOwnBytes(c.second));
    EXPECT_EQ(dialog->GetStatus(),
              QStringLiteral("Program Net Downloaded\n\nThe logger keeps one page for the web icons %1 and %2, whatever "
                             "their letter case: it is given to %2, and %1 comes back without a page. Rename one of "
                             "them.\n\nClick Done to Close Dialog")
                  .arg(second, first));
    SaveScreenshot(*dialog, QStringLiteral("net-download-shared-page-%1").arg(QString::fromLatin1(c.label)));
    EXPECT_EQ(FilesAsked().size(), 1u) << "the page once";
    std::vector<CWebIcon*> icons;
    for (const auto& object : target.Doc().GetObjects())
        if (auto* icon = dynamic_cast<CWebIcon*>(object.get()))
            icons.push_back(icon);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(BytesOf(icons[0]->GetPageText()), page);
    EXPECT_FALSE(icons[0]->GetPageFileName().empty());
    EXPECT_EQ(icons[1]->GetPageText(), "");
    EXPECT_EQ(icons[1]->GetPageFileName(), "");
}

INSTANTIATE_TEST_SUITE_P(Names, NetDownloadSharedPage,
                         testing::Values(SharedPageCase{"LetterCase", "Pumpe", "PUMPE", "Pumpe.xml"},
                                         SharedPageCase{"LetterCaseOfTheCodePage", "K\xFC" "che", "K\xDC" "CHE",
                                                        "K\xFC" "che.xml"},
                                         SharedPageCase{"OneFileName", "Pumpe", "Nord/Pumpe", "Pumpe.xml"}),
                         [](const testing::TestParamInfo<SharedPageCase>& info) { return std::string(info.param.label); });

TEST_F(NetDownloadDialogTest, PagesThatNameNoPicturesGoStraightToTheCopy)
{
    Connect();
    LoggerNet(WebNetImage({"Boiler"}));
    LoggerFile("/custom/Boiler.xml", BytesOf(Page(ImageControl(""))));
    auto dialog = Open();
    std::vector<QString> statuses;
    ASSERT_TRUE(Drive(*dialog, [&] {
        if (statuses.empty() || statuses.back() != dialog->GetStatus())
            statuses.push_back(dialog->GetStatus());
        return Ended(*dialog);
    }));
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepDone);
    EXPECT_EQ(FilesAsked(), std::vector<std::string>{"/custom/Boiler.xml"});
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), QStringLiteral("Copying Program Net Files to Working Folder")),
              statuses.end());
    EXPECT_EQ(ReadFile(StartFolder() + "/Plant/Boiler.xml"), BytesOf(Page(ImageControl(""))));
}

TEST_F(NetDownloadDialogTest, ALoggerWithoutANetKeepsThePreviousDownload)
{
    WriteFile(DlNet(), "the net read last time");
    Connect();
    LoggerNet({});
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog));
    ExpectFailedWith(*dialog, QStringLiteral("Logger does not have a Program Net in memory"));
    EXPECT_TRUE(RequestsOf(TSM_NETGET).empty());
    EXPECT_EQ(ReadFile(DlNet()), BytesOf("the net read last time"));
    EXPECT_EQ(target.Doc().GetObjectCount(), 0);
    SaveScreenshot(*dialog, "net-download-no-net");
}

TEST_F(NetDownloadDialogTest, ADownloadThatCannotBeWrittenSaysSo)
{
    // A folder where "dlnet.bin" should go: the file cannot be made.
    fs::create_directories(DlNet() + "/inside");
    Connect();
    LoggerNet(ReadFile(GoldenNetPath()));
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog));
    ExpectFailedWith(*dialog, QStringLiteral("Problem starting download\n\nUnable to continue"));
    EXPECT_TRUE(RequestsOf(TSM_NETPARM).empty()) << "nothing asked of the logger";
    EXPECT_TRUE(fs::is_directory(DlNet() + "/inside"));
    EXPECT_EQ(target.Doc().GetObjectCount(), 0);
}

TEST_F(NetDownloadDialogTest, ANetOfNoBytesIsNoNet)
{
    // The logger says it has a net, of size 0: nothing to read, and no
    // progress divided by it.
    Connect();
    LoggerNet({});
    peer.SetReply(TSM_NETPARM, Reply::Data(loggersim::WireWriter(true).U16(4).U32(0).Take()));
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog));
    ExpectFailedWith(*dialog, QStringLiteral("Logger does not have a Program Net in memory"));
    EXPECT_TRUE(RequestsOf(TSM_NETGET).empty());
}

// A failing reply at one step: what the logger answers and what the dialog says.
struct FailureCase {
    const char* name;
    std::uint16_t code;
    enum Kind { Error, Short, Silent } kind;
    const char* status;
    bool netKept;  // the failure comes before the image is complete
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetDownloadFailureTest : public NetDownloadDialogTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(NetDownloadFailureTest, EndsWithItsMessageAndNoFileHalfWritten)
{
    const FailureCase& c = GetParam();
    WriteFile(DlNet(), "the net read last time");
    Connect();
    LoggerWebNet(300);
    switch (c.kind) {
    case FailureCase::Error: peer.SetReply(c.code, Reply::Error(0x0042, "Refused")); break;
    // Two bytes: shorter than any of the three replies, even with a pad byte.
    case FailureCase::Short: peer.SetReply(c.code, Reply::Data({0, 1})); break;
    case FailureCase::Silent: peer.SetReply(c.code, Reply::Silent()); break;
    }
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog, c.kind == FailureCase::Silent)) << dialog->GetStatus().toStdString();
    ExpectFailedWith(*dialog, QString::fromLatin1(c.status));
    if (c.netKept) {
        EXPECT_EQ(ReadFile(DlNet()), BytesOf("the net read last time"));
        EXPECT_EQ(target.Doc().GetObjectCount(), 0);
    } else {
        EXPECT_EQ(ReadFile(DlNet()), m_webImage);
        EXPECT_GT(target.Doc().GetObjectCount(), 0);
    }
    // Nothing goes on after the failure, whatever the clock does.
    const std::size_t requests = peertest::ProgramRequests(peer);
    for (int i = 0; i < 10; ++i) {
        clock.advance(Dlg::kPollMs);
        ASSERT_TRUE(peertest::Settle(peer, clock));
    }
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepError);
    EXPECT_LE(peertest::ProgramRequests(peer), requests + 2) << "at most the retries of the request that failed";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, NetDownloadFailureTest,
    testing::Values(
        FailureCase{"ParametersRefused", TSM_NETPARM, FailureCase::Error,
                    "Error encountered while getting program net information\n\nUnable to continue.", true},
        FailureCase{"ParametersShort", TSM_NETPARM, FailureCase::Short,
                    "Invalid response while processing status request\n\nUnable to continue.", true},
        FailureCase{"ParametersTimedOut", TSM_NETPARM, FailureCase::Silent, "A Communication Timeout Occurred", true},
        FailureCase{"BlockRefused", TSM_NETGET, FailureCase::Error,
                    "Error encountered while downloading program net\n\nUnable to continue.", true},
        FailureCase{"BlockShort", TSM_NETGET, FailureCase::Short,
                    "Invalid response while processing net download\n\nUnable to continue.", true},
        FailureCase{"BlockTimedOut", TSM_NETGET, FailureCase::Silent, "A Communication Timeout Occurred", true},
        FailureCase{"FileRefused", TSM_FULLPATHFILEGET, FailureCase::Error,
                    "Error encountered while downloading web icon files\n\nUnable to continue.", false},
        FailureCase{"FileShort", TSM_FULLPATHFILEGET, FailureCase::Short,
                    "Invalid response while downloading web files\n\nUnable to continue.", false},
        FailureCase{"FileTimedOut", TSM_FULLPATHFILEGET, FailureCase::Silent, "A Communication Timeout Occurred",
                    false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(NetDownloadDialogTest, ALinkCutWhileTheNetComesLeavesThePreviousDownload)
{
    WriteFile(DlNet(), "the net read last time");
    Connect();
    const Bytes image = ReadFile(GoldenNetPath());
    LoggerNet(image, 100);
    // Two blocks come, then the logger goes away for good.
    auto blocks = std::make_shared<std::atomic<int>>(0);
    auto standard = loggersim::DefaultReplyTable().at(TSM_NETGET);
    peer.SetHandler(TSM_NETGET, [blocks, standard](const loggersim::ReceivedRequest& r, loggersim::ReplyContext& c) {
        return ++*blocks <= 2 ? standard(r, c) : Reply::Cut();
    });
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog, true)) << dialog->GetStatus().toStdString();
    ExpectFailedWith(*dialog, QStringLiteral("A Communication Timeout Occurred"));
    EXPECT_GE(blocks->load(), 3);
    EXPECT_EQ(ReadFile(DlNet()), BytesOf("the net read last time"));
    EXPECT_EQ(FilesUnder(StartFolder()), std::vector<std::string>{"dlnet.bin"});
    EXPECT_EQ(target.Doc().GetObjectCount(), 0);
}

TEST_F(NetDownloadDialogTest, BlocksThatDoNotJoinEndTheDownload)
{
    const Bytes image = ReadFile(GoldenNetPath());
    struct Case {
        const char* what;
        std::uint16_t code;
        Bytes payload;  // the wrong reply, in the link's byte order
    };
    const Case cases[] = {
        // The logger announced 662 bytes; a block may not take the file past them.
        {"a net block past the announced size", TSM_NETGET,
         loggersim::WireWriter(true).U32(0).Raw(Bytes(700, 1)).Take()},
        {"a net that ends short of the announced size", TSM_NETGET,
         loggersim::WireWriter(true).U32(0).Raw(Bytes(100, 1)).Take()},
        {"a net block whose next offset is not where it ends", TSM_NETGET,
         loggersim::WireWriter(true).U32(300).Raw(Bytes(100, 1)).Take()},
        {"a file block that does not join", TSM_FULLPATHFILEGET,
         loggersim::WireWriter(true).U32(50).Raw(Bytes(100, 1)).Take()},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(DlNet(), "the net read last time");
        peer.ClearRequests();
        LoggerWebNet();
        if (c.code == TSM_NETGET)
            LoggerNet(image);
        peer.QueueReply(c.code, Reply::Data(c.payload));
        auto dialog = Open();
        ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
        ExpectFailedWith(*dialog, QString::fromLatin1(c.code == TSM_NETGET
                                                          ? "Invalid response while processing net download\n\n"
                                                            "Unable to continue."
                                                          : "Invalid response while downloading web files\n\n"
                                                            "Unable to continue."));
        if (c.code == TSM_NETGET) {
            EXPECT_EQ(ReadFile(DlNet()), BytesOf("the net read last time"));
        }
        EXPECT_EQ(RequestsOf(c.code).size(), 1u) << "nothing asked after the bad block";
        dialog->accept();
    }
}

TEST_F(NetDownloadDialogTest, OddBlocksArriveWithoutTheLinksPadBytes)
{
    // 99-byte blocks travel with a pad byte each; the files must not hold them.
    Connect();
    const Bytes image = WebNetImage({"Boiler"});
    LoggerNet(image, 99);
    const Bytes page = BytesOf(Page(ImageControl("logo.gif")));
    // The last block of the picture is even: 3 x 99 + 40.
    const Bytes logo = Picture(337, 9);
    LoggerFile("/custom/Boiler.xml", page);
    LoggerFile("/custom/logo.gif", logo);
    peer.WithModel([](loggersim::LoggerModel& m) { m.fileBlockLength = 99; });
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepDone);
    EXPECT_EQ(ReadFile(DlNet()), image);
    EXPECT_EQ(ReadFile(Cache() + "logo.gif"), logo);
    EXPECT_EQ(ReadFile(StartFolder() + "/Plant/logo.gif"), logo);
}

TEST_F(NetDownloadDialogTest, NamesFromTheLoggerBecomeOnlySafeBaseNames)
{
    // A web icon whose name climbs out of the folder, and a page whose
    // pictures do: only their last parts are asked for and written. (A name
    // without a '.' is listed, and so asked for, with ".xml".)
    Connect();
    LoggerNet(WebNetImage({"../up"}));
    LoggerFile("/custom/up.xml", BytesOf(Page(Background("sub/../../evil.jpg") + ImageControl("../../x"))));
    LoggerFile("/custom/x.xml", Picture(64, 4));
    LoggerFile("/custom/evil.jpg", Picture(32, 5));
    // What the names would reach if they were taken as they stand.
    LoggerFile("/custom/../../x", Picture(8, 6));
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepDone);
    EXPECT_EQ(FilesAsked(), (std::vector<std::string>{"/custom/up.xml", "/custom/evil.jpg", "/custom/x.xml"}));
    const std::string folder = StartFolder() + "/Plant/";
    EXPECT_EQ(FilesUnder(folder), (std::vector<std::string>{"evil.jpg", "up.xml", "x"}));
    EXPECT_EQ(ReadFile(folder + "x"), Picture(64, 4));
    // Nothing anywhere else but the download, the cache and the net's folder.
    for (const std::string& file : FilesUnder(m_root)) {
        EXPECT_TRUE(file == "start/dlnet.bin" || file.rfind("start/Plant/", 0) == 0 ||
                    file.rfind("tmp/NetCache/", 0) == 0)
            << file;
    }
    auto* icon = dynamic_cast<CWebIcon*>(target.Doc().GetObjects().back().get());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetPageFileName(), folder + "up.xml");
    EXPECT_EQ(icon->GetPagePath(), folder + "evil.jpg");
}

TEST_F(NetDownloadDialogTest, ANameWithNothingSafeLeftIsRefused)
{
    Connect();
    LoggerNet(WebNetImage({"Boiler"}));
    LoggerFile("/custom/Boiler.xml", BytesOf(Page(ImageControl("logo.gif") + ImageControl("sub/.."))));
    LoggerFile("/custom/logo.gif", Picture(64, 4));
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    ExpectFailedWith(*dialog, QStringLiteral("Error While Opening Download File:\nsub/..\n\nUnable to continue."));
    EXPECT_EQ(FilesAsked(), (std::vector<std::string>{"/custom/Boiler.xml", "/custom/logo.gif"}));
    EXPECT_FALSE(fs::exists(StartFolder() + "/Plant"));
}

TEST_F(NetDownloadDialogTest, TheFilePhaseWaitsWhileTheLinkIsNotUp)
{
    Connect();
    LoggerWebNet();
    auto dialog = Open();
    ASSERT_TRUE(Drive(*dialog, [&] { return dialog->GetStep() == Dlg::kStepFetchPages && !dialog->IsFetching(); }));
    // In modem command mode the link is neither an open port nor a
    // connected network: the timer goes round and nothing is asked.
    ASSERT_EQ(CxSetModemMode(0, 1), TS_COMM_OK);
    ASSERT_NE(CxGetCommsStatus(), TS_LINK_NET_CONNECTED);
    const std::size_t asked = FilesAsked().size();
    for (int i = 0; i < 20; ++i) {
        clock.advance(Dlg::kPollMs);
        ASSERT_TRUE(peertest::Settle(peer, clock));
    }
    EXPECT_TRUE(dialog->IsPolling());
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepFetchPages);
    EXPECT_EQ(FilesAsked().size(), asked);

    // Back in data mode the download goes on.
    ASSERT_EQ(CxSetModemMode(0, 0), TS_COMM_OK);
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepDone);
}

TEST_F(NetDownloadDialogTest, ClosingTheDialogWhileFilesComeStopsEverything)
{
    Connect();
    LoggerWebNet();
    // The first page is answered late, after the dialog has gone.
    auto standard = loggersim::DefaultReplyTable().at(TSM_FULLPATHFILEGET);
    auto answered = std::make_shared<std::atomic<int>>(0);
    peer.SetHandler(TSM_FULLPATHFILEGET,
                    [standard, answered](const loggersim::ReceivedRequest& r, loggersim::ReplyContext& c) {
                        ++*answered;
                        return standard(r, c).After(std::chrono::milliseconds(200));
                    });
    auto dialog = Open();
    ASSERT_TRUE(Drive(*dialog, [&] { return dialog->IsFetching(); }));
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_FULLPATHFILEGET));
    const std::size_t sent = peer.SentFrames().size();
    Control<QPushButton>(*dialog, Dlg::IDC_OK)->click();
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
    EXPECT_FALSE(dialog->IsPolling());
    EXPECT_EQ(dialog->GetCommsWindow(), 0u);

    // The late reply comes and reaches nothing; the timer never runs again.
    ASSERT_TRUE(peer.WaitForSentFrames(sent + 1));
    ASSERT_TRUE(peertest::Settle(peer, clock));
    const int step = dialog->GetStep();
    for (int i = 0; i < 30; ++i) {
        clock.advance(Dlg::kPollMs);
        ASSERT_TRUE(peertest::Settle(peer, clock));
    }
    EXPECT_EQ(dialog->GetStep(), step);
    EXPECT_EQ(FilesAsked().size(), 1u);
    EXPECT_EQ(answered->load(), 1);
    // The page was never completed: no file of it in the cache.
    EXPECT_TRUE(FilesUnder(Cache()).empty());
    EXPECT_GT(target.Doc().GetObjectCount(), 0) << "the net read so far stays";
}

TEST_F(NetDownloadDialogTest, ANetChangedAndNotSavedIsAskedAboutFirst)
{
    Connect();
    LoggerNet(ReadFile(GoldenNetPath()));
    target.Add<CAndIcon>(10, 10);
    target.Doc().setModified(true);
    // The editor's question, as a net view gives it to its document.
    target.Doc().SetFilePrompts(&CNetFileDialogs::Instance());
    boxes.scriptAnswer(plat::ui::Answer::Cancel);
    auto dialog = Open();
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Would you like to save the changes")));
    EXPECT_TRUE(RequestsOf(TSM_NETPARM).empty());
    EXPECT_EQ(target.Doc().GetObjectCount(), 1);

    // Without a net document the dialog cancels at once.
    finished.clear();
    auto without = std::make_unique<Dlg>(nullptr);
    QObject::connect(without.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
    without->open();
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
}

TEST_F(NetDownloadDialogTest, HelpOpensTheHelpFile)
{
    Dlg dialog(&target.Doc());
    Control<QPushButton>(dialog, Dlg::IDC_HELP)->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Net Download"));
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("The help file is not installed.")));
}

}  // namespace
