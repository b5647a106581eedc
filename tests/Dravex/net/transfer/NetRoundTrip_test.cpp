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
#include "RoundTripFixture.h"
#include "SampleRateClockIcon.h"
#include "TbusEnumerator.h"
#include "WebIcon.h"
#include "WebIconDialog.h"

#include "LoggerTextCases.h"

#include "loggersim/MessageCodes.h"
#include "loggersim/WireBytes.h"

#include "plat/ui/ControlId.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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

class NetRoundTrip : public RoundTripFixture, public ::testing::WithParamInterface<Link> {
protected:
    void Start()
    {
        if (GetParam() == Link::Tcp) {
            Connect();
            return;
        }
        ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
    }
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
        MakeNet(net, "Boiler Room");
        auto& web = net.Add<CWebIcon>(500, 10);
        web.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
        web.SetPageText(kPage);
        ASSERT_EQ(web.AddImage(m_root + "/pictures/logo.gif"), 1);
        web.SetPagePath(m_root + "/pictures/back.jpg");

        Start();
        ASSERT_TRUE(Uploaded(net.Doc()));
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
    ASSERT_TRUE(Downloaded(doc));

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

// Over loopback TCP, the web page's name on its whole road and back.
class WebPageRoad : public RoundTripFixture {
protected:
    // The paths of the files asked for by path, one per file.
    std::vector<std::string> FilesAsked() const
    {
        std::vector<std::string> paths;
        for (const auto& r : peer.Requests()) {
            if (r.code != loggersim::TSM_FULLPATHFILEGET || r.attempt != 1)
                continue;
            const loggersim::WireReader in(r.payload, true);
            if (in.U32(0) == 0)
                paths.push_back(in.Text(4, in.size()));
        }
        return paths;
    }
};

// A page whose image control shows picture.
std::string PageShowing(const std::string& picture)
{
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n"
                       "<CONTROL><Style>Image Control</Style><Settings>&lt;VALUES&gt;&lt;Filename&gt;" +
                       picture + "&lt;/Filename&gt;&lt;/VALUES&gt;</Settings></CONTROL>\r\n</WebtallyPage>\r\n";
    AppendChecksum(page);
    return page;
}

// A page that names no picture.
const std::string kPlainPage = [] {
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n"
                       "<PAGESETUP><Width>640</Width></PAGESETUP>\r\n</WebtallyPage>\r\n";
    AppendChecksum(page);
    return page;
}();

class WebPageNameRoad : public WebPageRoad, public ::testing::WithParamInterface<loggertext::TextCase> {};

// The name typed into the web icon's dialog is the one the logger keeps the
// page under, and the one the page comes back under: its page file beside
// the net in UTF-8, in the bundle and the page list the logger's bytes,
// and read back by Download Net into the file its icon loads. Its picture,
// named alike, travels the same way.
TEST_P(WebPageNameRoad, TypedKeptSentAndReadBackUnderOneName)
{
    const loggertext::TextCase& c = GetParam();
    const std::string utf8(c.utf8);
    const std::string bytes(c.bytes);
    const Bytes picture = Pattern(301, 5);
    const std::string picturePath = m_root + "/pictures/" + utf8 + ".gif";
    NetRoundTripWriteFile(picturePath, picture);
    const std::string page = PageShowing(utf8 + ".gif");
    const std::string netPath = m_root + "/nets/Anlage.nt2";

    IconNet net{AllIconKinds()};
    MakeNet(net, "Anlage");
    auto& web = net.Add<CWebIcon>(500, 10);
    {
        CWebIconDialog dialog(web);
        dialog.show();
        auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CWebIconDialog::IDC_PAGE_NAME));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        for (const QChar ch : QString::fromStdString(utf8)) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &key);
        }
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(web.GetName().Bytes(), bytes);
    // Designed: a page with a picture.
    web.SetPageText(page);
    ASSERT_EQ(web.AddImage(picturePath), 1);

    // Beside the net, under the name as shown.
    ASSERT_TRUE(net.Doc().SaveNet(true, netPath));
    EXPECT_EQ(web.GetPageFileName(), m_root + "/nets/Anlage/" + utf8 + ".xml");
    EXPECT_EQ(ReadFile(web.GetPageFileName()), Bytes(page.begin(), page.end()));

    // On the logger, under the logger's bytes, and in its page list.
    Connect();
    ASSERT_TRUE(Uploaded(net.Doc()));
    peer.WithModel([&](loggersim::LoggerModel& m) {
        ASSERT_NE(m.FindFile("/custom/" + bytes + ".xml"), nullptr);
        EXPECT_EQ(*m.FindFile("/custom/" + bytes + ".xml"), Bytes(page.begin(), page.end()));
        ASSERT_NE(m.FindFile("/custom/" + bytes + ".gif"), nullptr);
        EXPECT_EQ(*m.FindFile("/custom/" + bytes + ".gif"), picture);
        EXPECT_EQ(m.PageListEntries(), (std::vector<loggersim::PageListEntry>{{true, "/" + bytes + ".xml"},
                                                                              {false, "/" + bytes + ".gif"}}));
    });

    // Read back: asked for by the same bytes, written where the icon loads it.
    IconNet readBack{AllIconKinds()};
    const QString status = Download(readBack.Doc());
    EXPECT_TRUE(status.startsWith(QStringLiteral("Program Net Downloaded Successfully"))) << status.toStdString();
    EXPECT_EQ(FilesAsked(), (std::vector<std::string>{"/custom/" + bytes + ".xml", "/custom/" + bytes + ".gif"}));
    CWebIcon* back = WebIconOf(readBack.Doc());
    ASSERT_NE(back, nullptr);
    const std::string folder = m_root + "/start/Anlage/";
    EXPECT_EQ(back->GetName().Bytes(), bytes);
    EXPECT_EQ(back->GetPageFileName(), folder + utf8 + ".xml");
    EXPECT_EQ(back->GetPageText(), page);
    EXPECT_EQ(ReadFile(folder + utf8 + ".xml"), Bytes(page.begin(), page.end()));
    Bytes pictureBack = ReadFile(folder + utf8 + ".gif");
    if (pictureBack.size() == picture.size() + 1 && pictureBack.back() == 0)
        pictureBack.pop_back();  // the link's pad byte
    EXPECT_EQ(pictureBack, picture);
    // The logger still holds the very bytes it was sent.
    peer.WithModel([&](loggersim::LoggerModel& m) {
        ASSERT_NE(m.FindFile("/custom/" + bytes + ".xml"), nullptr);
        EXPECT_EQ(*m.FindFile("/custom/" + bytes + ".xml"), Bytes(page.begin(), page.end()));
    });
}

