// "Remote Control Options..." against the logger peer over loopback TCP: the
// remote icon list read in parts into the option tree, sending switches and
// constants, and the refusals, rights, bad numbers and time-outs on the way.

#include "DialogHelpers.h"
#include "OptionEditors.h"
#include "RemoteControlDialog.h"

#include "PasswordDialogTestSupport.h"
#include "LoggerTextCases.h"
#include "PeerConnection.h"
#include "Screenshot.h"
#include "UserLocale.h"

#include "loggersim/WireBytes.h"

#include <bit>
#include <vector>

using namespace logintest;
using RemoteDlg = CRemoteControlDialog;
using plat::ui::Answer;
using plat::ui::Icon;
using RemoteIcon = loggersim::LoggerModel::RemoteIcon;

namespace {

std::uint32_t RemoteControlDialogFloatBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

class RemoteControlDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        // A logger without passwords: every right is granted.
        session.SetPasswordsEnabled(false);
        session.SetOpenAccess(true);
        peer.WithModel([](loggersim::LoggerModel& m) { m.remoteIconPartSize = 2; });
    }
    void SetIcons(std::vector<RemoteIcon> icons)
    {
        peer.WithModel([&](loggersim::LoggerModel& m) { m.remoteIcons = std::move(icons); });
    }
    // One switch (low) and one constant (0.5).
    void OneOfEach()
    {
        SetIcons({{7, false, RemoteControlDialogFloatBits(0.5f), "Setpoint"}, {9, true, 0, "Pump Enable"}});
    }

    std::unique_ptr<RemoteDlg> OpenDialog()
    {
        auto dialog = std::make_unique<RemoteDlg>(session);
        dialog->open();
        return dialog;
    }
    // Open, with the tree built from the whole list.
    std::unique_ptr<RemoteDlg> OpenWithTree()
    {
        auto dialog = OpenDialog();
        EXPECT_TRUE(PumpUntil([&] { return dialog->Tree().topLevelItemCount() == 2; }));
        return dialog;
    }
    void Settle()
    {
        ASSERT_TRUE(peertest::Quiet(peer));
        QCoreApplication::processEvents();
    }
    int Requests(std::uint16_t code) const
    {
        int n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == code && r.attempt == 1 ? 1 : 0;
        return n;
    }
    static void SetConstantText(RemoteDlg& dialog, std::size_t index, const QString& text)
    {
        dialog.Tree().SetItemText(dialog.Constants()[index]->m_hValue, text);
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes())
            texts.push_back(box.text.toStdString());
        return texts;
    }
};

