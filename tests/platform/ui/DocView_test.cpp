// The document/view/template layer: templates make documents with their
// frames and views in an MDI area, commands go through the routing, and
// document windows can be made uncloseable.

#include "plat/ui/DocTemplate.h"
#include "plat/ui/Document.h"
#include "plat/ui/MdiChildFrame.h"
#include "plat/ui/MdiFrame.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/View.h"

#include "QtTestApp.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QMdiArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <vector>

namespace {

using plat::ui::DocTemplate;

// Counts what the template and the routing do to a document. It handles command 700, which
// TestFrame claims as well.
class TestDoc : public plat::ui::Document {
public:
    bool onOpenDocument(const QString& path) override
    {
        // The base opens first, so opened counts successful opens and a missing file leaves it
        // unchanged.
        if (!plat::ui::Document::onOpenDocument(path))
            return false;
        ++opened;
        return true;
    }
    void deleteContents() override { ++cleared; }
    // The && keeps the count still for other ids. For 700 the incremented count is nonzero, so the
    // command is reported as handled.
    bool onCommand(int id) override { return id == 700 && ++commands; }
    bool handlesCommand(int id) const override { return id == 700; }

    int opened = 0;
    int cleared = 0;
    int commands = 0;
};

// Names itself as a new document.
class SelfNamingDoc : public TestDoc {
public:
    bool onNewDocument() override
    {
        if (!TestDoc::onNewDocument())
            return false;
        setTitle(QStringLiteral("Plant"));
        return true;
    }
};

// Counts the calls a view gets and handles command 600, which no other target here claims. Neither
// update override calls the base, so initial and updates are counted apart.
class TestView : public plat::ui::View {
public:
    void onInitialUpdate() override { ++initial; }
    void onUpdate(plat::ui::View*) override { ++updates; }
    bool onCommand(int id) override { return id == 600 && ++commands; }
    bool handlesCommand(int id) const override { return id == 600; }

    int initial = 0;
    int updates = 0;
    int commands = 0;
};

// Claims 700 together with TestDoc and 800 together with AppTarget, so that its count shows which
// of two willing targets was asked first.
class TestFrame : public plat::ui::MdiFrame {
public:
    bool onCommand(int id) override { return (id == 700 || id == 800) && ++commands; }
    bool handlesCommand(int id) const override { return id == 700 || id == 800; }
    int commands = 0;
};

// The last stop of the routing. It handles 900 alone, while 800 should be taken by the frame
// before it gets here.
class AppTarget : public plat::ui::CommandTarget {
public:
    bool onCommand(int id) override { return (id == 800 || id == 900) && ++commands; }
    bool handlesCommand(int id) const override { return id == 800 || id == 900; }
    int commands = 0;
};

// The fields are separated by line breaks and read by position. The leading break makes the first
// field, the window title, empty; DravNet is then the document name and .nt2 the filter extension.
const QString kNetString = QStringLiteral(
    "\nDravNet\nDravNet Document\nDravNet Files (*.nt2)\n.nt2\nDravNet.Document\nDravNet Document\nDNET\nDravNet Files");

// Makes a template whose documents are TestDoc and whose views are TestView, which the
// static_casts in the tests rely on. Documents are handed over as unique_ptr and belong to the
// template, while frames and views are plain Qt widgets that can outlive it.
std::unique_ptr<DocTemplate> netTemplate()
{
    return std::make_unique<DocTemplate>(
        132, kNetString, [] { return std::make_unique<TestDoc>(); }, [] { return new plat::ui::MdiChildFrame; },
        [] { return new TestView; });
}

// GoogleTest builds a new fixture for each test, so the recorder starts empty and its box counts
// cover that test alone. As a member it is constructed before SetUp runs qtTestApp().
class DocViewTest : public ::testing::Test {
protected:
    void SetUp() override { qtTestApp(); }
    plat::ui::MessageBoxRecorder m_boxes;
};

}  // namespace

