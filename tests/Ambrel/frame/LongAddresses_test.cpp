// A long address goes whole wherever it goes: typed or pasted into the
// address bar, into the histories and back by Back and Forward, into a
// favourite's file and out of it again. The server is asked for the whole
// of it, never for a part of it cut to fit; one longer than the program
// carries (AddressLogin.h) is refused in a box before anything is asked
// for, on every road it can come by, and kept nowhere.

#include "FrameFixture.h"

#include "AddressLogin.h"
#include "AviAnimWnd.h"
#include "BrowserView.h"

#include "plat/ui/FileDialog.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>

using namespace frametest;

namespace {

constexpr const char* kReportPage = "<html><head><title>Report</title></head><body><p>Readings</p></body></html>";

class LongAddresses : public FrameFixture {
protected:
    std::string Site() const { return "http://127.0.0.1:" + std::to_string(m_Web.Port()); }
    // A report's address of exactly `length` characters, its query naming
    // readings that tell it from another of the same length.
    std::string Report(std::size_t length, char reading) const
    {
        const std::string head = Site() + "/report.htm?r=";
        return head + std::string(length - head.size(), reading);
    }
    // The request target an address asks the server for.
    std::string Target(const std::string& address) const { return address.substr(Site().size()); }
    bool GlobeRests() { return !Frame().GetGlobe()->IsPlaying(); }
    // The browser view shows the page of that address, all of it come.
    bool Shown(const std::string& address)
    {
        return processEventsUntil(
            [&] {
                const CBrowserView* view = Frame().GetBrowserView();
                return Frame().GetViewState() == 2 && view && !view->IsBusy() && view->GetLocationUrl() == address &&
                       view->GetHtmlView()->toPlainText().contains(QStringLiteral("Readings")) && GlobeRests();
            },
            ambreltest::kGuard);
    }
    // What the server was asked for since the last clearing.
    std::vector<std::string> Asked()
    {
        EXPECT_TRUE(m_Web.WaitForIdle());
        const std::vector<std::string> asked = RequestedPaths();
        m_Web.ClearRequests();
        return asked;
    }
    // Pastes text over what the address bar holds, and presses Enter.
    void PasteAddress(const std::string& text)
    {
        QApplication::clipboard()->setText(QString::fromStdString(text));
        QLineEdit* edit = Frame().GetAddressBar().lineEdit();
        edit->setFocus();
        edit->selectAll();
        edit->paste();
        Frame().OnAddressEnter();
        Settle();
    }
    std::filesystem::path Favorites() const { return Work() / "Favorites"; }
    // The page on show added to Favorites as name.
    void AddFavorite(const std::string& name)
    {
        plat::ui::FileDialogRecorder dialogs;
        dialogs.scriptAnswer({QString::fromStdString((Favorites() / name).string())});
        Frame().OnCommand(CMainFrame::ID_ADD_TO_FAVORITES);
        Settle();
    }
    // The favourite of that file, chosen from the menu.
    void OpenFavorite(const std::string& name)
    {
        const QString entry = QString::fromStdString(name.substr(0, name.size() - 4));
        for (QAction* action : Frame().GetFavoritesMenu()->actions()) {
            if (action->text() == entry) {
                action->trigger();
                Settle();
                return;
            }
        }
        ADD_FAILURE() << "the Favorites menu holds no " << name;
    }
};

// Typed, pasted, Back and Forward, a favourite written and opened: the
// server gets the whole path, and the bar, the histories and the favourite
// hold the whole address.
TEST_F(LongAddresses, ALongAddressIsAskedForWholeOnEveryRoad)
{
    ServeFile("/report.htm", kReportPage);
    Start();
    for (const std::size_t length : {300, 2000, 20000, 100000}) {
        SCOPED_TRACE(length);
        const std::string typed = Report(length, 'a');
        const std::string pasted = Report(length, 'b');
        m_Web.ClearRequests();

        TypeAddress(typed);
        ASSERT_TRUE(Shown(typed));
        EXPECT_EQ(Asked(), std::vector<std::string>{Target(typed)});
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), typed);

