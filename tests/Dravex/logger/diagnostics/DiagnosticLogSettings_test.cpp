// "Diagnostic Log Settings" against the logger peer over loopback TCP: the
// query fills the boxes, OK writes item 41 (keeping the bits it does not
// own) and starts the log with the chosen mask, "Clear Log File", the error
// replies that end it as Cancel, the time-out, and the entry point the
// configuration's System page calls.

#include "DiagnosticFilesDialog.h"
#include "DiagnosticLogSettings.h"

#include "DiagnosticDialogTestSupport.h"
#include "Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

using namespace diagtest;
using SettingsDlg = CDiagnosticLogSettings;
using plat::ui::Icon;

namespace {

// Shared setup for the dialog tests. A test opens the dialog, pumps events until the dialog or the
// peer reaches the wanted state, then compares three sides: the controls, the peer's model and the
// result codes gathered in finished.
class DiagnosticLogSettingsTest : public DiagnosticDialogTest {
protected:
    std::unique_ptr<SettingsDlg> Open()
    {
        auto dialog = std::make_unique<SettingsDlg>(nullptr, &folders);
        // Connected before open(), so an end that comes while the dialog is still opening is
        // recorded too. The lambda writes into the fixture, which outlives the dialog because each
        // test holds the dialog in a local.
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        return dialog;
    }
    // Waits for the idle step and an enabled OK together, so the boxes hold the logger's answer
    // when the test goes on. It uses EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    std::unique_ptr<SettingsDlg> OpenQueried()
    {
        auto dialog = Open();
        EXPECT_TRUE(PumpUntil([&] { return dialog->GetStep() == SettingsDlg::kStepIdle && Ok(*dialog)->isEnabled(); }));
        return dialog;
    }
    // The category boxes have consecutive ids, so bit n is found at IDC_FIRST_CATEGORY + n.
    static QCheckBox* Category(SettingsDlg& d, int bit) { return Control<QCheckBox>(d, SettingsDlg::IDC_FIRST_CATEGORY + bit); }
    static QPushButton* Ok(SettingsDlg& d) { return Control<QPushButton>(d, SettingsDlg::IDC_OK); }
    // Rebuilds the mask from the boxes. With 0, 2, 17 and 30 checked it gives 0x1 + 0x4 + 0x20000
    // + 0x40000000 = 0x40020005.
    static std::uint32_t Checked(SettingsDlg& d)
    {
        std::uint32_t mask = 0;
        for (int bit = 0; bit < SettingsDlg::kCategoryCount; ++bit)
            if (Category(d, bit)->isChecked())
                mask |= 1u << bit;
        return mask;
    }

    // Result codes in the order the dialog ended; empty means it is still open.
    std::vector<int> finished;
};

TEST_F(DiagnosticLogSettingsTest, BoxesNamedInBitOrderWithTheNote)
{
    Connect();
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Diagnostic Log Settings");
    const std::pair<int, const char*> names[] = {{0, "Debug00"},  {15, "Debug15"},  {16, "Debug16"},
                                                 {17, "Email/FTP Details"}, {20, "Email / FTP"}, {22, "-7 Comm"},
                                                 {24, "D-Logging"}, {29, "HW Test"}, {30, "System"}};
    for (const auto& [bit, name] : names)
        EXPECT_EQ(Category(*dialog, bit)->text(), name) << bit;
    // The id at offset 31 belongs to the "Always" box, so category ids can run up to bit 30 before
    // they would collide with it.
    EXPECT_EQ(plat::ui::findControl(dialog.get(), SettingsDlg::IDC_FIRST_CATEGORY + 31), Control<QCheckBox>(*dialog, SettingsDlg::IDC_ALWAYS));
    EXPECT_EQ(Control<QCheckBox>(*dialog, SettingsDlg::IDC_ALWAYS)->text(), "Always");
    EXPECT_TRUE(Control<QCheckBox>(*dialog, SettingsDlg::IDC_ALWAYS)->isChecked());
    EXPECT_TRUE(Control<QLabel>(*dialog, SettingsDlg::IDC_NOTE)->text().startsWith("NOTE: Using the Diagnostic Log places"));
    // The picture is taken after the query has been answered, not while the dialog is still
    // waiting.
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStep() == SettingsDlg::kStepIdle; }));
    EXPECT_FALSE(SaveScreenshot(*dialog, "diagnostic_log_settings").isEmpty());
}