TEST_F(DocViewTest, DocumentStringFieldsAndFileType)
{
    auto tmpl = netTemplate();
    EXPECT_EQ(tmpl->resourceId(), 132);
    EXPECT_EQ(tmpl->docString(DocTemplate::WindowTitle), "");
    EXPECT_EQ(tmpl->docString(DocTemplate::DocName), "DravNet");
    EXPECT_EQ(tmpl->docString(DocTemplate::FileNewName), "DravNet Document");
    EXPECT_EQ(tmpl->docString(DocTemplate::FilterName), "DravNet Files (*.nt2)");
    EXPECT_EQ(tmpl->docString(DocTemplate::FilterExt), ".nt2");
    EXPECT_EQ(tmpl->docString(DocTemplate::RegFileTypeId), "DravNet.Document");
    EXPECT_EQ(tmpl->docString(DocTemplate::RegFileTypeName), "DravNet Document");
    EXPECT_EQ(tmpl->fileDialogFilter(), "DravNet Files (*.nt2)");
    // The comparison ignores case, but the dot counts: a file named just "nt2" does not match.
    EXPECT_TRUE(tmpl->matchesExtension("/a/b/Net.NT2"));
    EXPECT_FALSE(tmpl->matchesExtension("/a/b/net.xml"));
    EXPECT_FALSE(tmpl->matchesExtension("/a/b/nt2"));

    // The string ends after the document name, so the later fields are absent and must read as
    // empty. The null frame factory does no harm because this template never opens a document.
    DocTemplate bare(1, QStringLiteral("\nName"), [] { return std::make_unique<TestDoc>(); }, nullptr,
                     [] { return new TestView; });
    EXPECT_EQ(bare.docString(DocTemplate::FilterExt), "");
    // An empty extension must match nothing, not even a file name that has no extension itself.
    EXPECT_FALSE(bare.matchesExtension("anything"));
}

TEST_F(DocViewTest, NewDocumentGetsFrameViewAndNumberedTitle)
{
    plat::ui::MdiFrame main;
    auto tmpl = netTemplate();
    // An empty path asks for a new document instead of opening a file.
    auto* doc = static_cast<TestDoc*>(tmpl->openDocumentFile({}, main.mdiArea()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->docTemplate(), tmpl.get());
    EXPECT_EQ(doc->title(), "DravNet1");
    EXPECT_EQ(doc->pathName(), "");
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(doc->cleared, 1);
    ASSERT_EQ(doc->views().size(), 1u);
    auto* view = static_cast<TestView*>(doc->firstView());
    EXPECT_EQ(view->document(), doc);
    EXPECT_EQ(view->initial, 1);
    ASSERT_NE(view->parentFrame(), nullptr);
    // View and frame must point at each other, since commands and titles are followed in both
    // directions.
    EXPECT_EQ(view->parentFrame()->view(), view);
    EXPECT_EQ(view->parentFrame()->windowTitle(), "DravNet1");
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_NE(view->handle(), 0u);
    EXPECT_NE(view->parentFrame()->handle(), 0u);

    auto* second = tmpl->openDocumentFile({}, main.mdiArea());
    EXPECT_EQ(second->title(), "DravNet2");
    // Number 2 has been given out by now, yet the first document gets 1 again; a counter that
    // simply went on would call it DravNet3.
    tmpl->setDefaultTitle(doc);
    EXPECT_EQ(doc->title(), "DravNet1");

    doc->updateAllViews(view);
    EXPECT_EQ(view->updates, 0);  // the sender is not told
    doc->updateAllViews();
    EXPECT_EQ(view->updates, 1);
}

// The numbered title comes before the document's own new-document step,
// which may give it a name of its own.
TEST_F(DocViewTest, ANewDocumentMayNameItself)
{
    plat::ui::MdiFrame main;
    DocTemplate tmpl(
        132, kNetString, [] { return std::make_unique<SelfNamingDoc>(); },
        [] { return new plat::ui::MdiChildFrame; }, [] { return new TestView; });
    plat::ui::Document* doc = tmpl.openDocumentFile({}, main.mdiArea());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title(), "Plant");
    // The frame must show the name the document chose, not the numbered title it was given first.
    EXPECT_EQ(doc->firstView()->parentFrame()->windowTitle(), "Plant");
}

