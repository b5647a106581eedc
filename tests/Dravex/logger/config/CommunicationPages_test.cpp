/*
 * Drives the Communication, Network and Modem pages of a configuration sheet, and the two dialogs
 * the Network page opens, through their widgets and without connecting to a logger. Typed text
 * stays in the controls until its page commits, through OnOK, on leaving the page or in SavePages;
 * the tests then read the sheet's ConfigImage, while refusals are read from the message box
 * recorder. The link boxes on the Communication page decide what the other two pages enable and
 * check, so tests that depend on the links set those first. Modal dialogs are answered from a zero
 * timer queued before the click that opens them.
 */
#include "AdvancedNetworkDialog.h"
#include "DialogHelpers.h"
#include "CommunicationPage.h"
#include "ConfigSheet.h"
#include "ConfigTestSupport.h"
#include "LoggerSession.h"
#include "LoggerString.h"
#include "LoggerTextEditChecks.h"
#include "ModemPage.h"
#include "NetworkPage.h"
#include "Screenshot.h"
#include "SmtpSettingsDialog.h"

#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace {

using configtest::MemorySecretStore;
using Comm = CCommunicationPage;

// Gives each test a new sheet, already shown, with its own session, secret store and box recorder,
// so that no edit or message carries over from one test to the next.
class CommPagesTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        // The base class's set-up comes before the first use of m_root, under which the config
        // folder is made.
        ShellTestFolders::SetUp();
        shellTestApp();
        // FileText reads BKW.ini from this folder. Making it here matters because opening a file
        // for writing does not create the folders above it.
        std::filesystem::create_directories(m_root + "/config");
        session.SetLoggerType(0);
        sheet = std::make_unique<CConfigSheet>(session, &store);
        sheet->resize(640, 520);
        // A Qt widget reports itself visible only while its ancestors are shown, so the isVisible
        // checks in the tests need the sheet on screen.
        sheet->show();
    }

    // Looks for a control by its id on the given page or dialog, or on the whole sheet when none
    // is given. A missing control, or one of another class than T, records a failure and returns
    // null. The test is not stopped, because a fatal assertion cannot be used in a function that
    // returns a value, so a caller that goes on to use the result would crash.
    template <class T = QLineEdit>
    T* Control(int id, QWidget* page = nullptr)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(page ? page : sheet.get(), id));
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    QWidget* Comm() { return sheet->CommunicationPage(); }
    QWidget* Net() { return sheet->NetworkPage(); }
    QWidget* Modem() { return sheet->ModemPage(); }
    // A click toggles the box, so a second Tick of the same id clears it again. It does nothing on
    // a disabled box, which is why tests set the links first.
    void Tick(int id) { Control<QCheckBox>(id, Comm())->click(); }
    // A failed assertion here leaves only this helper; the test itself goes on, with the old page
    // still current.
    void Open(QWidget* page) { ASSERT_TRUE(sheet->ActivatePage(sheet->indexOf(page))); }
    // Returns the settings file byte for byte, since binary mode leaves line ends alone. A file
    // that cannot be opened gives an empty string, so a search for absent text should be paired
    // with one for text that must be there.
    std::string FileText() const
    {
        std::ifstream in(m_root + "/config/BKW.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Answers the modal dialog a button opens, from the loop it runs.
    template <class Dialog>
    bool AnswerDialog(const std::function<void(Dialog&)>& answer, QAbstractButton* opener)
    {
        bool seen = false;
        // The click at the end does not return until the dialog closes, so the answer has to be
        // queued before it. The lambda may hold the locals by reference because the dialog's loop
        // runs while this function is still active.
        QTimer::singleShot(0, [&] {
            // A modal window of another type gives null here and is left open; seen then stays
            // false.
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            answer(*dialog);
            // Closes a dialog the answer left open, for example after a failed assertion returned
            // early; otherwise opener->click() would never come back.
            if (dialog->isVisible())
                dialog->reject();
        });
        opener->click();
        // True says that a dialog of the wanted type came up, not that its answer ran to the end.
        // Tests that need the latter set a flag of their own.
        return seen;
    }

    // Members are destroyed in reverse order, so the sheet goes first, while the store, session,
    // recorder and clock it may use still exist. Keep the sheet last, and the scope after the
    // clock it refers to.
    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    plat::ui::MessageBoxRecorder boxes;
    CLoggerSession session;
    // Kept outside the sheet, so that a second sheet built in the same test finds the secrets the
    // first one stored.
    MemorySecretStore store;
    std::unique_ptr<CConfigSheet> sheet;
};

// Walks the link boxes through Ethernet alone, both links and modem alone. The sheet's live values
// follow each click at once, whereas the image is checked only after the page has committed.
TEST_F(CommPagesTest, BothLinkBoxesForceAnswerOnlyAndDialOutNeedsTheModem)
{
    Open(Comm());
    auto* answerOnly = Control<QRadioButton>(Comm::IDC_ANSWER_ONLY, Comm());
    auto* dialOut = Control<QRadioButton>(Comm::IDC_ANSWER_AND_DIAL_OUT, Comm());
    auto* stay = Control<QCheckBox>(Comm::IDC_STAY_CONNECTED, Comm());
    // The defaults: Ethernet on, modem off, dial-out chosen.
    EXPECT_TRUE(Control<QCheckBox>(Comm::IDC_ENABLE_ETHERNET, Comm())->isChecked());
    EXPECT_TRUE(dialOut->isChecked());
    EXPECT_FALSE(answerOnly->isEnabled());
    EXPECT_FALSE(dialOut->isEnabled());
    EXPECT_FALSE(stay->isEnabled());

    // Dial-out was chosen while the modem was off. With both links on, the choice must move to
    // answer only, and dial-out must become unavailable rather than just unchecked.
    Tick(Comm::IDC_ENABLE_MODEM);  // both on
    EXPECT_EQ(sheet->liveModem, 1);
    EXPECT_TRUE(answerOnly->isChecked());
    EXPECT_TRUE(answerOnly->isEnabled());
    EXPECT_FALSE(dialOut->isEnabled());
    EXPECT_EQ(sheet->liveDialup, 0);
    EXPECT_FALSE(stay->isEnabled());

    // Taking Ethernet away makes dial-out available again. The test still has to click it, since
    // answer only is the choice the forced state left behind.
    Tick(Comm::IDC_ENABLE_ETHERNET);  // modem alone
    EXPECT_EQ(sheet->liveEthernet, 0);
    EXPECT_TRUE(dialOut->isEnabled());
    dialOut->click();
    EXPECT_EQ(sheet->liveDialup, 1);
    EXPECT_TRUE(stay->isEnabled()) << "staying connected needs dial-out";
    answerOnly->click();
    EXPECT_EQ(sheet->liveDialup, 0);
    EXPECT_FALSE(stay->isEnabled());

    // The image takes the choices when the page commits.
    ASSERT_TRUE(sheet->CommunicationPage()->OnOK());
    // These are the last choices made above: Ethernet off, modem on and answer only.
    EXPECT_EQ(sheet->Image().enableEthernet, 0u);
    EXPECT_EQ(sheet->Image().enableModem, 1u);
    EXPECT_EQ(sheet->Image().enableDialup, 0u);
}

TEST_F(CommPagesTest, TheFourBoxesWriteTheImageAtTheClick)
{
    Open(Comm());
    // Ethernet off, modem on and dial-out chosen is the state in which the stay-connected box is
    // enabled; in another state the click on it below would do nothing.
    Tick(Comm::IDC_ENABLE_ETHERNET);
    Tick(Comm::IDC_ENABLE_MODEM);
    Control<QRadioButton>(Comm::IDC_ANSWER_AND_DIAL_OUT, Comm())->click();
    // Changed in the image after the page was loaded, so the click has to work on the image's
    // present value. Bit 2 is 0x0004, and 0x0003 with it set is 0x0007; a value remembered from
    // loading would lose the two low bits.
    sheet->Image().bitField = 0x0003;
    Tick(Comm::IDC_FORCE_DTR);
    EXPECT_EQ(sheet->Image().bitField, 0x0007) << "only bit 2 changes";
    Tick(Comm::IDC_OPTIONAL_USE);
    Tick(Comm::IDC_STAY_CONNECTED);
    Tick(Comm::IDC_DISABLE_PPP_DIAL_IN);
    EXPECT_EQ(sheet->Image().enableOptionalUse, 1u);
    EXPECT_EQ(sheet->Image().stayConnected, 1);
    EXPECT_EQ(sheet->Image().disablePppDialIn, 1);
    Tick(Comm::IDC_FORCE_DTR);
    // The second click clears bit 2 again and leaves the two low bits set: 0x0007 without 0x0004
    // is 0x0003.
    EXPECT_EQ(sheet->Image().bitField, 0x0003);
}

TEST_F(CommPagesTest, MinutesAreShownWholeAndStoredAsSecondsWhenTyped)
{
    // Neither value is a whole number of minutes: 90 / 60 shows as 1, and 65535 / 60 as 1092 with
    // 15 seconds over.
    sheet->Image().EmailMinsBetween = 90;
    sheet->Image().FTPinter = 65535;
    sheet->CommunicationPage()->LoadFromImage();
    EXPECT_EQ(Control(Comm::IDC_EMAIL_MINUTES, Comm())->text(), QStringLiteral("1"));
    EXPECT_EQ(Control(Comm::IDC_FTP_MINUTES, Comm())->text(), QStringLiteral("1092"));
    // Left as shown, an interval keeps its seconds.
    ASSERT_TRUE(sheet->CommunicationPage()->OnOK());
    // Writing back the shown minutes would have cut 90 to 60 and 65535 to 65520, so a commit of an
    // untouched page must leave the seconds alone.
    EXPECT_EQ(sheet->Image().EmailMinsBetween, 90);
    EXPECT_EQ(sheet->Image().FTPinter, 65535);
    // Typed, it is whole minutes, the same as shown included.
    Control(Comm::IDC_EMAIL_MINUTES, Comm())->setText(QStringLiteral("2"));
    Control(Comm::IDC_FTP_MINUTES, Comm())->setText(QStringLiteral("3"));
    ASSERT_TRUE(sheet->CommunicationPage()->OnOK());
    EXPECT_EQ(sheet->Image().EmailMinsBetween, 120);
    EXPECT_EQ(sheet->Image().FTPinter, 180);
    sheet->CommunicationPage()->LoadFromImage();
    // The field shows 2 for the stored 120 seconds. Setting 0 first makes the second call a real
    // change of text, since setting a line edit to the text it already has changes nothing; the
    // field then counts as typed, and 2 * 60 gives 120.
    Control(Comm::IDC_EMAIL_MINUTES, Comm())->setText(QStringLiteral("0"));
    Control(Comm::IDC_EMAIL_MINUTES, Comm())->setText(QStringLiteral("2"));
    ASSERT_TRUE(sheet->CommunicationPage()->OnOK());
    EXPECT_EQ(sheet->Image().EmailMinsBetween, 120);
}

TEST_F(CommPagesTest, SettingsButtonsOpenTheirPagesAfterTheCommunicationPageCommits)
{
    Open(Comm());
    // Typed and not yet committed. The 7 found in the image further down shows that the button
    // commits this page before it opens the other.
    Control(Comm::IDC_EMAIL_RETRIES, Comm())->setText(QStringLiteral("7"));
    Control<QPushButton>(Comm::IDC_ETHERNET_SETTINGS, Comm())->click();
    // Runs whatever the click has posted before the current page is looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->currentWidget(), Net());
    EXPECT_EQ(sheet->Image().EmailRetries, 7);

    Open(Comm());
    Control<QPushButton>(Comm::IDC_MODEM_SETTINGS, Comm())->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->currentWidget(), Modem());

    // A refusal is said once and keeps the page.
    Open(Comm());
    // More than a 16-bit item holds. The text is well formed, so it is the range that refuses it.
    Control(Comm::IDC_FTP_RETRIES, Comm())->setText(QStringLiteral("70000"));
    Control<QPushButton>(Comm::IDC_MODEM_SETTINGS, Comm())->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->currentWidget(), Comm());
    // Exactly one box: the button commits the page and then changes pages, and the refusal must
    // not be repeated on the way.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Number of FTP Retries must be between 0 and 65535"));
}

