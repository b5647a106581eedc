// Typing into the address bar as a user does, key by key: Enter goes to
// what was typed, and the history offers its matches in a list below the
// bar without writing them into it; a page that arrives meanwhile leaves
// the text typed alone.

#include "FrameFixture.h"

#include "BrowserView.h"
#include "Screenshot.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace frametest;

namespace {

class AddressEntry : public FrameFixture {
protected:
    // The history of an earlier run, newest first.
    void StoreHistory(const std::vector<std::string>& addresses)
    {
        std::filesystem::create_directories(m_Folder / "registry" / "Brackwen Applications");
        std::ofstream out(m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf");
        out << "[Settings]\n";
        for (std::size_t i = 0; i < addresses.size(); ++i)
            out << "AddressCombo" << i << "=" << addresses[i] << "\n";
    }
    QLineEdit& Edit() { return *Frame().GetAddressBar().lineEdit(); }
    // Clears the bar and types text into it, key by key.
    void Type(const std::string& text)
    {
        Frame().show();
        Frame().activateWindow();
        Frame().GetAddressBar().setFocus();
        Edit().selectAll();
        QTest::keyClick(&Edit(), Qt::Key_Delete);
        QTest::keyClicks(&Edit(), QString::fromStdString(text));
        Settle();
    }
    std::string Site() const { return "http://127.0.0.1:" + std::to_string(m_Web.Port()); }
};

TEST_F(AddressEntry, EnterGoesToWhatWasTypedWhileTheHistoryIsOfferedInAList)
{
    ServeFile("/index.htm", "<html><body><h1>Logger</h1></body></html>");
    ServeFile("/custom/boiler.xml", PageBytes(2));
    StoreHistory({Site() + "/custom/boiler.xml"});
    Start();
    Frame().resize(800, 400);

    const std::string typed = Site() + "/";
    Type(typed);
    // The bar holds exactly the keys pressed; the match waits in a list below it.
    EXPECT_EQ(Edit().text().toStdString(), typed);
    EXPECT_FALSE(Edit().hasSelectedText());
    QCompleter* completer = Frame().GetAddressBar().completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->completionMode(), QCompleter::PopupCompletion);
    ASSERT_TRUE(completer->popup()->isVisible());
    ASSERT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(completer->currentCompletion().toStdString(), Site() + "/custom/boiler.xml");
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_address_typed")).isEmpty());
    EXPECT_FALSE(SaveScreenshot(*completer->popup(), QStringLiteral("ambrel_address_history_list")).isEmpty());

    m_Web.ClearRequests();
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Frame().GetCurrentUrl(), typed);
    EXPECT_EQ(Frame().GetViewState(), 2);
    ASSERT_TRUE(StepUntil([&] { return !RequestedPaths().empty(); }));
    const auto paths = RequestedPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/custom/boiler.xml"), 0);
    EXPECT_EQ(Edit().text().toStdString(), typed);
    EXPECT_EQ(Frame().GetAddressBar().itemText(0).toStdString(), typed);
}

// Choosing the offered entry with the arrow key and Enter goes there, once.
TEST_F(AddressEntry, AnEntryChosenFromTheListIsOpenedOnce)
{
    ServeFile("/custom/boiler.xml", PageBytes(2));
    StoreHistory({Site() + "/custom/boiler.xml"});
    Start();
    Type(Site() + "/cu");
    QCompleter* completer = Frame().GetAddressBar().completer();
    ASSERT_TRUE(completer->popup()->isVisible());
    // The frame opens an address on either signal: one of them, once.
    QSignalSpy chosen(&Frame().GetAddressBar(), &QComboBox::activated);
    QSignalSpy entered(&Edit(), &QLineEdit::returnPressed);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(chosen.count() + entered.count(), 1);
    EXPECT_EQ(Frame().GetCurrentUrl(), Site() + "/custom/boiler.xml");
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
}

// A page asked for earlier arrives while the user types another address,
// a logger's page or a web page: the bar keeps what is being typed, and
// Enter opens that, not the page that came. Once entered, the bar follows
// the pages again.
TEST_F(AddressEntry, APageThatArrivesLeavesTheAddressBeingTypedAlone)
{
    ServeFile("/custom/boiler.xml", PageBytes(2));
    ServeFile("/custom/supply.xml", PageBytes(3));
    ServeFile("/custom/pump.xml", PageBytes(4));
    ServeFile("/status.htm", "<html><head><title>Status</title></head><body><h1>Status</h1></body></html>");
    Start();
    const struct {
        const char* arriving;
        bool webPage;
        const char* typed;
        int typedControls;
        bool listShown;  // the history offers a match of what is typed
    } rows[] = {
        {"/custom/boiler.xml", false, "/custom/SUPPLY.xml", 3, true},
        {"/custom/boiler.xml", false, "/custom/pump.xml", 4, false},
        {"/status.htm", true, "/custom/SUPPLY.xml", 3, true},
    };
    // A logger's page comes with the comms window's ticks, a web page as the
    // browser view's Qt Network brings it.
    const auto waitFor = [&](bool webPage, const std::function<bool()>& done) {
        return webPage ? processEventsUntil(done, ambreltest::kGuard) : StepUntil(done);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.arriving) + " while typing " + row.typed);
        // Another page on show first.
        TypeAddress(Site() + "/custom/supply.xml");
        ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
        m_Web.Hold(row.arriving);
        m_Web.ClearRequests();
        TypeAddress(Site() + row.arriving);
        ASSERT_TRUE(waitFor(row.webPage, [&] { return m_Web.RequestCount() == 1; }));

        const std::string typed = Site() + row.typed;
        Type(typed);
        EXPECT_EQ(Frame().GetAddressBar().completer()->popup()->isVisible(), row.listShown);
        m_Web.Release(row.arriving);
        ASSERT_TRUE(waitFor(row.webPage, [&] {
            return row.webPage ? Frame().GetBrowserView()->GetLocationName() == QStringLiteral("Status") &&
                                     !Frame().GetBrowserView()->IsBusy()
                               : PageControls() == 2;
        }));
        EXPECT_EQ(Edit().text().toStdString(), typed) << "the page that came took the bar";

        QTest::keyClick(&Edit(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Frame().GetCurrentUrl(), typed);
        ASSERT_TRUE(StepUntil([&] { return PageControls() == row.typedControls; }));
        EXPECT_EQ(Edit().text().toStdString(), typed);
        EXPECT_EQ(RequestedPaths().back(), row.typed) << "the page typed is asked for";
    }
}

}  // namespace