TEST_F(DocViewTest, OpeningTakesTheFileNameAsTitleOrUndoesEverything)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plant.nt2");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the template opens it.
    std::ofstream(path.toStdString()) << "x";
    plat::ui::MdiFrame main;
    auto tmpl = netTemplate();

    auto* doc = static_cast<TestDoc*>(tmpl->openDocumentFile(path, main.mdiArea()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->opened, 1);
    EXPECT_EQ(doc->pathName(), path);
    EXPECT_EQ(doc->title(), "plant.nt2");
    EXPECT_EQ(doc->firstView()->parentFrame()->windowTitle(), "plant.nt2");

    // The failed open returns null and tells the user once. Whatever was made for it must be gone
    // again, so the document and window counts stay at the one for plant.nt2.
    EXPECT_EQ(tmpl->openDocumentFile(dir.filePath("missing.nt2"), main.mdiArea()), nullptr);
    EXPECT_EQ(tmpl->documents().size(), 1u);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Open File");
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains("missing.nt2"));
}

TEST_F(DocViewTest, SaveModifiedAsksOnlyForAModifiedDocument)
{
    TestDoc doc;
    doc.setTitle("DravNet1");
    EXPECT_TRUE(doc.saveModified());
    EXPECT_TRUE(m_boxes.boxes().empty());

    doc.setModified();
    // Each scripted answer serves the next question. Cancel makes saveModified() return false,
    // which tells the caller not to go on.
    m_boxes.scriptAnswer(plat::ui::Answer::Cancel);
    EXPECT_FALSE(doc.saveModified());
    m_boxes.scriptAnswer(plat::ui::Answer::No);
    // No lets the caller go on without saving, and the document stays modified, which is why the
    // next call asks again.
    EXPECT_TRUE(doc.saveModified());
    m_boxes.scriptAnswer(plat::ui::Answer::Yes);
    EXPECT_FALSE(doc.saveModified());  // no path to save to
    doc.setPathName("/tmp/x.nt2");
    m_boxes.scriptAnswer(plat::ui::Answer::Yes);
    EXPECT_TRUE(doc.saveModified());
    EXPECT_FALSE(doc.isModified());
    // One box for each of the answers Cancel, No, Yes without a path and Yes with one. The call on
    // the unmodified document asked nothing, and the save without a path added no box of its own.
    ASSERT_EQ(m_boxes.boxes().size(), 4u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "Save changes to DravNet1?");
    EXPECT_EQ(m_boxes.boxes()[0].buttons, plat::ui::Buttons::YesNoCancel);
}