// Sends mouse events to the tab bar, where other tests call ActivatePage, so that the check on
// leaving a page is also covered for a user's own click.
TEST_F(CommPagesTest, ClickingTheTabsMovesBetweenThePagesAsTheUserDoes)
{
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    auto clickTab = [&](int index) {
        const QPoint at = tabs->tabRect(index).center();
        // A press reports the left button as held, while the release below reports no button,
        // because Qt gives the buttons as they are after the event.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), tabs->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tabs, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), tabs->mapToGlobal(QPointF(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tabs, &release);
    };
    clickTab(sheet->indexOf(Comm()));
    ASSERT_EQ(sheet->currentWidget(), Comm());
    // Ethernet is on by default, so this makes both links active and forces answer only. The Modem
    // page is then enabled except for its dial-out fields.
    Tick(Comm::IDC_ENABLE_MODEM);
    clickTab(sheet->indexOf(Modem()));
    ASSERT_EQ(sheet->currentWidget(), Modem());
    EXPECT_FALSE(Control<QLabel>(CModemPage::IDC_DISABLED_NOTE, Modem())->isVisible());
    EXPECT_TRUE(Control(CModemPage::IDC_RINGS, Modem())->isEnabled());
    EXPECT_FALSE(Control(CModemPage::IDC_PHONE, Modem())->isEnabled()) << "answer only";

    // Zero rings are refused while the modem only answers, so the click on another tab must leave
    // the Modem page current.
    Control(CModemPage::IDC_RINGS, Modem())->setText(QStringLiteral("0"));
    clickTab(sheet->indexOf(Comm()));
    EXPECT_EQ(sheet->currentWidget(), Modem());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Answer after ___ Rings must be between 1 and 65535"));
    Control(CModemPage::IDC_RINGS, Modem())->setText(QStringLiteral("2"));
    clickTab(sheet->indexOf(Net()));
    EXPECT_EQ(sheet->currentWidget(), Net());
    EXPECT_EQ(sheet->Image().ansAfterRings, 2) << "committed when left";
}