TEST_F(RemoteControlDialogTest, ReadsTheListInPartsIntoTheTree)
{
    Connect();
    SetIcons({
        {3, false, RemoteControlDialogFloatBits(1.5f), "Setpoint"},
        {4, true, 1, "Pump Enable"},
        {5, false, RemoteControlDialogFloatBits(-2.25f), "Verst\xE4rkung \x80"},  // Windows-1252
        {6, true, 0, "Alarm Reset"},
        // A name that fills its field with no zero after it.
        {0x0102, false, RemoteControlDialogFloatBits(100.0f), "ABCDEFGHIJKLMNOPQRSTUV"},
    });
    auto dialog = OpenWithTree();
    EXPECT_EQ(dialog->windowTitle(), "Remote Control Options...");

    // Three parts: six zero bytes first, then two zeros and where the last
    // part said the next one starts.
    ASSERT_EQ(Requests(TSM_ICPMSG), 3);
    const loggersim::Bytes expected[] = {
        {0x01, 0x04, 0, 0, 0, 0, 0, 0},
        {0x01, 0x04, 0, 0, 0, 0, 0, 2},
        {0x01, 0x04, 0, 0, 0, 0, 0, 4},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto request = peer.WaitForRequestWithCode(TSM_ICPMSG, i);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->payload, expected[i]) << i;
    }

    plat::ui::CTreeOptionsCtrl& tree = dialog->Tree();
    QTreeWidgetItem* constants = tree.topLevelItem(0);
    QTreeWidgetItem* switches = tree.topLevelItem(1);
    EXPECT_EQ(constants->text(0), "Remote Constants");
    EXPECT_EQ(switches->text(0), "Remote Switches");
    EXPECT_TRUE(constants->isExpanded());
    EXPECT_TRUE(switches->isExpanded());
    const std::pair<const char*, const char*> constantRows[] = {
        {"Setpoint", "1.5"}, {"Verst\xC3\xA4rkung \xE2\x82\xAC", "-2.25"}, {"ABCDEFGHIJKLMNOPQRSTUV", "100"}};
    ASSERT_EQ(constants->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(constants->child(i)->text(0), constantRows[i].first);
        EXPECT_EQ(constants->child(i)->child(0)->text(0), constantRows[i].second);
    }
    EXPECT_EQ(dialog->Constants()[2]->m_IconId, 0x0102);
    const std::pair<const char*, bool> switchRows[] = {{"Pump Enable", true}, {"Alarm Reset", false}};
    ASSERT_EQ(switches->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* group = switches->child(i);
        EXPECT_EQ(group->text(0), switchRows[i].first);
        EXPECT_TRUE(group->isExpanded());
        ASSERT_EQ(group->childCount(), 2);
        EXPECT_EQ(group->child(0)->text(0), "High");
        EXPECT_EQ(group->child(1)->text(0), "Low");
        EXPECT_EQ(tree.GetRadioButton(group->child(0)), switchRows[i].second);
        EXPECT_EQ(tree.GetRadioButton(group->child(1)), !switchRows[i].second);
    }
    EXPECT_FALSE(constants->icon(0).isNull());
    EXPECT_TRUE(boxes.boxes().empty());

    // A list part that comes once the list is complete adds nothing.
    const std::uint8_t first[6] = {};
    ASSERT_EQ(CxIcpMsg(dialog->GetCommsWindow(), 260, first, 6), TS_COMM_OK);
    Settle();
    EXPECT_EQ(dialog->Constants().size(), 3u);
    EXPECT_EQ(dialog->Switches().size(), 2u);
    EXPECT_EQ(constants->childCount(), 3);

    // The constant's value is edited in place.
    tree.SelectItem(dialog->Constants()[0]->m_hValue);
    ASSERT_NE(tree.ActiveEditor(), nullptr);
    EXPECT_NE(dynamic_cast<COptionsEdit*>(tree.ActiveEditor()), nullptr);
    dialog->resize(380, 420);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("RemoteControlDialog")).isEmpty());
}