std::vector<loggertext::TextCase> PageNameCases()
{
    std::vector<loggertext::TextCase> cases;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        if (std::string_view(c.utf8).find('/') == std::string_view::npos)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Texts, WebPageNameRoad, ::testing::ValuesIn(PageNameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A Custom Web-Page icon dropped into the net and not designed yet: the net
// goes to the logger without a page for it, and comes back with the icon
// as it was, undesigned, beside a designed one that comes back whole.
TEST_F(WebPageRoad, AnUndesignedWebIconGoesAndComesBackUndesigned)
{
    IconNet net{AllIconKinds()};
    MakeNet(net, "Plant");
    auto& undesigned = net.Add<CWebIcon>(300, 10);
    const LoggerText undesignedName = undesigned.GetName();
    ASSERT_EQ(undesignedName.Bytes().rfind("Web", 0), 0u);
    auto& designed = net.Add<CWebIcon>(500, 10);
    designed.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    designed.SetPageText(kPlainPage);
    designed.SetPageFileName({});
    {
        // Its dialog shows no layout: the page was never designed.
        CWebIconDialog dialog(undesigned);
        dialog.show();
        auto* layout = qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CWebIconDialog::IDC_LAYOUT_FILE));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->text(), QStringLiteral("<none>"));
        dialog.done(QDialog::Rejected);
    }

    Connect();
    ASSERT_TRUE(Uploaded(net.Doc()));
    peer.WithModel([&](loggersim::LoggerModel& m) {
        EXPECT_EQ(m.FindFile("/custom/" + undesignedName.Bytes() + ".xml"), nullptr);
        EXPECT_NE(m.FindFile("/custom/Boiler.xml"), nullptr);
    });

    IconNet readBack{AllIconKinds()};
    const QString status = Download(readBack.Doc());
    EXPECT_TRUE(status.startsWith(QStringLiteral("Program Net Downloaded Successfully"))) << status.toStdString();
    // Nothing is asked of the logger that it was not sent.
    EXPECT_EQ(FilesAsked(), (std::vector<std::string>{"/custom/Boiler.xml"}));
    std::vector<CWebIcon*> webs;
    for (const auto& object : readBack.Doc().GetObjects())
        if (auto* w = dynamic_cast<CWebIcon*>(object.get()))
            webs.push_back(w);
    ASSERT_EQ(webs.size(), 2u);
    EXPECT_EQ(webs[0]->GetName(), undesignedName);
    EXPECT_EQ(webs[0]->GetPageText(), "");
    EXPECT_EQ(webs[0]->GetPageFileName(), "");
    EXPECT_EQ(webs[0]->GetPagePath(), "");
    EXPECT_EQ(webs[1]->GetPageText(), kPlainPage);
    EXPECT_EQ(webs[1]->GetPageFileName(), m_root + "/start/Plant/Boiler.xml");

    // Designed now, the icon's page goes with the next upload and comes back.
    webs[0]->SetPageText(kPlainPage);
    ASSERT_TRUE(Uploaded(readBack.Doc()));
    IconNet again{AllIconKinds()};
    EXPECT_TRUE(Downloaded(again.Doc()));
    CWebIcon* first = WebIconOf(again.Doc());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), undesignedName);
    EXPECT_EQ(first->GetPageText(), kPlainPage);
}

