// The single-document side of the document/view layer: the template makes
// the one document with its frame and first view and File New resets that
// same document; the frame swaps the document's views in its one place and
// routes commands to the view on show. And the printer set-up service on
// the application's printer.

#include "plat/ui/CommandTarget.h"
#include "plat/ui/DocTemplate.h"
#include "plat/ui/Document.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PrintDialog.h"
#include "plat/ui/SdiDocTemplate.h"
#include "plat/ui/SdiFrame.h"
#include "plat/ui/View.h"

#include "QtTestApp.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// A document that counts its calls to the new hook and can refuse one, so a test can tell a reset
// from a rebuilt document.
class SdiDoc : public plat::ui::Document {
public:
    bool onNewDocument() override
    {
        // Counted before the refusal, so a refused New counts as well.
        ++newHooks;
        return refuseNew ? false : plat::ui::Document::onNewDocument();
    }
    // File New empties the document through this hook; the tests fill contents first to see that
    // it ran.
    void deleteContents() override { contents.clear(); }

    std::vector<int> contents;
    int newHooks = 0;
    bool refuseNew = false;
};

// A view that carries one command of its own and one it shares with the
// other view.
class SdiView : public plat::ui::View {
public:
    SdiView(int ownCommand, QWidget* parent) : plat::ui::View(parent), own(ownCommand) {}
    void onInitialUpdate() override { ++initial; }
    bool onCommand(int id) override
    {
        // False lets the routing go on to the next target.
        if (!handlesCommand(id))
            return false;
        // Counted by id, so that a test can compare the whole map and notice a stray command.
        ++commands[id];
        return true;
    }
    bool handlesCommand(int id) const override { return id == own || id == kShared; }

    static constexpr int kShared = 650;
    const int own;
    int initial = 0;
    std::map<int, int> commands;
};

// Shares one command with the view and one with the application, so the counts show who is asked
// first. The shared view command must never reach it while a view is on show.
class SdiMainFrame : public plat::ui::SdiFrame {
public:
    // The count goes up only for a handled id, and the incremented value, being nonzero, makes the
    // answer true.
    bool onCommand(int id) override { return handlesCommand(id) && ++commands; }
    bool handlesCommand(int id) const override { return id == 800 || id == SdiView::kShared; }
    int commands = 0;
};

// The last target in the routing, after the view and the frame. alsoHandles starts at -1, which no
// test routes, and is changed mid-test to see the actions follow.
class SdiApp : public plat::ui::CommandTarget {
public:
    bool onCommand(int id) override { return handlesCommand(id) && ++commands; }
    bool handlesCommand(int id) const override { return id == 800 || id == 900 || id == alsoHandles; }
    int commands = 0;
    int alsoHandles = -1;
};

class SdiTest : public ::testing::Test {
protected:
    void SetUp() override { qtTestApp(); }

    // Gives the template its three factories, for document, frame and view. refuseFirst is
    // captured by value because the factory runs after this function has returned. The frame keeps
    // a pointer to m_app, so the template has to go before the fixture does; as a local of the
    // test, it does.
    std::unique_ptr<plat::ui::SdiDocTemplate> MakeTemplate(const QString& docString, bool refuseFirst = false)
    {
        return std::make_unique<plat::ui::SdiDocTemplate>(
            128, docString,
            [refuseFirst] {
                auto doc = std::make_unique<SdiDoc>();
                doc->refuseNew = refuseFirst;
                return doc;
            },
            [this](plat::ui::Document&) {
                auto frame = std::make_unique<SdiMainFrame>();
                frame->setAppTarget(&m_app);
                return frame;
            },
            [](QWidget* parent) { return new SdiView(600, parent); });
    }

    SdiApp m_app;
    plat::ui::MessageBoxRecorder m_boxes;
};