TEST_F(RemoteControlDialogTest, SendsSwitchesFirstAndReportsOnceBothAreAcknowledged)
{
    Connect();
    OneOfEach();
    auto dialog = OpenWithTree();
    plat::ui::CTreeOptionsCtrl& tree = dialog->Tree();
    // Typed in the open editor: what is typed counts.
    tree.SelectItem(dialog->Constants()[0]->m_hValue);
    auto* editor = dynamic_cast<QLineEdit*>(tree.ActiveEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral(" 1.5 "));
    tree.SetRadioButton(dialog->Switches()[0]->m_hHigh);

    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, RemoteDlg::IDC_SEND);
    ASSERT_TRUE(WaitForBoxes(2));
    ASSERT_EQ(boxes.boxes()[0].text, "Are you sure you want to change Remote Icon values");
    EXPECT_EQ(boxes.boxes()[0].title, "Remote Control");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Question);
    EXPECT_EQ(boxes.boxes()[1].text, "Remote Control Values Updated.");
    EXPECT_EQ(boxes.boxes()[1].title, "Logger Updated");
    EXPECT_EQ(boxes.boxes()[1].icon, Icon::Information);

    // Type 260, the icon's id, then the word 1 and the value.
    const loggersim::LoggerModel model = peer.Model();
    ASSERT_EQ(model.iconMessages.size(), 2u);
    EXPECT_EQ(model.iconMessages[0], (loggersim::Bytes{0x01, 0x04, 0, 9, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(model.iconMessages[1], (loggersim::Bytes{0x01, 0x04, 0, 7, 0x00, 0x01, 0x3F, 0xC0, 0x00, 0x00}));
    EXPECT_EQ(model.remoteIcons[0].value, RemoteControlDialogFloatBits(1.5f));
    EXPECT_EQ(model.remoteIcons[1].value, 1u);
    // Sent values are now the current ones.
    EXPECT_EQ(dialog->Constants()[0]->m_Value, 1.5f);
    EXPECT_EQ(dialog->Switches()[0]->m_State, 1);
    Settle();
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

// A constant's value is shown with every digit its float needs, under any
// locale: sent untouched, it goes back bit for bit; edited, as typed, with
// the user's decimal comma under a locale that writes one.
TEST_F(RemoteControlDialogTest, AnUntouchedConstantIsSentBackBitForBit)
{
    Connect();
    const struct {
        float value;
        const char* shown;
    } rows[] = {{0.00012345f, "0.00012345"}, {123456789.0f, "1.2345679e+08"}, {2.345678f, "2.345678"}};
    std::vector<RemoteIcon> icons;
    for (std::uint16_t i = 0; i < 3; ++i)
        icons.push_back({static_cast<std::uint16_t>(20 + i), false, RemoteControlDialogFloatBits(rows[i].value), "Set"});
    const std::pair<const char*, const char*> typings[] = {{"de_DE", "7,25"}, {"C", "7.25"}};
    for (const auto& [locale, typed] : typings) {
        SCOPED_TRACE(locale);
        const ScopedUserLocale user(locale);
        SetIcons(icons);
        boxes.clear();
        auto dialog = OpenDialog();
        ASSERT_TRUE(PumpUntil([&] { return dialog->Tree().topLevelItemCount() == 2; }));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(dialog->Tree().GetItemText(dialog->Constants()[i]->m_hValue), rows[i].shown);
        SetConstantText(*dialog, 2, QString::fromLatin1(typed));
        boxes.scriptAnswer(Answer::Yes);
        Press(*dialog, RemoteDlg::IDC_SEND);
        ASSERT_TRUE(WaitForBoxes(2));
        EXPECT_EQ(boxes.boxes()[1].text, "Remote Control Values Updated.");
        const loggersim::LoggerModel model = peer.Model();
        EXPECT_EQ(model.remoteIcons[0].value, RemoteControlDialogFloatBits(rows[0].value));
        EXPECT_EQ(model.remoteIcons[1].value, RemoteControlDialogFloatBits(rows[1].value));
        EXPECT_EQ(model.remoteIcons[2].value, RemoteControlDialogFloatBits(7.25f));
        Settle();
    }
}

TEST_F(RemoteControlDialogTest, NothingIsSentWithoutRightsOrConsentOrANumber)
{
    Connect();
    OneOfEach();
    auto dialog = OpenWithTree();

    // A constant that is not wholly a number: named, and nothing asked or sent.
    for (const char* text : {"12abc", "", "abc", "1e99"}) {
        boxes.clear();
        SetConstantText(*dialog, 0, QString::fromLatin1(text));
        Press(*dialog, RemoteDlg::IDC_SEND);
        ASSERT_EQ(boxes.boxes().size(), 1u) << text;
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("\"Setpoint\""))) << text;
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);
    }
    SetConstantText(*dialog, 0, QStringLiteral("2"));

    // The user says no.
    boxes.clear();
    boxes.scriptAnswer(Answer::No);
    Press(*dialog, RemoteDlg::IDC_SEND);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Are you sure you want to change Remote Icon values"});

    // Without the right.
    boxes.clear();
    session.SetOpenAccess(false);
    session.SetPasswordsEnabled(true);
    session.SetLoggedIn(true);
    session.SetPermissionMaskA(0);
    session.SetPermissionMaskB(0);
    Press(*dialog, RemoteDlg::IDC_SEND);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Modify Remote Control Settings");
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("You do not have the necessary password")));
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);

    Settle();
    EXPECT_EQ(Requests(TSM_ICONMSG), 0);
}