TEST_F(DiagnosticLogSettingsTest, OkWritesOnlyTheTwoLowBitsOfItem41ThenStartsTheLog)
{
    // Set before the dialog opens, because its query goes out on opening and must find these
    // values.
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.diagnosticMask = 0x40020005u;  // bits 0, 2, 17, 30
        m.SetConfigU16(41, 0x0006);      // the reflash tool's bit and "Force DTR"
    });
    Connect();
    // OK does nothing before the query's answer, held back until then.
    peer.HoldReplies(true);
    auto dialog = Open();
    ASSERT_TRUE(PumpUntil([&] { return !Codes().empty(); }));
    EXPECT_EQ(dialog->GetStep(), SettingsDlg::kStepQuerySent);
    EXPECT_FALSE(Ok(*dialog)->isEnabled());
    // Called directly, since a click on the disabled button would never reach the handler. The
    // unchanged step shows that OnOK itself also ignores an early call.
    dialog->OnOK();
    EXPECT_EQ(dialog->GetStep(), SettingsDlg::kStepQuerySent);
    peer.HoldReplies(false);
    ASSERT_TRUE(PumpUntil([&] { return Ok(*dialog)->isEnabled(); }));
    EXPECT_EQ(Checked(*dialog), 0x40020005u);
    EXPECT_EQ(dialog->GetStep(), SettingsDlg::kStepIdle);

    // Bit 0 goes and bit 19 (0x80000) comes, so 0x40020005 becomes 0x400A0004, the mask expected
    // in the start request.
    Category(*dialog, 0)->setChecked(false);
    Category(*dialog, 19)->setChecked(true);
    Press(*dialog, SettingsDlg::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
    EXPECT_TRUE(boxes.boxes().empty());

    // One copy of the peer's model, so the checks below all look at the same state.
    const loggersim::LoggerModel model = peer.Model();
    // Bit 0 set, bit 1 cleared, "Force DTR" (bit 2) as the logger had it.
    EXPECT_EQ(model.ConfigU16(41), 0x0005);
    EXPECT_EQ(model.diagnosticMask, 0x400A0004u);
    // The query carries mask 0; the edited mask travels with the start alone.
    EXPECT_EQ(model.diagnosticControls,
              (std::vector<std::pair<std::uint8_t, std::uint32_t>>{{kQuery, 0}, {kStart, 0x400A0004u}}));
    // Item 41 is read after OK, not on opening, and the write follows that read so the foreign
    // bits can be merged in. The log starts last, once the item is written.
    EXPECT_EQ(Codes(), (std::vector<std::uint16_t>{TSM_DBFCTL, TSM_CFGET, TSM_CFSET, TSM_DBFCTL}));
}

TEST_F(DiagnosticLogSettingsTest, ALoggerWithoutItem41GetsTheDiagnosticBitAlone)
{
    // The read is answered too short to hold the item, so there are no bits to keep, and the write
    // carries bit 0 alone instead of giving up.
    peer.WithModel([](loggersim::LoggerModel& m) { m.configGetFaults[41] = loggersim::LoggerModel::ConfigFault::Short; });
    Connect();
    auto dialog = OpenQueried();
    Press(*dialog, SettingsDlg::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(peer.Model().ConfigU16(41), 0x0001);
}

TEST_F(DiagnosticLogSettingsTest, ClearLogFileRestartsTheLogWithTheCurrentMask)
{
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.diagnosticMask = 0x00000300u;
        // A non-zero fill makes the clearing visible: the same 65536 bytes must read as zero
        // afterwards.
        m.diagnosticLog.assign(65536, 0x5A);
    });
    Connect();
    auto dialog = OpenQueried();
    Press(*dialog, SettingsDlg::IDC_CLEAR_LOG);
    // The first control is the query sent on opening, the second is the restart caused by the
    // button.
    ASSERT_TRUE(PumpUntil([&] { return peer.Model().diagnosticControls.size() == 2; }));
    const loggersim::LoggerModel model = peer.Model();
    EXPECT_EQ(model.diagnosticControls.back(), (std::pair<std::uint8_t, std::uint32_t>{kStart, 0x00000300u}));
    EXPECT_EQ(model.diagnosticLog, Bytes(65536, 0));
    // The peer may have counted the start before the dialog handled its reply, so pending events
    // are run before checking that the dialog stayed open and went back to idle.
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(dialog->GetStep(), SettingsDlg::kStepIdle);
}

struct ErrorCase {
    const char* name;
    std::uint16_t code;  // of the request answered with an error
};