// Sets the links on the Communication page for each case, then visits the other two pages and
// compares their notes and enabled fields with the choice. Network fields follow Ethernet, modem
// fields follow the modem, and the account fields need dial-out as well.
TEST_F(CommPagesTest, TheNetworkAndModemPagesFollowTheLinksAndSayWhenTheyAreOff)
{
    struct Case {
        bool ethernet;
        bool modem;
        bool dialOut;
    };
    // Both links together with dial-out is not listed, because the Communication page does not let
    // it be chosen.
    const Case cases[] = {{true, false, false}, {false, true, true}, {false, true, false}, {true, true, false},
                          {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ethernet << c.modem << c.dialOut);
        Open(Comm());
        auto* ethernet = Control<QCheckBox>(Comm::IDC_ENABLE_ETHERNET, Comm());
        auto* modem = Control<QCheckBox>(Comm::IDC_ENABLE_MODEM, Comm());
        // The boxes keep their state from the case before and a click toggles, so each is clicked
        // only if it differs from what the case wants.
        if (ethernet->isChecked() != c.ethernet)
            ethernet->click();
        if (modem->isChecked() != c.modem)
            modem->click();
        // The two choices are disabled while the modem is off, so they are clicked only in the
        // cases with a modem.
        if (c.modem)
            Control<QRadioButton>(c.dialOut ? Comm::IDC_ANSWER_AND_DIAL_OUT : Comm::IDC_ANSWER_ONLY, Comm())->click();

        Open(Net());
        EXPECT_EQ(Control<QLabel>(CNetworkPage::IDC_DISABLED_NOTE, Net())->isVisible(), !c.ethernet);
        EXPECT_EQ(Control(CNetworkPage::SegmentId(CNetworkPage::kIpAddress, 0), Net())->isEnabled(), c.ethernet);
        EXPECT_EQ(Control(CNetworkPage::IDC_DOMAIN, Net())->isEnabled(), c.ethernet);
        EXPECT_EQ(Control<QLabel>(1403, Net())->isEnabled(), c.ethernet);
        EXPECT_EQ(Control<QPushButton>(CNetworkPage::IDC_SMTP_SETTINGS, Net())->isEnabled(), c.ethernet);
        // The advanced settings stay reachable with Ethernet off, unlike the SMTP settings above.
        EXPECT_TRUE(Control<QPushButton>(CNetworkPage::IDC_ADVANCED, Net())->isEnabled());

        Open(Modem());
        EXPECT_EQ(Control<QLabel>(CModemPage::IDC_DISABLED_NOTE, Modem())->isVisible(), !c.modem);
        EXPECT_EQ(Control(CModemPage::IDC_RINGS, Modem())->isEnabled(), c.modem);
        EXPECT_EQ(Control(CModemPage::IDC_INIT_STRING, Modem())->isEnabled(), c.modem);
        EXPECT_EQ(Control(CModemPage::IDC_ANSWER_SCRIPT, Modem())->isEnabled(), c.modem);
        // The answer script's field follows the modem like its neighbours but is hidden, even
        // while its page is the current one.
        EXPECT_FALSE(Control(CModemPage::IDC_ANSWER_SCRIPT, Modem())->isVisible());
        // Phone, user name, password and dial-out timeout belong to dialling out: a modem that
        // only answers leaves them disabled.
        const bool account = c.modem && c.dialOut;
        for (int id : {CModemPage::IDC_PHONE, CModemPage::IDC_USER_NAME, CModemPage::IDC_PASSWORD,
                       CModemPage::IDC_DIAL_OUT_MINUTES})
            EXPECT_EQ(Control(id, Modem())->isEnabled(), account) << id;
        EXPECT_EQ(Control<QLabel>(1398, Modem())->isEnabled(), account);
        EXPECT_EQ(Control<QLabel>(1401, Modem())->isEnabled(), c.modem);
    }
    // Each page change commits the page being left, so no box here means that the untouched fields
    // passed in all five link states.
    EXPECT_TRUE(boxes.boxes().empty());
}