TEST_F(RemoteControlDialogTest, RequestsThatCannotGoOutAreReported)
{
    // No link: the list request is refused.
    {
        auto dialog = OpenDialog();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Unable to send icon request to logger");
        EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);
    }
    // The link goes after the list is read: the values cannot go out, and
    // nothing claims they did.
    boxes.clear();
    Connect();
    OneOfEach();
    auto dialog = OpenWithTree();
    // A serial port that is not there: the link is down.
    ports = std::make_unique<serialtest::ScopedPortMap>("COM5=/nonexistent/tty\n");
    ASSERT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
    ASSERT_EQ(CxSetComPort(5), TS_COMM_OK);
    ASSERT_NE(CxStartupComms(), TS_COMM_OK);
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, RemoteDlg::IDC_SEND);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Are you sure you want to change Remote Icon values",
                                                    "Unable to send icon request to logger"}));
    EXPECT_EQ(dialog->Switches()[0]->m_State, 0);
}

TEST_F(RemoteControlDialogTest, RefusalsShowTheLoggersErrorAndNoUpdate)
{
    Connect();
    OneOfEach();
    peer.QueueReply(TSM_ICPMSG, loggersim::Reply::Error(0x0A0B, "No net"));
    {
        auto dialog = OpenDialog();
        ASSERT_TRUE(WaitForBoxes(1));
        EXPECT_EQ(boxes.boxes()[0].text, "Error (0A0B) while processing request.\n\nNo net");
        EXPECT_EQ(dialog->Tree().topLevelItemCount(), 0);
    }
    boxes.clear();
    peer.QueueReply(TSM_ICONMSG, loggersim::Reply::Error(0x0203, "Locked"));
    auto dialog = OpenWithTree();
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, RemoteDlg::IDC_SEND);
    ASSERT_TRUE(WaitForBoxes(2));
    Settle();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Are you sure you want to change Remote Icon values",
                                                    "Error (0203) while processing request.\n\nLocked"}));
}

// A part shorter than its 8-byte head names no next part: the listing ends
// with the box of a refused request instead of waiting for ever, wherever
// in the list the part comes.
TEST_F(RemoteControlDialogTest, AListPartShorterThanItsHeadEndsTheListing)
{
    Connect();
    // One record, and a head that says where the next part starts.
    loggersim::Bytes first = {0, 0, 0, 0, 0, 0, 0, 2, 0, 7, 0, 1, 0, 0, 0, 0, 0x3F, 0xC0, 0, 0};
    for (char c : std::string("Setpoint"))
        first.push_back(static_cast<std::uint8_t>(c));
    first.resize(8 + 34);
    const std::vector<std::vector<loggersim::Bytes>> listings = {
        {{}},
        {first, {}},
    };
    for (const auto& parts : listings) {
        boxes.clear();
        peer.ClearRequests();
        for (const loggersim::Bytes& part : parts)
            peer.QueueReply(TSM_ICPMSG, loggersim::Reply::Data(part));
        auto dialog = OpenDialog();
        ASSERT_TRUE(WaitForBoxes(1)) << parts.size();
        Settle();
        ASSERT_EQ(boxes.boxes().size(), 1u) << parts.size();
        EXPECT_EQ(boxes.boxes()[0].text, "Error (0000) while processing request.\n\n"
                                         "Reply with insufficient data received")
            << parts.size();
        EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
        EXPECT_EQ(Requests(TSM_ICPMSG), static_cast<int>(parts.size()));
        EXPECT_EQ(dialog->Tree().topLevelItemCount(), 0);
        EXPECT_TRUE(dialog->Constants().empty() && dialog->Switches().empty()) << parts.size();
    }
}