        PasteAddress(pasted);
        ASSERT_TRUE(Shown(pasted));
        EXPECT_EQ(Asked(), std::vector<std::string>{Target(pasted)});
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), pasted);
        EXPECT_EQ(Frame().GetAddressBar().itemText(0).toStdString(), pasted);
        EXPECT_EQ(Frame().GetAddressBar().itemText(1).toStdString(), typed);
        EXPECT_EQ(Frame().GetCurrentUrl(), pasted);

        Frame().OnCommand(CMainFrame::ID_GO_BACK);
        ASSERT_TRUE(Shown(typed));
        EXPECT_EQ(Asked(), std::vector<std::string>{Target(typed)});
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), typed);
        Frame().OnCommand(CMainFrame::ID_GO_FORWARD);
        ASSERT_TRUE(Shown(pasted));
        EXPECT_EQ(Asked(), std::vector<std::string>{Target(pasted)});
        const std::vector<std::string> history = Doc().GetHistory();
        ASSERT_GE(history.size(), 2u);
        EXPECT_EQ(history[history.size() - 2], typed);
        EXPECT_EQ(history.back(), pasted);

        const std::string name = "report" + std::to_string(length) + ".url";
        AddFavorite(name);
        EXPECT_EQ(ReadWholeFile(Favorites() / name), "[InternetShortcut]\r\nURL=" + pasted + "\r\n");
        TypeAddress(typed);
        ASSERT_TRUE(Shown(typed));
        m_Web.ClearRequests();
        OpenFavorite(name);
        ASSERT_TRUE(Shown(pasted));
        EXPECT_EQ(Asked(), std::vector<std::string>{Target(pasted)});
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), pasted);
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

// The longest address the program carries, every character of it one
// that is sent escaped (three bytes in UTF-8, nine on the wire), a long
// login among them, is asked for whole with its login: curl sends it.
TEST_F(LongAddresses, TheLongestAddressIsAskedForWholeEvenAllEscaped)
{
    ServeFile("/report.htm", kReportPage);
    Start();
    std::string password;
    for (int i = 0; i < 1000; ++i)
        password += "\xE2\x82\xAC";  // the euro sign
    const std::string login = "op:" + password;
    const std::string head = "http://" + login + "@" + Site().substr(7) + "/report.htm?r=";
    std::string address = head;
    while (address.size() + 3 <= kMaxAddressBytes)
        address += "\xE2\x82\xAC";
    address.append(kMaxAddressBytes - address.size(), 'a');
    ASSERT_EQ(address.size(), kMaxAddressBytes);
    const std::string kept = Site() + address.substr(head.size() - std::string("/report.htm?r=").size());
    TypeAddress(address);
    ASSERT_TRUE(Shown(kept));
    ASSERT_TRUE(m_Web.WaitForIdle());
    const std::vector<loggersim::WebRequest> asked = m_Web.Requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(QByteArray::fromPercentEncoding(QByteArray::fromStdString(asked[0].path)).toStdString(), Target(kept));
    EXPECT_EQ(asked[0].Header("Authorization"), "Basic " + QByteArray::fromStdString(login).toBase64().toStdString());
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), kept);
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

// Past the longest, by a byte or far past it, typed, pasted, a favourite
// or a page's link: told in a box, nothing asked of any server, kept in no
// history, and the page on show stays.
TEST_F(LongAddresses, AnAddressPastTheLongestIsRefusedOnEveryRoad)
{
    ServeFile("/report.htm", kReportPage);
    const std::string tooLong = Report(2 * kMaxAddressBytes, 'c');
    std::filesystem::create_directories(Favorites());
    std::ofstream(Favorites() / "huge.url", std::ios::binary) << "[InternetShortcut]\r\nURL=" << tooLong << "\r\n";
    Start();
    const std::string shown = Report(300, 'a');
    TypeAddress(shown);
    ASSERT_TRUE(Shown(shown));
    const int kept = Frame().GetAddressBar().count();
    const std::size_t history = Doc().GetHistory().size();
    const struct {
        const char* road;
        std::size_t bytes;
        std::function<void()> open;
    } rows[] = {
        {"typed, a byte past", kMaxAddressBytes + 1, [&] { TypeAddress(Report(kMaxAddressBytes + 1, 'd')); }},
        {"typed", 2 * kMaxAddressBytes, [&] { TypeAddress(tooLong); }},
        {"pasted", 2 * kMaxAddressBytes, [&] { PasteAddress(tooLong); }},
        {"a favourite", 2 * kMaxAddressBytes, [&] { OpenFavorite("huge.url"); }},
        {"a page's link", 2 * kMaxAddressBytes,
         [&] {
             emit Frame().GetBrowserView()->GetHtmlView()->anchorClicked(QUrl(QString::fromStdString(tooLong)));
             Settle();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.road);
        m_Web.ClearRequests();
        m_Boxes.clear();
        row.open();
        ASSERT_TRUE(processEventsUntil([&] { return !m_Boxes.boxes().empty() && GlobeRests(); }, ambreltest::kGuard));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Address Not Opened"));
        EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(),
                  "Ambrel cannot open this address: it is " + std::to_string(row.bytes) +
                      " bytes long, longer than the 262144 bytes an address may be.");
        EXPECT_TRUE(Asked().empty());
        EXPECT_EQ(Frame().GetAddressBar().count(), kept);
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), shown);
        EXPECT_EQ(Doc().GetHistory().size(), history);
        EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), shown);
        EXPECT_EQ(Frame().GetCurrentUrl(), shown);
    }
}

}  // namespace
