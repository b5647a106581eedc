// "Remote Control Options..." against the logger peer over loopback TCP: the
// remote icon list read in parts into the option tree, sending switches and
// constants, the constants shown and read as the number fields do, Return in
// a value, and the refusals, rights, bad numbers and time-outs on the way.

#include "DialogHelpers.h"
#include "NumberEdit.h"
#include "OptionEditors.h"
#include "RemoteControlDialog.h"

#include "PasswordDialogTestSupport.h"
#include "LoggerTextCases.h"
#include "PeerConnection.h"
#include "Screenshot.h"
#include "UserLocale.h"

#include "loggersim/WireBytes.h"

#include <QKeyEvent>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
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
    // The value's editor open, holding the text as typed.
    static QLineEdit* TypeConstant(RemoteDlg& dialog, std::size_t index, const QString& text)
    {
        dialog.Tree().SelectItem(dialog.Constants()[index]->m_hValue);
        auto* editor = dynamic_cast<QLineEdit*>(dialog.Tree().ActiveEditor());
        if (editor)
            editor->setText(text);
        return editor;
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
    // The values as a locale with a decimal point shows them.
    const ScopedUserLocale user("en_US");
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

// A constant's value is shown as a number field shows it, with every digit
// its float needs and the user's decimal comma under a locale that writes
// one: sent untouched, it goes back bit for bit, the largest float, a
// subnormal, infinity and a not-a-number of its own pattern too; edited, as
// typed.
TEST_F(RemoteControlDialogTest, AnUntouchedConstantIsSentBackBitForBit)
{
    Connect();
    const struct {
        std::uint32_t bits;
        const char* shown;  // with a decimal point
    } rows[] = {{RemoteControlDialogFloatBits(0.00012345f), "0.00012345"},
                {RemoteControlDialogFloatBits(123456789.0f), "1.2345679e+08"},
                {RemoteControlDialogFloatBits(-std::numeric_limits<float>::max()), "-3.4028235e+38"},
                {RemoteControlDialogFloatBits(std::numeric_limits<float>::denorm_min()), "1e-45"},
                {0x15ae43fdu, "7.038531e-26"},
                {0x7fc00123u, "nan"},
                {RemoteControlDialogFloatBits(-std::numeric_limits<float>::infinity()), "-inf"},
                {RemoteControlDialogFloatBits(2.345678f), "2.345678"}};
    constexpr std::size_t kEdited = std::size(rows) - 1;
    std::vector<RemoteIcon> icons;
    for (std::size_t i = 0; i < std::size(rows); ++i)
        icons.push_back({static_cast<std::uint16_t>(20 + i), false, rows[i].bits, "Set"});
    const std::pair<const char*, const char*> typings[] = {{"de_DE", "7,25"}, {"tr_TR", "7,25"}, {"C", "7.25"}};
    for (const auto& [locale, typed] : typings) {
        SCOPED_TRACE(locale);
        const ScopedUserLocale user(locale);
        SetIcons(icons);
        boxes.clear();
        auto dialog = OpenDialog();
        ASSERT_TRUE(PumpUntil([&] { return dialog->Tree().topLevelItemCount() == 2; }));
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            QString shown = QString::fromLatin1(rows[i].shown);
            if (DecimalCommaLocale())
                shown.replace(QLatin1Char('.'), QLatin1Char(','));
            const QString text = dialog->Tree().GetItemText(dialog->Constants()[i]->m_hValue);
            EXPECT_EQ(text, shown) << rows[i].shown;
            EXPECT_EQ(text, FloatFieldText(std::bit_cast<float>(rows[i].bits))) << rows[i].shown;
        }
        SetConstantText(*dialog, kEdited, QString::fromLatin1(typed));
        boxes.scriptAnswer(Answer::Yes);
        Press(*dialog, RemoteDlg::IDC_SEND);
        ASSERT_TRUE(WaitForBoxes(2));
        EXPECT_EQ(boxes.boxes()[1].text, "Remote Control Values Updated.");
        const loggersim::LoggerModel model = peer.Model();
        for (std::size_t i = 0; i < kEdited; ++i)
            EXPECT_EQ(model.remoteIcons[i].value, rows[i].bits) << rows[i].shown;
        EXPECT_EQ(model.remoteIcons[kEdited].value, RemoteControlDialogFloatBits(7.25f));
        Settle();
    }
}