// A net the user saved in the start folder under the name of the net read
// back keeps its file, pages and pictures: the net read back takes a place
// of its own beside it, numbered, and each later read back the next one,
// past the page folder the one before it filled.
TEST_F(WebPageRoad, ANetReadBackNeverWritesOverANetSavedUnderItsName)
{
    const Bytes logo = Pattern(400, 3);
    NetRoundTripWriteFile(m_root + "/pictures/logo.gif", logo);
    const std::string page = PageShowing("logo.gif");
    IconNet net{AllIconKinds()};
    MakeNet(net, "Plant");
    auto& web = net.Add<CWebIcon>(500, 10);
    web.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    web.SetPageText(page);
    ASSERT_EQ(web.AddImage(m_root + "/pictures/logo.gif"), 1);
    Connect();
    ASSERT_TRUE(Uploaded(net.Doc()));

    // The user's own net "Plant" in the start folder, its page and picture beside it.
    IconNet saved{AllIconKinds()};
    MakeNet(saved, "Plant");
    auto& own = saved.Add<CWebIcon>(500, 10);
    own.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    own.SetPageText(kPlainPage);
    const std::string savedNet = m_root + "/start/Plant.nt2";
    ASSERT_TRUE(saved.Doc().SaveNet(true, savedNet));
    const std::string savedFolder = m_root + "/start/Plant/";
    const Bytes ownLogo = Pattern(500, 9);
    NetRoundTripWriteFile(savedFolder + "logo.gif", ownLogo);
    ASSERT_EQ(ReadFile(savedFolder + "Boiler.xml"), Bytes(kPlainPage.begin(), kPlainPage.end()));
    const Bytes savedBytes = ReadFile(savedNet);

    for (const int round : {2, 3}) {
        SCOPED_TRACE(round);
        IconNet readBack{AllIconKinds()};
        ASSERT_TRUE(Downloaded(readBack.Doc()));
        EXPECT_EQ(ReadFile(savedNet), savedBytes);
        EXPECT_EQ(ReadFile(savedFolder + "Boiler.xml"), Bytes(kPlainPage.begin(), kPlainPage.end()));
        EXPECT_EQ(ReadFile(savedFolder + "logo.gif"), ownLogo);
        const std::string numbered = m_root + "/start/Plant (" + std::to_string(round) + ")";
        EXPECT_EQ(readBack.Doc().pathName().toStdString(), numbered + ".nt2");
        const std::string folder = numbered + "/";
        CWebIcon* back = WebIconOf(readBack.Doc());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetPageFileName(), folder + "Boiler.xml");
        EXPECT_EQ(back->GetPageText(), page);
        Bytes logoBack = ReadFile(folder + "logo.gif");
        if (logoBack.size() == logo.size() + 1 && logoBack.back() == 0)
            logoBack.pop_back();  // the link's pad byte
        EXPECT_EQ(logoBack, logo);
    }

    IconNet reopened{AllIconKinds()};
    std::string path = savedNet;
    ASSERT_TRUE(reopened.Doc().OpenNet(false, true, path));
    ASSERT_NE(WebIconOf(reopened.Doc()), nullptr);
    EXPECT_EQ(WebIconOf(reopened.Doc())->GetPageText(), kPlainPage);
}

// The net read back and its page folder go together, numbered as one past a
// net file of that name, a page folder of that name, or both: what stands
// there keeps every file as it was, and takes none of the net read back's.
// An empty folder, holding nothing to write over, is taken as it is.
struct TakenPlace {
    const char* name;
    std::vector<std::string> taken;  // in the start folder: a net file, a folder with a page, or one left empty
    const char* readBackAs;
};

class ReadBackPlace : public WebPageRoad, public ::testing::WithParamInterface<TakenPlace> {};