// Each whole-number field of the pages and their dialogs at the edges of
// what its item keeps: the number at the edge is taken as typed; one past it,
// numbers past 32 and 64 bits and the field's other wrong texts (under its
// least, blank, a sign, a letter, a point) are refused in the field's range
// box, the page kept, the item as it was and never a number cut to its low
// bits.
TEST_F(CommPagesTest, EachFieldTakesItsEdgeAndRefusesPastIt)
{
    enum Which { kComm, kNet, kModem };
    // One field with its highest accepted text, the first refused number and the message for it.
    // The held function reads the image when called, so the same one serves before and after a
    // refusal.
    struct Field {
        Which page;
        int id;
        const char* edge;
        const char* pastEdge;
        const char* message;
        std::function<std::uint32_t()> held;  // the image's item once the page is left
        // In the unit of the item, not of the field: 1092 typed minutes are expected as 65520
        // seconds, and an address segment as its own 8 bits of the 32-bit address.
        std::uint32_t taken;
        std::vector<const char*> refused;  // besides the numbers past the edge
    };
    // Refers to the sheet's own image and is not a copy, so the held functions below see every
    // commit.
    const ConfigImage& image = sheet->Image();
    // The edges first, each then put back past a refusal.
    const Field fields[] = {
        {kComm, Comm::IDC_EMAIL_MINUTES, "1092", "1093", "Minutes Between Email Retries must be between 0 and 1092",
         [&] { return std::uint32_t{image.EmailMinsBetween}; }, 1092 * 60, {"abc"}},
        {kComm, Comm::IDC_EMAIL_RETRIES, "65535", "65536", "Number of Email Retries must be between 0 and 65535",
         [&] { return std::uint32_t{image.EmailRetries}; }, 65535, {}},
        {kComm, Comm::IDC_FTP_MINUTES, "1092", "1093", "Minutes Between FTP Retries must be between 0 and 1092",
         [&] { return std::uint32_t{image.FTPinter}; }, 1092 * 60, {" "}},
        {kComm, Comm::IDC_FTP_RETRIES, "65535", "65536", "Number of FTP Retries must be between 0 and 65535",
         [&] { return std::uint32_t{image.FTPtry}; }, 65535, {"-1"}},
        {kModem, CModemPage::IDC_RINGS, "65535", "65536", "Answer after ___ Rings must be between 1 and 65535",
         [&] { return std::uint32_t{image.ansAfterRings}; }, 65535, {"0", "x1"}},
        {kModem, CModemPage::IDC_DIAL_OUT_MINUTES, "1092", "1093", "Dial-out timeout must be between 1 and 1092",
         [&] { return std::uint32_t{image.dialOutTimeout}; }, 1092 * 60, {"0"}},
        {kNet, CNetworkPage::SegmentId(CNetworkPage::kGateway, 0), "255", "256",
         "Gateway segment 1 must be between 0 and 255", [&] { return image.defaultGateway >> 24; }, 255, {}},
        {kNet, CNetworkPage::SegmentId(CNetworkPage::kGateway, 3), "255", "300",
         "Gateway segment 4 must be between 0 and 255", [&] { return image.defaultGateway & 0xFF; }, 255, {}},
        {kNet, CNetworkPage::SegmentId(CNetworkPage::kPrimaryServer, 1), "255", "256",
         "Primary Server segment 2 must be between 0 and 255", [&] { return image.primaryServer >> 16 & 0xFF; }, 255,
         {"1.5"}},
    };
    // The modem on, answering only.
    Open(Comm());
    // With Ethernet already on, this forces answer only, which makes 1 the least number of rings.
    // The dial-out timeout is disabled in this state, but setText still works on it and its range
    // is checked as long as the modem is on.
    Tick(Comm::IDC_ENABLE_MODEM);
    for (const Field& f : fields) {
        QWidget* page = f.page == kComm ? Comm() : f.page == kNet ? Net() : Modem();
        // 4294967296 is 2 to the 32nd, so its low 32 bits are 0, and the last number does not fit
        // 64 bits. A conversion that merely dropped the high bits could take such a text for a
        // valid one; 65536 does the same at 16 bits.
        std::vector<const char*> texts = {f.edge, f.pastEdge, "4294967296", "99999999999999999999"};
        texts.insert(texts.end(), f.refused.begin(), f.refused.end());
        // The accepted edge comes first, so the item already holds f.taken when the refusals are
        // tried and a wrongly stored number would show.
        for (const char* text : texts) {
            SCOPED_TRACE(testing::Message() << f.message << ": " << text);
            Open(page);
            boxes.clear();
            QLineEdit* field = Control(f.id, page);
            field->setText(QString::fromLatin1(text));
            // Compares the pointers and not the characters. This holds because the first entry of
            // texts is a copy of the pointer f.edge itself; building the texts another way would
            // need a comparison of their contents.
            const bool taken = text == f.edge;
            // Leaving for page 0 makes the current page commit. The result tells whether it let
            // go.
            EXPECT_EQ(sheet->ActivatePage(0), taken);
            if (taken) {
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_EQ(f.held(), f.taken);
                continue;
            }
            EXPECT_EQ(sheet->currentWidget(), page);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(f.message));
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Configuration Error"));
            EXPECT_EQ(f.held(), f.taken) << "the item keeps what it had";
            // Puts a good text back so that the next Open can leave this page. A refused address
            // segment has been reset to 0 by now, so the edge is also needed there to keep 255 for
            // the next comparison.
            field->setText(QString::fromLatin1(f.edge));
        }
    }

    // The ports of the advanced network settings and of the SMTP server.
    struct Port {
        // One port field with a maker for its dialog, the ids of the field and its OK button, and
        // a reader for the member that the accepted port ends up in.
        const char* name;
        // Makes a new dialog for each text, because an accepted one has closed and a refused one
        // still shows the bad entry.
        std::function<std::unique_ptr<QDialog>()> make;
        int id;
        int ok;
        std::function<std::uint32_t(QDialog&)> held;
    };
    const Port ports[] = {
        {"HTTP port", [] { return std::make_unique<CAdvancedNetworkDialog>(); }, CAdvancedNetworkDialog::IDC_HTTP_PORT,
         CAdvancedNetworkDialog::IDC_OK,
         [](QDialog& d) { return dynamic_cast<CAdvancedNetworkDialog&>(d).m_HttpPort; }},
        {"TCP port", [] { return std::make_unique<CAdvancedNetworkDialog>(); }, CAdvancedNetworkDialog::IDC_TCP_PORT,
         CAdvancedNetworkDialog::IDC_OK,
         [](QDialog& d) { return dynamic_cast<CAdvancedNetworkDialog&>(d).m_TcpPort; }},
        {"SMTP Port",
         [] {
             auto d = std::make_unique<CSmtpSettingsDialog>();
             // Gives the dialog a server name before it is shown, so that it is not left blank
             // while the port is tried.
             d->m_Server = LoggerText::FromAscii("smtp.example.net");
             return d;
         },
         CSmtpSettingsDialog::IDC_PORT, CSmtpSettingsDialog::IDC_OK,
         [](QDialog& d) { return dynamic_cast<CSmtpSettingsDialog&>(d).m_Port; }},
    };
    // The first two texts are the accepted edges, 2 and 65535. The rest are one under, one over, 2
    // to the 32nd and a number past 64 bits.
    for (const Port& p : ports) {
        for (const char* text : {"2", "65535", "1", "65536", "4294967296", "99999999999999999999"}) {
            SCOPED_TRACE(testing::Message() << p.name << ": " << text);
            boxes.clear();
            std::unique_ptr<QDialog> dialog = p.make();
            dialog->show();
            // The other port apart from both edges.
            for (const int id : {int{CAdvancedNetworkDialog::IDC_HTTP_PORT}, int{CAdvancedNetworkDialog::IDC_TCP_PORT}})
                if (id != p.id)
                    if (auto* other = qobject_cast<QLineEdit*>(plat::ui::findControl(dialog.get(), id)))
                        other->setText(QStringLiteral("4660"));
            Control(p.id, dialog.get())->setText(QString::fromLatin1(text));
            Control<QPushButton>(p.ok, dialog.get())->click();
            // toUInt gives 0 for a number that does not fit 32 bits, so the two largest texts
            // become 0 here, 1 and 65536 stay as they are, and only 2 and 65535 meet the condition
            // below.
            const std::uint32_t edge = QString::fromLatin1(text).toUInt();
            if (edge == 2 || edge == 65535) {
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_FALSE(dialog->isVisible());
                // The dialog has closed but still exists, so the accepted port can be read from
                // its member.
                EXPECT_EQ(p.held(*dialog), edge);
                continue;
            }
            EXPECT_TRUE(dialog->isVisible());
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("%1 must be between 2 and 65535").arg(p.name));
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Configuration Error"));
        }
    }
}

