// A net with a custom web page goes to the logger peer and comes back:
// checked and compiled, sent with its web bundle through "Net Upload", read
// back with its page and pictures through "Net Download", saved and opened
// again, over loopback TCP and over a pseudo-terminal. Nothing may change
// on the way: the net image, the page, the pictures.

#include "AllIconKinds.h"
#include "NetDownloadDialog.h"
#include "FileBytes.h"
#include "NetUploadDialog.h"

#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "NetFile.h"
#include "PageFile.h"
#include "PasswordDialogTestSupport.h"
#include "ScopedStartFolder.h"
#include "SampleRateClockIcon.h"
#include "TbusEnumerator.h"
#include "WebIcon.h"


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace logintest;
using nettest::IconNet;
using nettest::Wire;

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Link { Tcp, Pty };

using testfiles::ReadFile;

void NetRoundTripWriteFile(const std::string& path, const Bytes& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes Pattern(std::size_t n, std::uint8_t seed)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// A record as the round trip must keep it: without the first and last
// marks (the image's own), the global icon without the path a save writes
// into it, a web icon without its length and tail (they name where its page
// and background lie on this machine).
Bytes Kept(Bytes record)
{
    record[4] &= 0x0F;
    const std::uint16_t type = static_cast<std::uint16_t>(record[4] << 8 | record[5]);
    if (type == CGlobalIcon::kRecordType && record.size() >= 366)
        std::fill(record.begin() + 110, record.begin() + 366, 0);
    if (type == CWebIcon::kRecordType && record.size() >= CWebIcon::kHeaderLength) {
        record.resize(CWebIcon::kHeaderLength);
        record[0] = record[1] = 0;
    }
    return record;
}

// The document's icons in list order hold the records of image.
void ExpectRecordsOf(CNetDoc& doc, const Bytes& image)
{
    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
    ASSERT_EQ(doc.GetObjectCount(), static_cast<int>(contents.records.size()));
    std::size_t i = 0;
    for (const auto& object : doc.GetObjects()) {
        auto* icon = static_cast<CDravexIcon*>(object.get());
        const Bytes single = CNetDoc::WriteNetImage({icon});
        NetFileContents own;
        ASSERT_TRUE(ParseNetFile(single, own, error)) << error;
        const auto& expected = contents.records[i++];
        EXPECT_EQ(Kept(Bytes(own.records[0].begin(), own.records[0].end())), Kept(Bytes(expected.begin(), expected.end())))
            << icon->GetName().Bytes();
    }
}

CWebIcon* WebIconOf(CNetDoc& doc)
{
    for (const auto& object : doc.GetObjects())
        if (auto* web = dynamic_cast<CWebIcon*>(object.get()))
            return web;
    return nullptr;
}

const std::string kPage = [] {
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n"
                       "<PAGESETUP><BackgroundImage>back.jpg</BackgroundImage></PAGESETUP>\r\n"
                       "<CONTROL><Style>Image Control</Style><Settings>&lt;VALUES&gt;&lt;Filename&gt;logo.gif"
                       "&lt;/Filename&gt;&lt;/VALUES&gt;</Settings></CONTROL>\r\n</WebtallyPage>\r\n";
    AppendChecksum(page);
    return page;
}();

class NetRoundTrip : public PasswordDialogTest, public ::testing::WithParamInterface<Link> {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("net-round-trip");
        ASSERT_TRUE(m_Folders->Made());
        m_root = m_Folders->Root();
        session.SetRetryTime(2000);
    }
    void TearDown() override
    {
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    void Start()
    {
        if (GetParam() == Link::Tcp) {
            Connect();
            return;
        }
        ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
    }

    // Steps the program's clock only over the dialogs' own pauses: the
    // upload's one-second waits and the download's file timer, each once
    // every answer on its way has come and been handled.
    bool Drive(const std::function<bool()>& until, const std::function<int()>& pauseMs)
    {
        for (int i = 0; i < 2000; ++i) {
            if (!peertest::Settle(peer, clock) || until())
                return until();
            if (const int pause = pauseMs(); pause > 0)
                clock.advance(pause);
        }
        return until();
    }

    std::unique_ptr<ScopedStartFolder> m_Folders;
    std::string m_root;
};

TEST_P(NetRoundTrip, ANetWithItsWebPageComesBackUnchanged)
{
    const Bytes logo = Pattern(1500, 3);
    const Bytes back = Pattern(2501, 11);  // odd: the link pads its last block
    NetRoundTripWriteFile(m_root + "/pictures/logo.gif", logo);
    NetRoundTripWriteFile(m_root + "/pictures/back.jpg", back);

    Bytes sent;
    {
        IconNet net{AllIconKinds()};
        net.Doc().SetLoggerSession(&session);
        net.Doc().SetModulePollMaker(MakeTbusEnumerator);
        net.Add<CGlobalIcon>(10, 10, 0).SetName(LoggerText::FromBytes("Boiler Room"));
        auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
        auto& gate = net.Add<CAndIcon>(160, 100);
        auto& inverter = net.Add<CNotIcon>(300, 100);
        auto& slow = net.Add<CSampleRateClockIcon>(400, 100);
        Wire(clock, 0, gate, 0);
        Wire(clock, 0, gate, 1);
        Wire(gate, 0, inverter, 0);
        Wire(inverter, 0, slow, 0);
        auto& web = net.Add<CWebIcon>(500, 10);
        web.SetName(LoggerText::FromBytes("Boiler"));
        web.SetPageText(kPage);
        ASSERT_EQ(web.AddImage(m_root + "/pictures/logo.gif"), 1);
        web.SetPagePath(m_root + "/pictures/back.jpg");

        Start();
        boxes.scriptAnswer(plat::ui::Answer::Yes);
        CNetUploadDialog upload(&net.Doc(), session);
        upload.open();
        ASSERT_TRUE(Drive(
            [&] {
                return upload.GetStep() == CNetUploadDialog::kStepError ||
                       upload.GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully"));
            },
            [&] { return upload.IsWaiting() ? 1000 : 0; }))
            << upload.GetStatus().toStdString();
        ASSERT_NE(upload.GetStep(), CNetUploadDialog::kStepError) << upload.GetStatus().toStdString();
        upload.accept();
        sent = ReadFile(m_root + "/start/net.bin");
    }
    ASSERT_FALSE(sent.empty());
    peer.WithModel([&](loggersim::LoggerModel& m) {
        EXPECT_EQ(m.netImage, sent);
        EXPECT_EQ(m.files.count("/custom/Boiler.xml"), 1u);
        EXPECT_EQ(m.files.count("/custom/pagelist.xml"), 1u);
    });

    IconNet readBack{AllIconKinds()};
    CNetDoc& doc = readBack.Doc();
    doc.SetLoggerSession(&session);
    doc.SetModulePollMaker(MakeTbusEnumerator);
    CNetDownloadDialog download(&doc);
    download.open();
    ASSERT_TRUE(Drive(
        [&] {
            return download.GetStep() == CNetDownloadDialog::kStepError ||
                   download.GetStep() == CNetDownloadDialog::kStepDone;
        },
        [&] { return download.IsPolling() && !download.IsFetching() ? static_cast<int>(CNetDownloadDialog::kPollMs) : 0; }))
        << download.GetStatus().toStdString();
    ASSERT_EQ(download.GetStep(), CNetDownloadDialog::kStepDone) << download.GetStatus().toStdString();
    download.accept();

    // The image read back is the image sent, icon for icon.
    EXPECT_EQ(ReadFile(m_root + "/start/dlnet.bin"), sent);
    ExpectRecordsOf(doc, sent);
    EXPECT_EQ(doc.GetNetName(), "Boiler Room");
    // The page and its pictures lie beside the net, as they were.
    CWebIcon* web = WebIconOf(doc);
    ASSERT_NE(web, nullptr);
    const std::string folder = m_root + "/start/Boiler Room/";
    EXPECT_EQ(web->GetPageFileName(), folder + "Boiler.xml");
    EXPECT_EQ(web->GetPageText(), kPage);
    EXPECT_EQ(web->GetPagePath(), folder + "back.jpg");
    EXPECT_EQ(ReadFile(folder + "logo.gif"), logo);
    // The link pads a file's odd last block with a zero byte that nothing
    // tells from data: an odd picture may come back one zero longer.
    Bytes backRead = ReadFile(folder + "back.jpg");
    if (backRead.size() == back.size() + 1 && backRead.back() == 0)
        backRead.pop_back();
    EXPECT_EQ(backRead, back);

    // Saved and opened again, the net and its page are still the same.
    const std::string saved = m_root + "/start/again.nt2";
    ASSERT_TRUE(doc.SaveNet(true, saved));
    IconNet reopened{AllIconKinds()};
    std::string path = saved;
    ASSERT_TRUE(reopened.Doc().OpenNet(false, true, path));
    ExpectRecordsOf(reopened.Doc(), sent);
    ASSERT_NE(WebIconOf(reopened.Doc()), nullptr);
    EXPECT_EQ(WebIconOf(reopened.Doc())->GetPageText(), kPage);
}

INSTANTIATE_TEST_SUITE_P(Links, NetRoundTrip, ::testing::Values(Link::Tcp, Link::Pty),
                         [](const auto& info) { return info.param == Link::Tcp ? "Tcp" : "Pty"; });

}  // namespace