class DiagnosticLogSettingsErrors : public DiagnosticLogSettingsTest,
                                    public ::testing::WithParamInterface<ErrorCase> {};

// An error reply of the query, of the item write or of the start ends the
// dialog as Cancel, with the logger's code and text.
TEST_P(DiagnosticLogSettingsErrors, EndTheDialogAsCancel)
{
    Connect();
    // The query and the start share TSM_DBFCTL. A fixed error for that code would refuse the query
    // and end the dialog before OK could be pressed, so that case needs a handler that tells the
    // two apart.
    if (GetParam().code != TSM_DBFCTL)
        peer.SetReply(GetParam().code, loggersim::Reply::Error(0x0FF0, "Diagnostics unavailable"));
    else
        peer.SetHandler(TSM_DBFCTL, [](const loggersim::ReceivedRequest& r, loggersim::ReplyContext& c) {
            // Byte 4 of the payload holds the control, and the size check keeps the index inside a
            // short payload.
            if (r.payload.size() >= 5 && r.payload[4] == kStart)
                return loggersim::Reply::Error(0x0FF0, "Diagnostics unavailable");
            return loggersim::Reply::Data(c.Write().U32(0).U16(0).U16(0).Take());
        });
    auto dialog = OpenQueried();
    Press(*dialog, SettingsDlg::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
    // Stops the test here if no box was shown, since the next lines index the first one.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
    EXPECT_EQ(boxes.boxes()[0].text, "Error (0FF0) while processing request.\n\nDiagnostics unavailable");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
}

// The case name becomes the end of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Replies, DiagnosticLogSettingsErrors,
                         ::testing::Values(ErrorCase{"ItemRead", TSM_CFGET}, ErrorCase{"ItemWrite", TSM_CFSET},
                                           ErrorCase{"Start", TSM_DBFCTL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiagnosticLogSettingsTest, ARefusedQueryEndsTheDialogAtOnce)
{
    Connect();
    // Here the error meets the query itself, so the dialog ends without OK ever being pressed.
    peer.SetReply(TSM_DBFCTL, loggersim::Reply::Error(0x0FF0, "No diagnostic log"));
    auto dialog = Open();
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Error (0FF0) while processing request.\n\nNo diagnostic log");
}

TEST_F(DiagnosticLogSettingsTest, WithoutALinkTheQueryCannotGoAndTheDialogEnds)
{
    // Connect() is left out on purpose: the query fails on sending, which gives a different box
    // from an error reply.
    auto dialog = Open();
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Problem");
    EXPECT_EQ(boxes.boxes()[0].text, "Problem querying Logger");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Question);
}

TEST_F(DiagnosticLogSettingsTest, ATimeOutSaysSoAndLeavesTheStep)
{
    Connect();
    peer.SetReply(TSM_DBFCTL, loggersim::Reply::Silent());
    auto dialog = Open();
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(statusFrame.status, "Timeout");
    // Unlike an error reply, a time-out does not end the dialog; it stays open in the step it was
    // waiting in.
    EXPECT_EQ(dialog->GetStep(), SettingsDlg::kStepQuerySent);
    EXPECT_TRUE(finished.empty());
}

TEST_F(DiagnosticLogSettingsTest, TheEntryPointRunsTheDialogAndReportsItsEnd)
{
    Connect();
    // Declared before the dialog pointer and used as the dialog's parent, so it must live as long
    // as the dialog is in use.
    QWidget page;
    int closed = 0;
    // A QPointer turns null when the dialog is destroyed, which is how the end of this test sees
    // the deletion.
    QPointer<SettingsDlg> dialog = RunDiagnosticLogSettings(&page, nullptr, [&] { ++closed; });
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &page);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStep() == SettingsDlg::kStepIdle; }));

    // "Diagnostic Log Files..." opens the files dialog over it.
    Press(*dialog, SettingsDlg::IDC_LOG_FILES);
    auto* files = dialog->findChild<CDiagnosticFilesDialog*>();
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->isVisible());
    files->reject();

    // Closing the files dialog must not count as the end of the settings dialog below it.
    EXPECT_EQ(closed, 0);
    dialog->reject();
    // The callback has already run when reject() returns, so no pumping is needed here.
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(PumpUntil([&] {
        // processEvents() leaves deferred deletions pending when no event loop is running, so they
        // are sent explicitly; otherwise the pointer would not turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }));
}

}  // namespace