TEST_F(CommPagesTest, RingsMayBeZeroWhenTheModemDialsOutAndAreUncheckedWithoutIt)
{
    struct Case {
        bool modem;
        bool dialOut;
        bool accepted;
    };
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        // The links are put straight into the image without touching the Communication page.
        // Validate must go by these items, since the results change with them.
        sheet->Image().enableModem = c.modem;
        sheet->Image().enableDialup = c.dialOut;
        Control(CModemPage::IDC_RINGS, Modem())->setText(QStringLiteral("0"));
        boxes.clear();
        // Zero rings pass when the modem dials out and are refused when it only answers. Without a
        // modem the field is not checked at all.
        EXPECT_EQ(sheet->ModemPage()->Validate(), c.accepted) << c.modem << c.dialOut;
    }
    // Unchecked, a field that does not fit its item keeps the item.
    sheet->Image().ansAfterRings = 3;
    sheet->Image().dialOutTimeout = 600;
    // The last case above left the modem off, so neither text is checked. The first is no number,
    // and 5000 minutes would be 300000 seconds, past 16 bits; the commit must still succeed and
    // leave 3 and 600 in place.
    Control(CModemPage::IDC_RINGS, Modem())->setText(QStringLiteral("many"));
    Control(CModemPage::IDC_DIAL_OUT_MINUTES, Modem())->setText(QStringLiteral("5000"));
    ASSERT_TRUE(sheet->ModemPage()->OnOK());
    EXPECT_EQ(sheet->Image().ansAfterRings, 3);
    EXPECT_EQ(sheet->Image().dialOutTimeout, 600);
}

// The field accepts no less than 1, so a shorter timeout must not be shown as the 0 that dividing
// by 60 gives.
TEST_F(CommPagesTest, ADialOutTimeoutUnderAMinuteShowsAsOne)
{
    // Whole minutes are cut, not rounded: 59 / 60 is 0 and is raised to 1, 150 / 60 is 2, and
    // 65520 / 60 is 1092, the highest the field accepts.
    for (const auto& [seconds, shown] : {std::pair{0, "1"}, std::pair{59, "1"}, std::pair{60, "1"},
                                         std::pair{150, "2"}, std::pair{65520, "1092"}}) {
        sheet->Image().dialOutTimeout = static_cast<std::uint16_t>(seconds);
        sheet->ModemPage()->LoadFromImage();
        EXPECT_EQ(Control(CModemPage::IDC_DIAL_OUT_MINUTES, Modem())->text(), QString::fromLatin1(shown)) << seconds;
    }
}

