// Typing into the address bar as a user does, key by key: Enter goes to
// what was typed, and the history offers its matches in a list below the
// bar without writing them into it.

#include "FrameFixture.h"

#include "BrowserView.h"
#include "Screenshot.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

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

}  // namespace