// Without prompts (a document of a program with no display) a modified
// document keeps its data, and the prompts a program installs get the
// questions instead of message boxes.
TEST_F(DocViewTest, ADocumentAsksTheInstalledPromptsOrKeepsItsData)
{
    // Puts names asked about and paths that failed to open in one list, so that their order is
    // checked as well.
    struct ScriptedPrompts final : plat::ui::DocumentPrompts {
        SaveAnswer answer = SaveAnswer::No;
        std::vector<QString> asked;
        SaveAnswer askSaveChanges(const QString& name) override
        {
            asked.push_back(name);
            return answer;
        }
        void tellCannotOpen(const QString& path) override { asked.push_back(path); }
    } scripted;
    // The prompts are shared by all documents, so the recorder's are kept here to be put back at
    // the end.
    plat::ui::DocumentPrompts* installed = plat::ui::Document::prompts();
    ASSERT_NE(installed, nullptr) << "the recorder installed the message boxes";

    TestDoc doc;
    doc.setTitle("Page1");
    doc.setModified();
    plat::ui::Document::setPrompts(nullptr);
    // With nobody to ask, the answer is as for Cancel: false, with the changes still marked as
    // unsaved.
    EXPECT_FALSE(doc.saveModified());
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(doc.onOpenDocument("/nonexistent/page.xml"));

    plat::ui::Document::setPrompts(&scripted);
    // The scripted answer starts as No, so this succeeds but leaves the document modified. The
    // Cancel call below therefore asks again, and "Page1" is recorded twice.
    EXPECT_TRUE(doc.saveModified());
    scripted.answer = plat::ui::DocumentPrompts::SaveAnswer::Cancel;
    EXPECT_FALSE(doc.saveModified());
    EXPECT_FALSE(doc.onOpenDocument("/nonexistent/page.xml"));
    // scripted is a local, so the shared pointer must leave it before the test returns.
    plat::ui::Document::setPrompts(installed);

    // The calls made while no prompts were installed leave no entry, and the recorder's message
    // boxes saw none of the questions.
    EXPECT_EQ(scripted.asked, (std::vector<QString>{"Page1", "Page1", "/nonexistent/page.xml"}));
    EXPECT_TRUE(m_boxes.boxes().empty());
}

TEST_F(DocViewTest, ViewsAndDocumentsMayGoInEitherOrder)
{
    auto doc = std::make_unique<TestDoc>();
    plat::ui::MdiFrame main;
    auto tmpl = netTemplate();
    auto* made = tmpl->openDocumentFile({}, main.mdiArea());
    plat::ui::View* view = made->firstView();
    // Deleting the frame deletes the view inside it. The view must drop out of the document's
    // list, or a later updateAllViews() would call a dead object.
    delete view->parentFrame();
    EXPECT_TRUE(made->views().empty());

    auto* other = tmpl->openDocumentFile({}, main.mdiArea());
    // A QPointer turns null when its object is deleted, so the check after the reset proves that
    // the view outlived its document.
    QPointer<plat::ui::View> kept = other->firstView();
    tmpl.reset();  // documents go first
    ASSERT_TRUE(kept);
    // The surviving view must have let go of its document, as the pointer would otherwise dangle.
    EXPECT_EQ(kept->document(), nullptr);
}

TEST_F(DocViewTest, CommandsGoToViewDocumentFrameThenApplication)
{
    TestFrame main;
    AppTarget app;
    main.setAppTarget(&app);
    auto tmpl = netTemplate();
    auto* doc = static_cast<TestDoc*>(tmpl->openDocumentFile({}, main.mdiArea()));
    // The routing starts from the active view, so the child has to be activated before any command
    // is sent.
    main.activateChild(doc->firstView()->parentFrame());
    auto* view = static_cast<TestView*>(doc->firstView());
    ASSERT_EQ(main.activeView(), view);
    ASSERT_EQ(main.activeDocument(), doc);

    EXPECT_TRUE(main.routeCommand(600));
    EXPECT_TRUE(main.routeCommand(700));  // the document before the frame
    EXPECT_TRUE(main.routeCommand(800));  // the frame before the application
    EXPECT_TRUE(main.routeCommand(900));
    EXPECT_FALSE(main.routeCommand(1000));
    EXPECT_EQ(view->commands, 1);
    EXPECT_EQ(doc->commands, 1);
    // Two here would mean that the frame took 700 ahead of the document. Likewise, two for the
    // application would mean that 800 got past the frame.
    EXPECT_EQ(main.commands, 1);
    EXPECT_EQ(app.commands, 1);

    QAction* handled = main.commandAction(900, "Handled");
    QAction* nobody = main.commandAction(1000, "Nobody");
    // There is one action for each id: a second request returns the first action, whatever text it
    // passes.
    EXPECT_EQ(main.commandAction(900, "again"), handled);
    EXPECT_EQ(main.findCommand(1000), nobody);
    EXPECT_EQ(main.findCommand(1234), nullptr);
    // An action is enabled when some target on the route handles its id, so 900 comes out enabled
    // and 1000 disabled.
    main.updateCommandStates();
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_FALSE(nobody->isEnabled());
    handled->trigger();
    // Triggering the action sends 900 through the same routing, which raises the application's
    // count from 1 to 2.
    EXPECT_EQ(app.commands, 2);
}