TEST_F(CommPagesTest, AFailingSegmentIsResetAndTheAddressesAfterItWait)
{
    Open(Net());
    auto segment = [&](CNetworkPage::Address a, int i) { return Control(CNetworkPage::SegmentId(a, i), Net()); };
    // Two bad segments in one address and one in a later address show where validation stops.
    segment(CNetworkPage::kNetMask, 0)->setText(QStringLiteral("256"));
    segment(CNetworkPage::kNetMask, 2)->setText(QStringLiteral("two"));
    segment(CNetworkPage::kGateway, 1)->setText(QStringLiteral("999"));
    // Validation goes on to the end of the address that failed, so both mask segments are
    // reported, and then stops before the gateway.
    EXPECT_FALSE(sheet->NetworkPage()->Validate());
    // A copy, because the recorder is cleared before the second round.
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 2u) << "both mask segments, the gateway not";
    EXPECT_EQ(shown[0].text, QStringLiteral("Net Mask segment 1 must be between 0 and 255"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Net Mask segment 3 must be between 0 and 255"));
    // The failing segments now read 0, which is valid, so the next Validate gets past the mask.
    // The gateway's 999 has not been looked at and stays as typed.
    EXPECT_EQ(segment(CNetworkPage::kNetMask, 0)->text(), QStringLiteral("0"));
    EXPECT_EQ(segment(CNetworkPage::kNetMask, 2)->text(), QStringLiteral("0"));
    EXPECT_EQ(segment(CNetworkPage::kGateway, 1)->text(), QStringLiteral("999"));

    boxes.clear();
    // With the mask repaired by its reset, the check now reaches the gateway and reports its
    // second segment, index 1 in the code.
    EXPECT_FALSE(sheet->NetworkPage()->Validate());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Gateway segment 2 must be between 0 and 255"));
}

TEST_F(CommPagesTest, AddressesGoIntoTheirItemsMostSignificantSegmentFirst)
{
    // Starts at 1 so that the 0 expected at the end can only come from the page's commit.
    sheet->Image().useDHCP = 1;
    Open(Net());
    // Pairs each address on the page with the image member that holds it, so the same loop can
    // fill and check all five.
    const std::pair<CNetworkPage::Address, std::uint32_t ConfigImage::*> items[] = {
        {CNetworkPage::kIpAddress, &ConfigImage::IPaddress},
        {CNetworkPage::kNetMask, &ConfigImage::netMask},
        {CNetworkPage::kGateway, &ConfigImage::defaultGateway},
        {CNetworkPage::kPrimaryServer, &ConfigImage::primaryServer},
        {CNetworkPage::kSecondaryServer, &ConfigImage::secondaryServer},
    };
    int n = 1;
    for (const auto& [address, field] : items) {
        for (int i = 0; i < 4; ++i)
            Control(CNetworkPage::SegmentId(address, i), Net())->setText(QString::number(n * 10 + i));
        ++n;
    }
    Control(CNetworkPage::IDC_DOMAIN, Net())->setText(QStringLiteral("plant.example"));
    ASSERT_TRUE(sheet->NetworkPage()->OnOK());
    n = 1;
    for (const auto& [address, field] : items) {
        // The first segment goes to the top byte: 10, 11, 12, 13 become 0x0A0B0C0D. The shifts are
        // done in int, which is enough because the first segment is at most 50 and stays clear of
        // the sign bit.
        const std::uint32_t expected = static_cast<std::uint32_t>((n * 10) << 24 | (n * 10 + 1) << 16 |
                                                                  (n * 10 + 2) << 8 | (n * 10 + 3));
        EXPECT_EQ(sheet->Image().*field, expected) << n;
        ++n;
    }
    EXPECT_STREQ(sheet->Image().domainName, "plant.example");
    EXPECT_EQ(sheet->Image().useDHCP, 0u);
}

TEST_F(CommPagesTest, EachTextTakesWhatItsItemCarriesAndTheLoggersOwnBytesGoBack)
{
    // One width per field, for the edit as for the file and the logger; a
    // character the logger cannot keep is refused whole and named.
    const struct {
        bool network;  // else the Modem page
        int id;
        int item;
        // The most characters the field takes, which differs by item: 45 for the names, the phone
        // and the password, 199 and 255 for the two modem texts.
        int chars;
    } edits[] = {
        {true, CNetworkPage::IDC_DOMAIN, kItemDomainName, 45},
        {false, CModemPage::IDC_PHONE, kItemIspPhone, 45},
        {false, CModemPage::IDC_USER_NAME, kItemIspUserName, 45},
        {false, CModemPage::IDC_PASSWORD, kItemIspPassword, 45},
        {false, CModemPage::IDC_INIT_STRING, kItemModemInitString, 199},
        {false, CModemPage::IDC_ANSWER_SCRIPT, kItemAnswerScript, 255},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.id);
        QWidget* page = e.network ? Net() : Modem();
        Open(page);
        EXPECT_TRUE(loggertext::TakesAtMost(Control(e.id, page), e.chars, boxes));
        EXPECT_TRUE(loggertext::RefusesWhatTheLoggerCannotKeep(Control(e.id, page), boxes));
    }
    boxes.clear();
    // The logger's bytes, every high one, shown and committed unchanged.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.id);
        QWidget* page = e.network ? Net() : Modem();
        // Cut to 45 bytes, the narrowest width in the table, so that the same text fits every
        // item.
        const std::string held = loggertext::HighBytes().substr(0, 45);
        Open(Comm());  // leaving the page commits it
        // Set while another page is current, so that opening the field's page has to show the new
        // text.
        ASSERT_TRUE(sheet->Image().SetText(e.item, LoggerText::FromLoggersOwnBytes(held)));
        Open(page);
        EXPECT_EQ(Control(e.id, page)->text(), FromLoggerText(LoggerText::FromLoggersOwnBytes(held)));
        // Empties the item behind the page, so that the bytes found after the save must have come
        // from the field, through its conversion to display text and back.
        sheet->Image().SetText(e.item, {});
        ASSERT_TRUE(sheet->SavePages(0));
        EXPECT_EQ(sheet->Image().Text(e.item).Bytes(), held);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CommPagesTest, TheAdvancedSettingsCheckTheirPortsAndGoToItem7)
{
    Open(Net());
    auto* advanced = Control<QPushButton>(CNetworkPage::IDC_ADVANCED, Net());
    // Set after the Network page was opened: the dialog must take its values from the image at the
    // time of the click. Index 0 is the HTTP port and index 1 the TCP port.
    sheet->Image().ports[0] = 8080;
    sheet->Image().ports[1] = 5000;
    // With the web server off, the dialog must open with the HTTP port and its label disabled.
    sheet->Image().enableHttpServer = 0;
    bool checked = false;
    ASSERT_TRUE(AnswerDialog<CAdvancedNetworkDialog>(
        [&](CAdvancedNetworkDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Advanced Network Settings"));
            EXPECT_EQ(Control(CAdvancedNetworkDialog::IDC_HTTP_PORT, &d)->text(), QStringLiteral("8080"));
            EXPECT_EQ(Control(CAdvancedNetworkDialog::IDC_TCP_PORT, &d)->text(), QStringLiteral("5000"));
            EXPECT_FALSE(Control(CAdvancedNetworkDialog::IDC_HTTP_PORT, &d)->isEnabled());
            EXPECT_FALSE(Control<QLabel>(CAdvancedNetworkDialog::IDC_HTTP_PORT_LABEL, &d)->isEnabled());
            EXPECT_FALSE(SaveScreenshot(d, QStringLiteral("advanced-network-settings")).isEmpty());

            struct Refusal {
                const char* http;
                const char* tcp;
                const char* text;
                plat::ui::Icon icon;
            };
            // The second entry has both ports wrong and expects only the HTTP message, so the
            // check stops at the first failure and HTTP comes before TCP. The last has two valid
            // ports that are equal, which is refused with another icon and title.
            const Refusal refusals[] = {
                {"1", "4660", "HTTP port must be between 2 and 65535", plat::ui::Icon::Warning},
                {"http", "1", "HTTP port must be between 2 and 65535", plat::ui::Icon::Warning},
                {"80", "65536", "TCP port must be between 2 and 65535", plat::ui::Icon::Warning},
                {"4660", "4660",
                 "TCP and HTTP Port Numbers are not allowed to match. Please select a different number for one of "
                 "the ports.",
                 plat::ui::Icon::Error},
            };
            for (const Refusal& r : refusals) {
                // Each refusal is judged alone, so that a count of one also shows that a failed OK
                // gives no second box.
                boxes.clear();
                Control(CAdvancedNetworkDialog::IDC_HTTP_PORT, &d)->setText(QString::fromLatin1(r.http));
                Control(CAdvancedNetworkDialog::IDC_TCP_PORT, &d)->setText(QString::fromLatin1(r.tcp));
                Control<QPushButton>(CAdvancedNetworkDialog::IDC_OK, &d)->click();
                EXPECT_TRUE(d.isVisible()) << r.text;
                ASSERT_EQ(boxes.boxes().size(), 1u) << r.text;
                EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(r.text));
                EXPECT_EQ(boxes.boxes()[0].icon, r.icon);
            }
            // Reads the box of the last refusal, the one for equal ports, since the recorder was
            // cleared before each entry.
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Port Configuration Error"));

            // The reset works on the dialog's fields: it puts back both ports and ticks the web
            // server box, which enables the HTTP port again.
            Control<QPushButton>(CAdvancedNetworkDialog::IDC_RESET_DEFAULTS, &d)->click();
            EXPECT_EQ(Control(CAdvancedNetworkDialog::IDC_TCP_PORT, &d)->text(), QStringLiteral("4660"));
            EXPECT_EQ(Control(CAdvancedNetworkDialog::IDC_HTTP_PORT, &d)->text(), QStringLiteral("80"));
            EXPECT_TRUE(Control<QCheckBox>(CAdvancedNetworkDialog::IDC_ENABLE_HTTP, &d)->isChecked());
            EXPECT_TRUE(Control(CAdvancedNetworkDialog::IDC_HTTP_PORT, &d)->isEnabled());
            Control(CAdvancedNetworkDialog::IDC_HTTP_PORT, &d)->setText(QStringLiteral("8000"));
            Control<QPushButton>(CAdvancedNetworkDialog::IDC_OK, &d)->click();
            // Reached only if no assertion above returned early, and true only if OK closed the
            // dialog, so the flag covers both.
            checked = !d.isVisible();
        },
        advanced));
    EXPECT_TRUE(checked);
    EXPECT_EQ(sheet->Image().ports[0], 8000);
    EXPECT_EQ(sheet->Image().ports[1], 4660);
    EXPECT_EQ(sheet->Image().enableHttpServer, 1u);

    // Cancel changes nothing.
    ASSERT_TRUE(AnswerDialog<CAdvancedNetworkDialog>(
        [&](CAdvancedNetworkDialog& d) {
            // Both the reset and the typed 9 change the dialog's fields; neither may reach the
            // image when the dialog is rejected.
            Control<QPushButton>(CAdvancedNetworkDialog::IDC_RESET_DEFAULTS, &d)->click();
            Control(CAdvancedNetworkDialog::IDC_TCP_PORT, &d)->setText(QStringLiteral("9"));
            d.reject();
        },
        advanced));
    EXPECT_EQ(sheet->Image().ports[1], 4660);
}