TEST_F(SdiTest, NewMakesTheOneDocumentWithItsFrameAndViewOnceThenResetsIt)
{
    // The fields are separated by newlines. The second, the document name, is empty here, which is
    // why the title falls back to Untitled.
    auto tmpl = MakeTemplate(QStringLiteral("Ambrel\n\nAmbrel\n\n\nAmbrel.Document\nAmbrel.Document"));
    // Making the template makes no document; the first New does.
    EXPECT_EQ(tmpl->document(), nullptr);
    auto* doc = static_cast<SdiDoc*>(tmpl->newDocument());
    ASSERT_NE(doc, nullptr);
    plat::ui::SdiFrame* frame = tmpl->frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->document(), doc);
    auto* view = static_cast<SdiView*>(frame->activeView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->views(), std::vector<plat::ui::View*>{view});
    EXPECT_EQ(view->document(), doc);
    EXPECT_EQ(view->initial, 1);
    EXPECT_EQ(doc->title(), QStringLiteral("Untitled")) << "no document name";
    EXPECT_EQ(tmpl->docString(plat::ui::DocTemplate::RegFileTypeId), QStringLiteral("Ambrel.Document"));

    // New again: the same document, emptied through its own hook, the views updated.
    doc->contents = {1, 2, 3};
    doc->setTitle(QStringLiteral("Boiler house"));
    // Neither filling contents nor setting the title marks the document modified, so this New asks
    // nothing. The counts go from 1 to 2 on the same objects, which shows a reset and not a second
    // set.
    EXPECT_EQ(tmpl->newDocument(), doc);
    EXPECT_EQ(tmpl->frame(), frame);
    EXPECT_EQ(frame->activeView(), view);
    EXPECT_TRUE(doc->contents.empty());
    EXPECT_EQ(doc->newHooks, 2);
    EXPECT_EQ(view->initial, 2);
    EXPECT_EQ(doc->title(), QStringLiteral("Untitled"));
    EXPECT_TRUE(m_boxes.boxes().empty()) << "an unmodified document is let go without asking";

    // A modified one asks first; Cancel keeps it as it is.
    doc->contents = {4};
    doc->setModified();
    // The answer is scripted before the call that asks. Null then means that New did not happen;
    // the old document is still there with its contents.
    m_boxes.scriptAnswer(plat::ui::Answer::Cancel);
    EXPECT_EQ(tmpl->newDocument(), nullptr);
    EXPECT_EQ(doc->contents, std::vector<int>{4});
    EXPECT_EQ(view->initial, 2);
    // Asserted rather than expected, because the next line reads the first box.
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("Save changes to Untitled?"));
    // No drops the changes: the document is emptied and no longer counts as modified.
    m_boxes.scriptAnswer(plat::ui::Answer::No);
    EXPECT_EQ(tmpl->newDocument(), doc);
    EXPECT_TRUE(doc->contents.empty());
    EXPECT_FALSE(doc->isModified());
}

TEST_F(SdiTest, ADocumentNameTitlesTheNewDocumentAndARefusedFirstNewLeavesNothing)
{
    // The string begins with a newline, so the first field is empty and the second, Page, names
    // the document.
    auto named = MakeTemplate(QStringLiteral("\nPage\nPage Document"));
    ASSERT_NE(named->newDocument(), nullptr);
    EXPECT_EQ(named->document()->title(), QStringLiteral("Page"));

    auto refused = MakeTemplate(QStringLiteral("Ambrel"), true);
    // When the document refuses its first New, the template keeps neither it nor a frame.
    EXPECT_EQ(refused->newDocument(), nullptr);
    EXPECT_EQ(refused->document(), nullptr);
    EXPECT_EQ(refused->frame(), nullptr);
}

