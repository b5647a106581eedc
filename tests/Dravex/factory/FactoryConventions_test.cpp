// What every factory page shares: the operator's "Production Test" prompt,
// the step log, the rule for a request that timed out and the page window
// that keeps its messages while a step waits for the bench meter.

#include "FactoryLog.h"
#include "FactoryPageWindow.h"
#include "RetryMessageBoxDialog.h"

#include "MainWindowStandIn.h"
#include "Screenshot.h"
#include "ShellMessages.h"
#include "ShellTestSupport.h"

#include "Comweave.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

namespace {

// Answers are used up in the order they were scripted: the first prompt gets Cancel, the second
// Retry. No window opens, so the test needs no application object.
TEST(OperatorPrompt, TheRecorderKeepsEachPromptAndAnswersFromItsScript)
{
    OperatorPromptRecorder prompts;
    prompts.ScriptAnswer(kOperatorCancel);
    prompts.ScriptAnswer(kOperatorRetry);
    EXPECT_EQ(AskOperator("Connect the meter", "Engine Calibration", false), kOperatorCancel);
    EXPECT_EQ(AskOperator("Reading out of range", "Production Test", true), kOperatorRetry);
    // Only two answers were scripted, so this third prompt gets the recorder's fallback, OK.
    EXPECT_EQ(AskOperator("Done", "Production Test", false), kOperatorOk);
    ASSERT_EQ(prompts.Prompts().size(), 3u);
    EXPECT_EQ(prompts.Prompts()[0].message, "Connect the meter");
    EXPECT_EQ(prompts.Prompts()[0].caption, "Engine Calibration");
    EXPECT_FALSE(prompts.Prompts()[0].retry);
    EXPECT_TRUE(prompts.Prompts()[1].retry);
}

// The four cases pair both layouts with OK, then Cancel without Retry and Retry with it. Clicking
// closes the box, so each case builds its own dialog.
TEST(OperatorPrompt, TheBoxShowsRetryOnlyWhenAskedAndEachButtonAnswersItsId)
{
    shellTestApp();
    struct Case {
        bool retry;
        int button;
    };
    for (const Case& c : {Case{false, kOperatorOk}, Case{false, kOperatorCancel}, Case{true, kOperatorRetry},
                          Case{true, kOperatorOk}}) {
        // The ampersand in the message has to reach the label unchanged, neither doubled nor
        // dropped.
        CRetryMessageBoxDialog dialog(QStringLiteral("Short Input A & B"), QStringLiteral("Engine Calibration"),
                                      c.retry);
        // open() shows the dialog and returns at once; exec() would wait in its own event loop and
        // the click below would never be reached.
        dialog.open();
        EXPECT_EQ(dialog.windowTitle(), "Engine Calibration");
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        auto* text = qobject_cast<QLabel*>(plat::ui::findControl(&dialog, CRetryMessageBoxDialog::IDC_MESSAGE));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "Short Input A & B");
        // The Retry button exists in both layouts and only its visibility follows the flag, so the
        // lookup must succeed even when it is hidden.
        auto* retry = qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, CRetryMessageBoxDialog::IDC_RETRY));
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->isVisible(), c.retry);
        // OK is clicked once per layout, so this takes exactly one picture of each.
        if (c.button == kOperatorOk)
            SaveScreenshot(dialog, c.retry ? QStringLiteral("factory-prompt-retry") : QStringLiteral("factory-prompt"));
        qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, c.button))->click();
        // The dialog's result is the clicked control's id, the same value that AskOperator's
        // callers compare with.
        EXPECT_EQ(dialog.result(), c.button);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(FactoryLog, LinesGoAtTheEndAndClearingLeavesOneLineEnd)
{
    shellTestApp();
    // The log is created without a parent, so the test owns it and has to delete it.
    std::unique_ptr<QPlainTextEdit> log(CreateFactoryLog(1148));
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(plat::ui::controlId(log.get()), 1148);
    AppendLogLine(log.get(), QStringLiteral("Step 1"));
    // Where the user clicks does not matter: lines go at the end.
    QTextCursor start(log->document());
    log->setTextCursor(start);
    AppendLogLine(log.get(), QStringLiteral("Step 2"));
    EXPECT_EQ(log->toPlainText(), "Step 1\nStep 2\n");
    ClearLog(log.get());
    EXPECT_EQ(log->toPlainText(), "\n");
    AppendLogLine(log.get(), QStringLiteral("again"));
    // The line end left by clearing stays in front, so the first line after a clear lands on the
    // second row.
    EXPECT_EQ(log->toPlainText(), "\nagain\n");
}

// Box shows the message box for code 0 and 26 alike and posts nothing. WorkspaceFirst posts in
// both cases, but adds the box only for 26, since code 0 stands for no request.
TEST(FactoryTimeout, TheBoxAloneOrTheWorkspaceFirstAndTheBoxOnlyForARequestsCode)
{
    shellTestApp();
    FakeMainWindow mainWindow;
    plat::ui::MessageBoxRecorder boxes;
    struct Case {
        TimeoutReport report;
        std::uint16_t code;
        bool workspace;
        bool box;
    };
    for (const Case& c : {Case{TimeoutReport::Box, 0, false, true}, Case{TimeoutReport::Box, 26, false, true},
                          Case{TimeoutReport::WorkspaceFirst, 0, true, false},
                          Case{TimeoutReport::WorkspaceFirst, 26, true, true}}) {
        // Without this the second case would count two boxes, its own and the first one's.
        boxes.clear();
        ReportCommsTimeout(c.code, c.report, nullptr);
        const auto posted = mainWindow.take();
        ASSERT_EQ(posted.size(), c.workspace ? 1u : 0u) << c.code;
        if (c.workspace) {
            EXPECT_EQ(posted[0].message, WM_SHOW_WORKSPACE);
            EXPECT_EQ(posted[0].lParam, 0);
        }
        ASSERT_EQ(boxes.boxes().size(), c.box ? 1u : 0u) << c.code;
        if (c.box) {
            EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
            EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
            EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
        }
    }
}

TEST(FactoryPageWindowHold, MessagesThatComeWhileHeldAreHandledAfterInTheirOrderBeforeLaterOnes)
{
    shellTestApp();
    std::vector<std::uint16_t> handled;
    // Only the timeout callback is filled in, as the test posts nothing else; it records the
    // sequence number, which travels as the message's first parameter.
    CFactoryPageWindow window({{}, [&](std::uint16_t sequence, std::uint16_t) { handled.push_back(sequence); }, {}});
    auto post = [&](std::uint16_t sequence) {
        ASSERT_TRUE(plat::postMessage(window.Handle(), WM_COMMS_TIMEOUT, sequence, 0));
    };

    window.Hold(true);
    post(1);
    post(2);
    // Gives the posted messages their chance to arrive; without it the empty list would prove
    // nothing about holding.
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(window.IsHolding());

    // Not inside the hold's end: from the event loop, before what comes later.
    window.Hold(false);
    EXPECT_TRUE(handled.empty());
    // Posted before the event loop has run again, so 3 competes with the held 1 and 2 and must
    // still come last.
    post(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, (std::vector<std::uint16_t>{1, 2, 3}));

    // Unheld, each is handled as it comes.
    post(4);
    QCoreApplication::processEvents();
    // A single 4 at the end also shows that the held messages are not handled a second time.
    EXPECT_EQ(handled, (std::vector<std::uint16_t>{1, 2, 3, 4}));
}

}  // namespace