// An application target that marks its commands as told.
class MarkingTarget : public plat::ui::CommandTarget {
public:
    // Accepts its ids without touching the marks, so a triggered command cannot change what the
    // next update shows.
    bool onCommand(int id) override { return handlesCommand(id); }
    bool handlesCommand(int id) const override { return id == 800 || id == 901 || id == 902; }
    plat::ui::CommandMark commandMark(int id) const override
    {
        // find() keeps the lookup const, and an id that is not in the map reads as unmarked.
        const auto it = marks.find(id);
        return it == marks.end() ? plat::ui::CommandMark::None : it->second;
    }
    std::map<int, plat::ui::CommandMark> marks;
};

TEST_F(DocViewTest, CommandActionsShowTheMarkOfTheTargetThatHandlesThem)
{
    using plat::ui::CommandMark;
    // No document is opened, so the route begins at the frame, which takes 800 before the
    // application can mark it.
    TestFrame main;
    MarkingTarget app;
    main.setAppTarget(&app);
    QAction* check = main.commandAction(901, "Grid");
    QAction* radio = main.commandAction(902, "Tool");
    QAction* frames = main.commandAction(800, "Handled by the frame");
    app.marks = {{800, CommandMark::Check}, {901, CommandMark::Check}, {902, CommandMark::Radio}};
    main.updateCommandStates();
    EXPECT_EQ(main.currentCommandMark(901), CommandMark::Check);
    EXPECT_EQ(main.currentCommandMark(902), CommandMark::Radio);
    EXPECT_EQ(main.currentCommandMark(800), CommandMark::None) << "the frame handles it first and marks nothing";
    EXPECT_EQ(main.currentCommandMark(1000), CommandMark::None) << "nobody handles it";
    EXPECT_TRUE(check->isChecked());
    // A check mark stands alone, so it needs no group; the radio mark does.
    EXPECT_EQ(check->actionGroup(), nullptr);
    EXPECT_TRUE(radio->isChecked());
    ASSERT_NE(radio->actionGroup(), nullptr) << "menus draw the round mark for an exclusive group";
    EXPECT_TRUE(radio->actionGroup()->isExclusive());
    EXPECT_FALSE(frames->isChecked());

    app.marks.clear();
    main.updateCommandStates();
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(radio->isChecked());
    // Losing its mark takes away the action's checkable state too, not just the tick.
    EXPECT_FALSE(radio->isCheckable());
    // Triggered, the command is routed; the marks are the targets' again at the next update.
    radio->trigger();
    main.updateCommandStates();
    EXPECT_FALSE(radio->isChecked());
    // Setting the mark again must bring the tick back, so an action that was once cleared is not
    // stuck as a plain one.
    app.marks[902] = CommandMark::Radio;
    main.updateCommandStates();
    EXPECT_TRUE(radio->isChecked());
}

TEST_F(DocViewTest, AnUncloseableChildFrameIgnoresClose)
{
    plat::ui::MdiFrame main;
    // A widget counts as visible only while its ancestors are, so the isVisible() check below
    // needs the main window shown.
    main.show();
    auto* frame = new plat::ui::MdiChildFrame;
    frame->setCloseable(false);
    main.mdiArea()->addSubWindow(frame);
    frame->show();
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowCloseButtonHint);
    // The system menu of a QMdiSubWindow offers Close as well, so it has to go along with the
    // title bar's button.
    EXPECT_EQ(frame->systemMenu(), nullptr);
    // close() returns false when the widget ignores the close event, and the frame must then still
    // be on screen.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    // The refusal lasts only as long as the setting: the same frame closes once it is closeable
    // again.
    frame->setCloseable(true);
    EXPECT_TRUE(frame->close());
}