TEST_F(CommPagesTest, TheSmtpSettingsComeFromAndGoToItems6_23And24)
{
    ConfigImage& image = sheet->Image();
    image.SetText(kItemSmtpServer, LoggerText::FromLoggersOwnBytes("mail.example.org"));
    image.port = 587;
    Open(Net());
    auto* smtp = Control<QPushButton>(CNetworkPage::IDC_SMTP_SETTINGS, Net());
    ASSERT_TRUE(AnswerDialog<CSmtpSettingsDialog>(
        [&](CSmtpSettingsDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("SMTP Settings"));
            EXPECT_EQ(Control(CSmtpSettingsDialog::IDC_SERVER, &d)->text(), QStringLiteral("mail.example.org"));
            EXPECT_EQ(Control(CSmtpSettingsDialog::IDC_PORT, &d)->text(), QStringLiteral("587"));
            auto* user = Control(CSmtpSettingsDialog::IDC_USER_NAME, &d);
            auto* password = Control(CSmtpSettingsDialog::IDC_PASSWORD, &d);
            // Authentication starts off, so the user name and password are disabled until its box
            // is ticked.
            EXPECT_FALSE(user->isEnabled());
            EXPECT_FALSE(Control<QLabel>(CSmtpSettingsDialog::IDC_PASSWORD_LABEL, &d)->isEnabled());
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            // Each takes what item 23 and item 6 carry, and refuses more, or
            // a character the logger cannot keep, whole and told.
            EXPECT_TRUE(loggertext::TakesAtMost(Control(CSmtpSettingsDialog::IDC_SERVER, &d), 45, boxes));
            // 63 characters and a terminating zero fill the 64 bytes from offset 2 of item 6, and
            // 15 and a zero the 16 bytes from offset 66.
            EXPECT_TRUE(loggertext::TakesAtMost(user, 63, boxes));
            EXPECT_TRUE(loggertext::TakesAtMost(password, 15, boxes));
            for (int id : {CSmtpSettingsDialog::IDC_SERVER, CSmtpSettingsDialog::IDC_USER_NAME,
                           CSmtpSettingsDialog::IDC_PASSWORD})
                EXPECT_TRUE(loggertext::RefusesWhatTheLoggerCannotKeep(Control(id, &d), boxes)) << id;
            // Drops the boxes that the width and character checks caused, so that the next count
            // belongs to the OK button.
            boxes.clear();

            Control<QCheckBox>(CSmtpSettingsDialog::IDC_USE_AUTHENTICATION, &d)->click();
            EXPECT_TRUE(user->isEnabled());
            EXPECT_TRUE(password->isEnabled());
            // Typed without a password to go with it, so OK must refuse although the port is
            // valid.
            user->setText(QStringLiteral("sender"));
            EXPECT_FALSE(SaveScreenshot(d, QStringLiteral("smtp-settings")).isEmpty());
            Control<QPushButton>(CSmtpSettingsDialog::IDC_OK, &d)->click();
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text,
                      QStringLiteral("Both Username and Password must be specified if\nAuthentication is "
                                     "selected.\n\nPlease correct this before continuing."));
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Invalid selection"));
            EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
            EXPECT_TRUE(d.isVisible());

            // Exactly 15 characters, the longest password the field takes, so the check of the
            // image below also shows that the last one is kept.
            password->setText(QStringLiteral("fifteen-chars-x"));
            // One under the range, one over it, and a text that is no number give the same
            // message, and the dialog stays open each time.
            for (const char* port : {"1", "65536", "smtp"}) {
                boxes.clear();
                Control(CSmtpSettingsDialog::IDC_PORT, &d)->setText(QString::fromLatin1(port));
                Control<QPushButton>(CSmtpSettingsDialog::IDC_OK, &d)->click();
                EXPECT_TRUE(d.isVisible()) << port;
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("SMTP Port must be between 2 and 65535"));
            }
            Control(CSmtpSettingsDialog::IDC_PORT, &d)->setText(QStringLiteral("65535"));
            Control(CSmtpSettingsDialog::IDC_SERVER, &d)->setText(QStringLiteral("smtp.example.net"));
            Control<QPushButton>(CSmtpSettingsDialog::IDC_OK, &d)->click();
            EXPECT_FALSE(d.isVisible());
        },
        smtp));
    // The first two bytes hold the authentication flag, with the 1 in the lower one; the user name
    // follows at offset 2 and the password at 66.
    EXPECT_EQ(image.smtpAuth[0], 1);
    EXPECT_EQ(image.smtpAuth[1], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(image.smtpAuth + 2), "sender");
    EXPECT_STREQ(reinterpret_cast<const char*>(image.smtpAuth + 66), "fifteen-chars-x");
    EXPECT_STREQ(image.smtpServer, "smtp.example.net");
    EXPECT_EQ(image.port, 65535);

    // Authentication off takes empty fields; Cancel changes nothing.
    ASSERT_TRUE(AnswerDialog<CSmtpSettingsDialog>([&](CSmtpSettingsDialog& d) { d.reject(); }, smtp));
    // The dialog was rejected, so the password saved by the first round must still be in the
    // image.
    EXPECT_STREQ(reinterpret_cast<const char*>(image.smtpAuth + 66), "fifteen-chars-x");
}

TEST_F(CommPagesTest, SmtpHelpOpensItsTopic)
{
    // Made before the dialog is used, so that it is there to note both requests for help.
    HelpRecorder help;
    CSmtpSettingsDialog dialog(sheet.get());
    dialog.show();
    Control<QPushButton>(CSmtpSettingsDialog::IDC_HELP, &dialog)->click();
    // Sent to the dialog itself, so the result does not depend on which of its fields has the
    // focus.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &f1);
    // The button and the F1 key must each ask once, and for the same topic.
    EXPECT_EQ(help.Topics(), (std::vector<int>{0x20000 + 468, 0x20000 + 468}));
}