// The logger names its remote icons in its code page: the tree shows each
// name as the logger means it, the euro sign and the dashes too.
TEST_F(RemoteControlDialogTest, TheTreeShowsTheLoggersNamesAsItMeansThem)
{
    Connect();
    std::vector<RemoteIcon> icons;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        const auto id = static_cast<std::uint16_t>(3 + icons.size());
        icons.push_back({id, id % 2 == 0, 0, std::string(c.bytes)});
    }
    SetIcons(icons);
    peer.WithModel([](loggersim::LoggerModel& m) { m.remoteIconPartSize = 16; });
    auto dialog = OpenWithTree();
    QStringList shown;
    for (int group = 0; group < 2; ++group)
        for (int i = 0; i < dialog->Tree().topLevelItem(group)->childCount(); ++i)
            shown << dialog->Tree().topLevelItem(group)->child(i)->text(0);
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size()))))
            << c.name << " in " << shown.join(QLatin1Char('|')).toStdString();
}

// A part of seven bytes comes padded to its 8-byte head: its seven bytes
// reach the dialog as the logger sent them, and the pad counts as the head's
// last byte, so the next part is asked from where bytes 4 to 6 and the pad
// say.
TEST_F(RemoteControlDialogTest, ASevenBytePartReachesTheDialogWhole)
{
    Connect();
    peer.QueueReply(TSM_ICPMSG, loggersim::Reply::Data({0x01, 0x04, 0, 0, 0x00, 0x00, 0x01}));
    loggersim::Bytes second = {0x01, 0x04, 0, 0, 0, 0, 0, 0, 0, 7, 0, 1, 0, 0, 0, 0, 0x3F, 0xC0, 0, 0};
    for (char c : std::string("Setpoint"))
        second.push_back(static_cast<std::uint8_t>(c));
    second.resize(8 + 34);
    peer.QueueReply(TSM_ICPMSG, loggersim::Reply::Data(second));
    auto dialog = OpenWithTree();
    Settle();
    ASSERT_EQ(Requests(TSM_ICPMSG), 2) << "each part answered at once";
    const auto next = peer.WaitForRequestWithCode(TSM_ICPMSG, 1);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->payload, (loggersim::Bytes{0x01, 0x04, 0, 0, 0x00, 0x00, 0x01, 0x00}));
    ASSERT_EQ(dialog->Constants().size(), 1u);
    EXPECT_EQ(dialog->Constants()[0]->m_Name.Bytes(), "Setpoint");
    EXPECT_TRUE(boxes.boxes().empty());
    for (const auto& r : peer.Requests())
        EXPECT_EQ(r.attempt, 1) << "nothing sent twice";
}

TEST_F(RemoteControlDialogTest, ATimeOutIsShownAndNoUpdateFollows)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    OneOfEach();
    auto dialog = OpenWithTree();
    // The switch's request goes unanswered; the constant's is acknowledged.
    peer.QueueReply(TSM_ICONMSG, loggersim::Reply::Silent());
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, RemoteDlg::IDC_SEND);
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_ICONMSG, 1));
    boxes.clear();
    ASSERT_TRUE(AdvanceUntilBox());
    Settle();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(statusFrame.status, "Timeout");
    EXPECT_EQ(dialog->Switches()[0]->m_State, 0);
}

TEST_F(RemoteControlDialogTest, HelpAndClose)
{
    HelpRecorder help;
    Connect();
    auto dialog = OpenDialog();
    Press(*dialog, RemoteDlg::IDC_HELP);
    EXPECT_EQ(help.Topics().size(), 1u);
    Press(*dialog, RemoteDlg::IDC_CLOSE);
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