TEST_P(ReadBackPlace, IsNumberedPastAnyNetFileOrPageFolderOfItsName)
{
    const TakenPlace& row = GetParam();
    IconNet net{AllIconKinds()};
    MakeNet(net, "Plant");
    auto& web = net.Add<CWebIcon>(500, 10);
    web.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    web.SetPageText(kPlainPage);
    Connect();
    ASSERT_TRUE(Uploaded(net.Doc()));

    // What stands there: a net file of bytes of its own, a page folder with
    // a page of the read back's name in it, an empty folder.
    namespace fs = std::filesystem;
    const std::string start = m_root + "/start/";
    const Bytes held = Pattern(300, 5);
    for (const std::string& place : row.taken) {
        if (place.ends_with(".nt2")) {
            NetRoundTripWriteFile(start + place, held);
        } else if (place.ends_with("/")) {
            ASSERT_TRUE(fs::create_directory(start + place));
        } else {
            ASSERT_TRUE(fs::create_directory(start + place));
            NetRoundTripWriteFile(start + place + "/Boiler.xml", held);
        }
    }
    auto contents = [&] {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::recursive_directory_iterator(start))
            if (entry.is_regular_file() && entry.path().filename() != "dlnet.bin")
                files[entry.path().string()] = ReadFile(entry.path().string());
        return files;
    };
    const std::map<std::string, Bytes> before = contents();

    IconNet readBack{AllIconKinds()};
    ASSERT_TRUE(Downloaded(readBack.Doc()));
    const std::string numbered = start + row.readBackAs;
    EXPECT_EQ(readBack.Doc().pathName().toStdString(), numbered + ".nt2");
    CWebIcon* back = WebIconOf(readBack.Doc());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPageFileName(), numbered + "/Boiler.xml");
    EXPECT_EQ(back->GetPageText(), kPlainPage);

    // Everything there before is as it was; what is new is the read back's alone.
    std::map<std::string, Bytes> after = contents();
    for (const auto& [path, bytes] : before) {
        ASSERT_TRUE(after.count(path)) << path;
        EXPECT_EQ(after.at(path), bytes) << path;
        after.erase(path);
    }
    for (const auto& [path, bytes] : after)
        EXPECT_TRUE(path.starts_with(numbered + "/")) << path;
    EXPECT_FALSE(after.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReadBackPlace,
    ::testing::Values(TakenPlace{"Free", {}, "Plant"}, TakenPlace{"NetFile", {"Plant.nt2"}, "Plant (2)"},
                      TakenPlace{"FolderAlone", {"Plant"}, "Plant (2)"},
                      TakenPlace{"Both", {"Plant.nt2", "Plant"}, "Plant (2)"},
                      TakenPlace{"NumberedFolderToo", {"Plant.nt2", "Plant", "Plant (2)"}, "Plant (3)"},
                      TakenPlace{"EmptyFolder", {"Plant/"}, "Plant"},
                      TakenPlace{"NetFileAndEmptyFolder", {"Plant.nt2", "Plant/"}, "Plant (2)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A page the logger does not have, or one that does not read back, is told:
// never "Downloaded Successfully" with an empty page.
TEST_F(WebPageRoad, APageThatCannotBeReadBackIsTold)
{
    IconNet net{AllIconKinds()};
    MakeNet(net, "Plant");
    auto& web = net.Add<CWebIcon>(500, 10);
    web.SetName(LoggerText::FromLoggersOwnBytes("K\xFC" "che"));
    web.SetPageText(kPlainPage);
    Connect();
    ASSERT_TRUE(Uploaded(net.Doc()));

    // The page on the logger damaged: fetched, but its check fails.
    peer.WithModel([&](loggersim::LoggerModel& m) {
        Bytes& page = m.files.at("/custom/K\xFC" "che.xml");
        page[10] ^= 0x01;
    });
    IconNet damaged{AllIconKinds()};
    QString status = Download(damaged.Doc());
    EXPECT_EQ(status.toStdString(), "Error While Loading Web Page File:\n" + m_root +
                                         "/start/Plant/K\xC3\xBC" "che.xml\n\nUnable to continue.");

    // The page gone from the logger: its error reply ends the download.
    peer.WithModel([&](loggersim::LoggerModel& m) { m.files.erase("/custom/K\xFC" "che.xml"); });
    IconNet missing{AllIconKinds()};
    status = Download(missing.Doc());
    EXPECT_FALSE(status.contains(QStringLiteral("Successfully"))) << status.toStdString();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Error encountered while downloading web icon files")))
        << status.toStdString();
}

}  // namespace