TEST_F(CommPagesTest, TheSmtpPasswordIsWipedWhenTheDialogGoes)
{
    // The dialog made in storage of the test's own, so that its bytes can be
    // looked at once it is gone; a short password is held in the dialog.
    alignas(CSmtpSettingsDialog) unsigned char storage[sizeof(CSmtpSettingsDialog)];
    // Built in place, so the object must not be deleted; its destructor is called by hand below
    // and the storage outlives it.
    auto* dialog = new (storage) CSmtpSettingsDialog;
    // Eight characters, with one high byte among them. The escape ends at E9 because the i after
    // it is not a hexadecimal digit. With the terminating zero that makes the 9 bytes looked at
    // below.
    dialog->m_Password = LoggerText::FromLoggersOwnBytes("Geh\xE9im-1");
    const auto* held = reinterpret_cast<const unsigned char*>(dialog->m_Password.Bytes().data());
    // The text must lie inside the dialog object. Were it on the heap, the pointer would dangle
    // once the dialog is destroyed and the last check would read freed memory, so the test stops
    // here instead.
    ASSERT_TRUE(held >= storage && held + 9 <= storage + sizeof storage);
    // Ends the dialog's life but leaves the storage in place, so what the destructor left behind
    // can be read.
    dialog->~CSmtpSettingsDialog();
    EXPECT_TRUE(std::all_of(held, held + 9, [](unsigned char c) { return c == 0; }));
}

TEST_F(CommPagesTest, ThePagesRoundTripThroughTheSettingsFileAndTheIspPasswordStaysOut)
{
    Open(Comm());
    Tick(Comm::IDC_ENABLE_MODEM);
    Control(Comm::IDC_EMAIL_MINUTES, Comm())->setText(QStringLiteral("1092"));
    Control(Comm::IDC_FTP_RETRIES, Comm())->setText(QStringLiteral("12"));
    Open(Net());
    // Only the last segment is typed, which is why the check on the new sheet looks at the low
    // byte of the address.
    Control(CNetworkPage::SegmentId(CNetworkPage::kIpAddress, 3), Net())->setText(QStringLiteral("10"));
    Control(CNetworkPage::IDC_DOMAIN, Net())->setText(QStringLiteral("plant.example"));
    Open(Modem());
    // Searched for afterwards in both places: it must be missing from the settings file and found
    // once in the secret store.
    Control(CModemPage::IDC_PASSWORD, Modem())->setText(QStringLiteral("isp-secret"));
    Control(CModemPage::IDC_USER_NAME, Modem())->setText(QStringLiteral("logger7"));
    Control(CModemPage::IDC_RINGS, Modem())->setText(QStringLiteral("4"));
    Control(CModemPage::IDC_INIT_STRING, Modem())->setText(QStringLiteral("AT&F"));
    ASSERT_TRUE(sheet->SavePages(1));
    EXPECT_TRUE(boxes.boxes().empty());
    // A copy, because the sheet that owns this image is replaced before the comparison.
    const ConfigImage saved = sheet->Image();
    const std::string file = FileText();
    EXPECT_EQ(file.find("isp-secret"), std::string::npos);
    // Shows that the file was written with the account's user name in it; without this, the
    // missing password could just mean an empty file.
    EXPECT_NE(file.find("username=logger7"), std::string::npos);
    int stored = 0;
    // Looks at the values under whatever keys they are kept, and expects the password to be stored
    // once and not under several.
    for (const auto& [key, value] : store.secrets)
        stored += value == "isp-secret" ? 1 : 0;
    EXPECT_EQ(stored, 1);

    // Another sheet reads the file into its image.
    sheet = std::make_unique<CConfigSheet>(session, &store);
    // The new sheet is given the same store, which is where it can find the password that the file
    // leaves out.
    sheet->show();
    sheet->ReadPagesFromSettings(1);
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    // Commits what the pages now show, so the image compared below has been through the fields as
    // well as the file.
    ASSERT_TRUE(sheet->SavePages(0));
    const ConfigImage& read = sheet->Image();
    // 1092 minutes typed on the first sheet, times 60.
    EXPECT_EQ(read.EmailMinsBetween, 65520);
    EXPECT_EQ(read.FTPtry, 12);
    EXPECT_EQ(read.enableModem, 1u);
    EXPECT_EQ(read.IPaddress & 0xFF, 10u);
    EXPECT_STREQ(read.password, "isp-secret");
    // Everything the file keeps comes back the same.
    for (const auto& [what, same] : std::initializer_list<std::pair<const char*, bool>>{
             {"CfgComm", read.enableEthernet == saved.enableEthernet && read.enableDialup == saved.enableDialup &&
                             read.EmailRetries == saved.EmailRetries && read.FTPinter == saved.FTPinter &&
                             read.enableOptionalUse == saved.enableOptionalUse},
             {"Network", read.IPaddress == saved.IPaddress && read.netMask == saved.netMask &&
                             read.defaultGateway == saved.defaultGateway && read.primaryServer == saved.primaryServer &&
                             read.secondaryServer == saved.secondaryServer && read.port == saved.port &&
                             std::memcmp(read.ports, saved.ports, sizeof read.ports) == 0 &&
                             std::strcmp(read.domainName, saved.domainName) == 0 &&
                             std::strcmp(read.smtpServer, saved.smtpServer) == 0},
             {"Modem", std::strcmp(read.username, saved.username) == 0 &&
                           std::strcmp(read.ISPphone, saved.ISPphone) == 0 &&
                           std::strcmp(read.ModemInitString, saved.ModemInitString) == 0 &&
                           std::strcmp(read.answerScript, saved.answerScript) == 0 &&
                           read.ansAfterRings == saved.ansAfterRings && read.dialOutTimeout == saved.dialOutTimeout}})
        EXPECT_TRUE(same) << what;
}

TEST_F(CommPagesTest, ScreenshotsOfTheThreePages)
{
    Open(Comm());
    // With the modem on as well as Ethernet, neither page is pictured with its note that the link
    // is off.
    Tick(Comm::IDC_ENABLE_MODEM);
    for (QWidget* page : {Comm(), Net(), Modem()}) {
        Open(page);
        // Lets pending layout and paint events run, so that the picture shows the page in its
        // final state.
        QCoreApplication::processEvents();
        // Takes the file name from the tab's text in lower case, so the three pictures get
        // different names as long as the tabs do.
        const QString name = QStringLiteral("config-page-%1").arg(sheet->tabText(sheet->currentIndex()).toLower());
        EXPECT_FALSE(SaveScreenshot(*sheet, name).isEmpty()) << name.toStdString();
    }
}

}  // namespace