// A constant's text is read as every number field of the program reads it
// (typed into its editor, as the field's ReadFloatField of it), under a
// locale with a decimal point and two that write a decimal comma and a
// point between thousands: there "1.500" is fifteen hundred as the locale
// writes it and one and a half as a point reads it, and is refused with the
// field's words, nothing sent. What is taken goes as the float nearest the
// text, up to the largest float of either sign; past it, infinity and
// not-a-number are refused.
TEST_F(RemoteControlDialogTest, AConstantIsReadAsEveryNumberFieldReadsIt)
{
    Connect();
    OneOfEach();
    constexpr float kLargest = std::numeric_limits<float>::max();
    constexpr float kLeast = std::numeric_limits<float>::denorm_min();
    const std::optional<float> no;
    const struct {
        const char* text;
        std::optional<float> point;  // under a decimal point (en_US)
        std::optional<float> comma;  // under a decimal comma and a thousands point (de_DE, tr_TR)
    } rows[] = {
        {"1.500", 1.5f, no},
        {"1.000", 1.0f, no},
        {"-12.000", -12.0f, no},
        {"+999.999", 999.999f, no},
        {" 1.500 ", 1.5f, no},
        {"1.5", 1.5f, 1.5f},
        {"0.250", 0.25f, 0.25f},
        {"1.5000", 1.5f, 1.5f},
        {"1000.000", 1000.0f, 1000.0f},
        {"1.5e3", 1500.0f, 1500.0f},
        {"1,5", no, 1.5f},
        {"1,500", no, 1.5f},
        {" -2,5E-2 ", no, -0.025f},
        {"1.500,5", no, no},
        {"1,500.5", no, no},
        {"1.500.000", no, no},
        {"1,500,000", no, no},
        {"1 500", no, no},
        {"1.5 2", no, no},
        {"1e3", 1000.0f, 1000.0f},
        {"", no, no},
        {"-", no, no},
        {"abc", no, no},
        {"1.5x", no, no},
        {"0x10", no, no},
        {"nan", no, no},
        {"-inf", no, no},
        {"infinity", no, no},
        {"3.4028235e+38", kLargest, kLargest},
        {"-340282356779733661637539395458142568447", -kLargest, -kLargest},
        {"340282356779733661637539395458142568448", no, no},
        {"-3.4028236e+38", no, no},
        {"1e39", no, no},
        {"-1e400", no, no},
        // The float nearest the text, not the float nearest its double.
        {"7.038531e-26", std::bit_cast<float>(0x15ae43fdu), std::bit_cast<float>(0x15ae43fdu)},
        {"1.4e-45", kLeast, kLeast},
        {"-1e-46", -0.0f, -0.0f},
    };
    for (const char* locale : {"en_US", "de_DE", "tr_TR"}) {
        const ScopedUserLocale user(locale);
        boxes.clear();
        auto dialog = OpenWithTree();
        const bool comma = DecimalCommaLocale();
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << locale << " \"" << row.text << '"');
            const std::optional<float> expected = comma ? row.comma : row.point;
            const QString text = QString::fromLatin1(row.text);
            QString refusal;
            const std::optional<float> field = ReadFloatField(text, dialog->Constants()[0]->m_Value, &refusal);
            ASSERT_EQ(field.has_value(), expected.has_value());
            if (field) {
                ASSERT_EQ(RemoteControlDialogFloatBits(*field), RemoteControlDialogFloatBits(*expected));
            }

            const std::uint32_t before = peer.Model().remoteIcons[0].value;
            const int sent = Requests(TSM_ICONMSG);
            boxes.clear();
            ASSERT_NE(TypeConstant(*dialog, 0, text), nullptr);
            boxes.scriptAnswer(Answer::Yes);
            Press(*dialog, RemoteDlg::IDC_SEND);
            if (expected) {
                ASSERT_TRUE(WaitForBoxes(2));
                EXPECT_EQ(boxes.boxes()[1].text, "Remote Control Values Updated.");
                EXPECT_EQ(peer.Model().remoteIcons[0].value, RemoteControlDialogFloatBits(*expected));
                continue;
            }
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("The value of the remote constant \"Setpoint\" was not "
                                                            "taken.\n\n%1\n\nNo values were sent to the logger.")
                                                 .arg(refusal));
            EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);
            // Open again for mending.
            ASSERT_NE(dialog->Tree().ActiveEditor(), nullptr);
            EXPECT_EQ(dialog->Tree().ActiveEditor()->GetTreeItem(), dialog->Constants()[0]->m_hValue);
            Settle();
            EXPECT_EQ(Requests(TSM_ICONMSG), sent);
            EXPECT_EQ(peer.Model().remoteIcons[0].value, before);
        }
        if (comma) {
            boxes.clear();
            TypeConstant(*dialog, 0, QStringLiteral("1.500"));
            Press(*dialog, RemoteDlg::IDC_SEND);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text,
                      "The value of the remote constant \"Setpoint\" was not taken.\n\n"
                      "\u201C1.500\u201D can be read as 1.5 or as 1500. Please write it without the thousands "
                      "separator, as 1500 or 1,5.\n\nNo values were sent to the logger.");
        }
        Settle();
    }
}