// The frame's one place shows one view of the document at a time; every
// command goes to the view on show, never to the one waiting.
TEST_F(SdiTest, TheFrameSwapsTheViewsAndRoutesCommandsToTheActiveOneOnly)
{
    auto tmpl = MakeTemplate(QStringLiteral("Ambrel"));
    auto* doc = tmpl->newDocument();
    plat::ui::SdiFrame* frame = tmpl->frame();
    // A child widget counts as visible only while its window is shown, and the loop below checks
    // isVisible.
    frame->show();
    auto* first = static_cast<SdiView*>(frame->activeView());
    // Made in the frame's view place but not yet attached to the document; the first view stays
    // active until setActiveView.
    auto* second = new SdiView(700, frame->viewPlace());
    QAction* firstsOwn = frame->commandAction(600, QStringLiteral("First's"));
    QAction* secondsOwn = frame->commandAction(700, QStringLiteral("Second's"));

    struct Step {
        SdiView* shown;
        SdiView* waiting;
    };
    // Swaps to the second view and back, so both directions are covered. The loop ends with the
    // first view on show, which the deletion at the end relies on.
    for (const Step& step : {Step{second, first}, Step{first, second}}) {
        // The new view is attached before the old one is detached, so the document is never
        // without a view in between.
        doc->attachView(step.shown);
        doc->detachView(step.waiting);
        frame->setActiveView(step.shown);
        SCOPED_TRACE(step.shown->own);
        EXPECT_EQ(frame->activeView(), step.shown);
        EXPECT_TRUE(step.shown->isVisible());
        EXPECT_FALSE(step.waiting->isVisible());
        EXPECT_EQ(doc->views(), std::vector<plat::ui::View*>{step.shown});
        EXPECT_EQ(step.waiting->document(), nullptr);
        // Enabled as the view on show says.
        EXPECT_EQ(firstsOwn->isEnabled(), step.shown == first);
        EXPECT_EQ(secondsOwn->isEnabled(), step.shown == second);
        EXPECT_EQ(frame->isCommandHandled(step.waiting->own), false);

        // Snapshots, since the counts carry over between rounds. In round one the second view goes
        // from nothing to one each of 700 and 650; in round two it must keep exactly those while
        // the first view gains 600 and 650.
        std::map<int, int> expected = step.shown->commands;
        const std::map<int, int> waitingBefore = step.waiting->commands;
        EXPECT_TRUE(frame->routeCommand(step.shown->own));
        EXPECT_TRUE(frame->routeCommand(SdiView::kShared)) << "the view before the frame";
        EXPECT_FALSE(frame->routeCommand(step.waiting->own));
        ++expected[step.shown->own];
        ++expected[SdiView::kShared];
        EXPECT_EQ(step.shown->commands, expected);
        EXPECT_EQ(step.waiting->commands, waitingBefore);
    }
    // The frame handles the shared command too, yet its count is still 0: the view on show took it
    // both times.
    EXPECT_EQ(static_cast<SdiMainFrame*>(frame)->commands, 0);

    // Then the frame, then the application.
    EXPECT_TRUE(frame->routeCommand(800));
    EXPECT_TRUE(frame->routeCommand(900));
    EXPECT_FALSE(frame->routeCommand(1000));
    EXPECT_EQ(static_cast<SdiMainFrame*>(frame)->commands, 1);
    EXPECT_EQ(m_app.commands, 1);
    QAction* nobody = frame->commandAction(1000, QStringLiteral("Nobody"));
    QAction* apps = frame->commandAction(900, QStringLiteral("App's"));
    // Brings the actions' enabled states up to date at once instead of waiting for idle time.
    frame->updateCommandStates();
    EXPECT_FALSE(nobody->isEnabled());
    // Triggering an action sends its command along the same route, here past the view and the
    // frame to the application.
    apps->trigger();
    EXPECT_EQ(m_app.commands, 2);

    // Without being told, the actions follow their targets once the program goes idle.
    m_app.alsoHandles = 1000;
    EXPECT_FALSE(nobody->isEnabled());
    // Emitted by hand to stand for the event loop going idle, as no loop is running here. Until
    // then the action keeps its old state.
    emit QAbstractEventDispatcher::instance()->aboutToBlock();
    EXPECT_TRUE(nobody->isEnabled());

    // A view deleted while on show leaves no view behind.
    delete first;
    EXPECT_EQ(frame->activeView(), nullptr);
    EXPECT_FALSE(frame->routeCommand(600));
}

TEST_F(SdiTest, ThePrinterSetUpGoesThroughTheRecorderAndChangesTheApplicationsPrinter)
{
    // The printer is shared by the whole program, so the test sets a known orientation first and
    // puts Portrait back at the end for whatever runs next.
    QPrinter& printer = plat::ui::applicationPrinter();
    EXPECT_EQ(&plat::ui::applicationPrinter(), &printer) << "one printer for the whole program";
    printer.setPageOrientation(QPageLayout::Portrait);

    plat::ui::PrintDialogRecorder recorder;
    // Plays the user in the set-up dialog: changes the printer and accepts by returning true. One
    // script serves one call.
    recorder.scriptPageSetup([](QPrinter& p) {
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    EXPECT_TRUE(plat::ui::pageSetupDialog(printer));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Once the script is spent the set-up is cancelled and nothing changes.
    EXPECT_FALSE(plat::ui::pageSetupDialog(printer));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // The cancelled call counts as well.
    EXPECT_EQ(recorder.pageSetupCount(), 2);
    EXPECT_EQ(recorder.dialogCount(), 0) << "the print dialog is another one";
    printer.setPageOrientation(QPageLayout::Portrait);
}

}  // namespace