// Return closes nothing that holds a typed value, on every road: Return or
// the keypad's Enter in the open editor, which ends the edit, Return in the
// tree once the edit has ended, and Return on a focused button, which
// presses that one (Help) and no other. Send then sends what was typed.
TEST_F(RemoteControlDialogTest, ReturnKeepsWhatWasTyped)
{
    HelpRecorder help;
    Connect();
    OneOfEach();
    enum class In { kEditor, kTree, kHelp };
    const struct {
        const char* road;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        In in;
    } roads[] = {{"Return in the editor", Qt::Key_Return, Qt::NoModifier, In::kEditor},
                 {"Enter in the editor", Qt::Key_Enter, Qt::KeypadModifier, In::kEditor},
                 {"Return in the tree", Qt::Key_Return, Qt::NoModifier, In::kTree},
                 {"Enter in the tree", Qt::Key_Enter, Qt::KeypadModifier, In::kTree},
                 {"Return on Help", Qt::Key_Return, Qt::NoModifier, In::kHelp}};
    float typed = 7.25f;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        boxes.clear();
        auto dialog = OpenWithTree();
        typed += 1.0f;
        const QString text = FloatFieldText(typed);
        QWidget* target = TypeConstant(*dialog, 0, text);
        ASSERT_NE(target, nullptr);
        if (road.in == In::kTree) {
            dialog->Tree().SelectItem(dialog->Switches()[0]->m_hItem);
            target = &dialog->Tree();
        } else if (road.in == In::kHelp) {
            target = Control<QPushButton>(*dialog, RemoteDlg::IDC_HELP);
        }
        target->setFocus();
        const std::size_t helped = help.Topics().size();
        QKeyEvent press(QEvent::KeyPress, road.key, road.modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, road.key, road.modifiers);
        QApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();

        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(help.Topics().size(), helped + (road.in == In::kHelp ? 1 : 0));
        // Ended, the edit left its text in the tree; else the editor holds it.
        if (road.in == In::kHelp) {
            auto* editor = dynamic_cast<QLineEdit*>(dialog->Tree().ActiveEditor());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), text);
        } else {
            EXPECT_EQ(dialog->Tree().ActiveEditor(), nullptr);
            EXPECT_EQ(dialog->Tree().GetItemText(dialog->Constants()[0]->m_hValue), text);
        }
        EXPECT_TRUE(boxes.boxes().empty());
        boxes.scriptAnswer(Answer::Yes);
        Press(*dialog, RemoteDlg::IDC_SEND);
        ASSERT_TRUE(WaitForBoxes(2));
        EXPECT_EQ(boxes.boxes()[1].text, "Remote Control Values Updated.");
        EXPECT_EQ(peer.Model().remoteIcons[0].value, RemoteControlDialogFloatBits(typed));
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
        TypeConstant(*dialog, 0, QString::fromLatin1(text));
        Press(*dialog, RemoteDlg::IDC_SEND);
        ASSERT_EQ(boxes.boxes().size(), 1u) << text;
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("\"Setpoint\""))) << text;
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);
    }
    TypeConstant(*dialog, 0, QStringLiteral("2"));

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
