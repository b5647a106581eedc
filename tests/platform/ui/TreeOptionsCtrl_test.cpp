/*
 * Drives an address control of four byte fields and an options tree whose items open editors in
 * place, using key and mouse events sent straight to the widgets. Most tree tests follow one path:
 * insert an item, attach an editor class by name, select the item to open the editor, change the
 * value, then select something else so that the item takes it over. Editor classes are looked up
 * in a registry, and the test's own browse button is registered before any test runs.
 */
#include "plat/ui/IPAddressCtrl.h"
#include "plat/ui/TreeOptionsCtrl.h"

#include "QtTestApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::ui::CIPAddressCtrl;
using plat::ui::CTreeOptionsCtrl;
using plat::ui::HTREEITEM;

// Keys to the window's focus widget, as if the window were active.
void TypeKeys(QWidget& window, const QString& keys)
{
    for (const QChar c : keys) {
        // Asked again for each key, because a key may move the focus: after a third digit the next
        // one belongs to another field.
        QWidget* target = window.focusWidget();
        ASSERT_NE(target, nullptr);
        // The key code is 0 and only the text is set, so the fields have to work from the text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

void PressKey(QWidget* target, int key)
{
    // The opposite of TypeKeys: a key code with no text, for keys such as space.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Sends press and release directly to the target. For a tree the target must be its viewport,
// which is where an item view gets its mouse events and what item rectangles are relative to.
void Click(QWidget* target, QPoint at)
{
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    // On release the button is no longer among those held down, hence NoButton for the state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// A browse button of a test's own: counts its presses and renames its item.
int g_browsed = 0;
// The tree creates the editor itself from a class name, so a test cannot hand it a counter; that
// is why the count is a global.
class CountingBrowseButton final : public plat::ui::CTreeOptionsBrowseButton {
public:
    void OnBrowse() override
    {
        ++g_browsed;
        GetTreeCtrl()->SetItemText(GetTreeItem(), QStringLiteral("browsed %1").arg(g_browsed));
    }
};
// Registered while the program's globals are set up. The string is the name that tests pass to
// AddBrowseButton, and the fixture asserts the result before building a tree.
const bool kRegistered = plat::ui::RegisterTreeOptionsClass<CountingBrowseButton>("CountingBrowseButton");

class TreeOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        ASSERT_TRUE(kRegistered);
        m_Tree = std::make_unique<CTreeOptionsCtrl>();
        m_Tree->resize(300, 200);
        // Shown at a fixed size, so that items get a real place for clicks and scrolling.
        m_Tree->show();
    }
    std::unique_ptr<CTreeOptionsCtrl> m_Tree;  // made once the application is
};

TEST(IPAddressCtrlTest, FieldsHoldTheBytesMostSignificantFirst)
{
    qtTestApp();
    CIPAddressCtrl control;
    EXPECT_TRUE(control.IsBlank());
    // Starts at 1 to show that a blank control writes 0 instead of leaving the variable alone. The
    // return value is the number of filled fields.
    std::uint32_t address = 1;
    EXPECT_EQ(control.GetAddress(address), 0);
    EXPECT_EQ(address, 0u);
    // Byte by byte, C0 is 192, A8 is 168, 01 is 1 and 0A is 10; field 0 holds the highest byte.
    control.SetAddress(0xC0A8010A);
    EXPECT_EQ(control.Field(0)->text(), QStringLiteral("192"));
    EXPECT_EQ(control.Field(3)->text(), QStringLiteral("10"));
    EXPECT_EQ(control.GetAddress(address), 4);
    EXPECT_EQ(address, 0xC0A8010Au);
    // An empty field counts as a zero byte in the address: 01 becomes 00, and three fields remain
    // filled.
    control.Field(2)->clear();
    EXPECT_EQ(control.GetAddress(address), 3);
    EXPECT_EQ(address, 0xC0A8000Au);
    control.ClearAddress();
    EXPECT_TRUE(control.IsBlank());
}

TEST(IPAddressCtrlTest, AFieldTakesNothingAbove255AndThreeDigitsMoveOn)
{
    qtTestApp();
    CIPAddressCtrl control;
    control.show();
    control.Field(0)->setFocus();
    // After 2 and 5 the 6 would make 256, so it is refused. With only two digits in the field the
    // focus stays, and the following 5 completes 255.
    TypeKeys(control, QStringLiteral("256"));
    EXPECT_EQ(control.Field(0)->text(), QStringLiteral("25"));
    TypeKeys(control, QStringLiteral("5"));
    EXPECT_EQ(control.Field(0)->text(), QStringLiteral("255"));
    // The next keys land in the next field; a dot moves on too.
    TypeKeys(control, QStringLiteral("1.7"));
    EXPECT_EQ(control.Field(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(control.Field(2)->text(), QStringLiteral("7"));
}

TEST(IPAddressCtrlTest, DottedTextBothWays)
{
    // The address matters only where ok is true.
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t address;
    };
    // Blanks around the text are accepted, but not a leading zero, an empty part, a letter, a
    // value above 255 or a wrong number of parts.
    const Case cases[] = {
        {"192.168.1.10", true, 0xC0A8010A}, {" 0.0.0.0 ", true, 0},      {"255.255.255.255", true, 0xFFFFFFFF},
        {"256.1.1.1", false, 0},            {"1.2.3", false, 0},         {"1.2.3.4.5", false, 0},
        {"1.2.x.4", false, 0},              {"01.2.3.4", false, 0},      {"1..3.4", false, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t address = 0;
        EXPECT_EQ(CIPAddressCtrl::ParseDotted(QString::fromLatin1(c.text), address), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
            // Trimmed, because the text written back has no blanks around it.
            EXPECT_EQ(CIPAddressCtrl::DottedText(address), QString::fromLatin1(c.text).trimmed());
        }
    }
}

TEST_F(TreeOptionsTest, ItemsAndGroupsGoAtTheEndWithTextAndValue)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    HTREEITEM first = tree.InsertItem(QStringLiteral("first"));
    HTREEITEM group = tree.InsertGroup(QStringLiteral("group"));
    HTREEITEM inner = tree.InsertItem(QStringLiteral("inner"), -1, group);
    // Goes after the group at the top level, not into it, so the tree has three top-level items
    // while inner is the group's child.
    HTREEITEM last = tree.InsertItem(QStringLiteral("last"));
    EXPECT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0), first);
    EXPECT_EQ(tree.topLevelItem(2), last);
    EXPECT_EQ(group->child(0), inner);
    EXPECT_TRUE(tree.IsGroup(group));
    EXPECT_FALSE(tree.IsGroup(first));

    // All 32 bits set, to show that the value comes back whole. An item that was never given one
    // answers 0.
    tree.SetItemData(inner, 0xFFFFFFFFu);
    EXPECT_EQ(tree.GetItemData(inner), 0xFFFFFFFFu);
    EXPECT_EQ(tree.GetItemData(first), 0u);
    tree.SetItemText(first, QStringLiteral("renamed"));
    EXPECT_EQ(tree.GetItemText(first), QStringLiteral("renamed"));

    // A group starts closed.
    EXPECT_FALSE(group->isExpanded());
    tree.Expand(group);
    EXPECT_TRUE(group->isExpanded());

    tree.DeleteAllItems();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(TreeOptionsTest, TheImageStripIsCutIn20PixelPicturesWithMagentaClear)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    // 60 pixels wide, cut every 20, makes three pictures with indexes 0 to 2.
    QImage strip(60, 20, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    // Blue only from x 20 to 39, so the line lies in picture 1 alone. Pixel (3, 5) of the shown
    // picture is x 23 of the strip, which proves the right piece was cut.
    for (int x = 20; x < 40; ++x)
        strip.setPixel(x, 5, qRgb(0, 0, 255));
    tree.SetImageStrip(strip);
    EXPECT_EQ(tree.ImageCount(), 3);

    HTREEITEM item = tree.InsertItem(QStringLiteral("with image"), 1);
    const QImage shown = item->icon(0).pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "magenta is transparent";
    EXPECT_EQ(shown.pixel(3, 5), qRgb(0, 0, 255));
    // Index 3 is one past the last picture; the item is still made, just without an icon.
    EXPECT_TRUE(tree.InsertItem(QStringLiteral("none"), 3)->icon(0).isNull()) << "past the strip: no image";
}

TEST_F(TreeOptionsTest, AnEditBoxEditsTheItemsTextUntilNoItemIsSelected)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    HTREEITEM item = tree.InsertItem(QStringLiteral("4660"));
    HTREEITEM other = tree.InsertItem(QStringLiteral("other"));
    // Only attaches the editor class; the editor itself appears when the item is selected.
    ASSERT_TRUE(tree.AddEditBox(item, "CTreeOptionsEdit"));
    tree.SelectItem(item);
    auto* edit = dynamic_cast<plat::ui::CTreeOptionsEdit*>(tree.ActiveEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(tree.itemWidget(item, 0), edit);
    EXPECT_EQ(edit->text(), QStringLiteral("4660"));
    edit->setText(QStringLiteral("502"));
    // Selecting no item closes the editor and puts its text into the item.
    tree.SelectItem(nullptr);
    EXPECT_EQ(tree.ActiveEditor(), nullptr);
    EXPECT_EQ(tree.itemWidget(item, 0), nullptr);
    EXPECT_EQ(tree.GetItemText(item), QStringLiteral("502"));

    // Moving to another item ends the editing as well.
    tree.SelectItem(item);
    // Asked for anew, since the earlier editor went with the previous selection.
    dynamic_cast<plat::ui::CTreeOptionsEdit*>(tree.ActiveEditor())->setText(QStringLiteral("503"));
    tree.SelectItem(other);
    EXPECT_EQ(tree.ActiveEditor(), nullptr) << "an item without an editor opens none";
    EXPECT_EQ(tree.GetItemText(item), QStringLiteral("503"));
}

TEST_F(TreeOptionsTest, ALabelStandsBeforeTheTextAndBesideItsEditorButNeverInIt)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    HTREEITEM edit = tree.InsertItem(QStringLiteral("100"));
    tree.SetItemLabel(edit, QStringLiteral("Tank level     "));
    HTREEITEM address = tree.InsertItem(QString());
    tree.SetItemLabel(address, QStringLiteral("Address 1  "));
    ASSERT_TRUE(tree.AddEditBox(edit, "CTreeOptionsEdit"));
    ASSERT_TRUE(tree.AddIPAddress(address, "CTreeOptionsIPAddressCtrl", 0x0A000001));
    // The column's text is label and text joined, while GetItemText leaves the label off. Code
    // that wants the value must therefore not read text(0).
    EXPECT_EQ(edit->text(0), QStringLiteral("Tank level     100"));
    EXPECT_EQ(tree.GetItemText(edit), QStringLiteral("100"));
    EXPECT_EQ(tree.GetItemLabel(edit), QStringLiteral("Tank level     "));
    EXPECT_EQ(address->text(0), QStringLiteral("Address 1  10.0.0.1"));

    tree.SelectItem(edit);
    auto* editor = dynamic_cast<plat::ui::CTreeOptionsEdit*>(tree.ActiveEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("100")) << "the editor edits the text alone";
    // With a label, the item's widget holds a QLabel as well as the editor; without one, as in the
    // test above, it is the editor itself.
    QWidget* shown = tree.itemWidget(edit, 0);
    ASSERT_NE(shown, nullptr);
    const auto labels = shown->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Tank level     "));
    editor->setText(QStringLiteral("104"));
    tree.SelectItem(nullptr);
    EXPECT_EQ(tree.itemWidget(edit, 0), nullptr);
    EXPECT_EQ(tree.GetItemText(edit), QStringLiteral("104"));
    EXPECT_EQ(edit->text(0), QStringLiteral("Tank level     104"));

    // Works with no editor open, and rebuilds the shown text behind the same label.
    tree.SetIPAddress(address, 0x0A000002);
    EXPECT_EQ(tree.GetItemText(address), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(address->text(0), QStringLiteral("Address 1  10.0.0.2"));
}

TEST_F(TreeOptionsTest, EditorsAreFoundByTheirClassNameAndKind)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    HTREEITEM item = tree.InsertItem(QStringLiteral("x"));
    // An editor is refused when its name is not registered, when it is of another kind than the
    // call asks for, or when there is no item.
    EXPECT_FALSE(tree.AddEditBox(item, "CNoSuchClass"));
    EXPECT_FALSE(tree.AddEditBox(item, "CTreeOptionsIPAddressCtrl")) << "an address editor is no edit box";
    EXPECT_FALSE(tree.AddBrowseButton(item, "CTreeOptionsEdit"));
    EXPECT_FALSE(tree.AddIPAddress(item, "CountingBrowseButton", 0));
    EXPECT_FALSE(tree.AddEditBox(nullptr, "CTreeOptionsEdit"));
    // None of the refused calls may leave something behind that opens on selection.
    tree.SelectItem(item);
    EXPECT_EQ(tree.ActiveEditor(), nullptr);
    EXPECT_EQ(plat::ui::CreateTreeOptionsEditor("CNoSuchClass"), nullptr);
}

TEST_F(TreeOptionsTest, AnAddressItemKeepsItsValueAndShowsItDotted)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    HTREEITEM item = tree.InsertItem(QString());
    // The item was inserted with empty text; attaching the address fills it in dotted form.
    ASSERT_TRUE(tree.AddIPAddress(item, "CTreeOptionsIPAddressCtrl", 0xC0A8010A));
    EXPECT_EQ(tree.GetIPAddress(item), 0xC0A8010Au);
    EXPECT_EQ(tree.GetItemText(item), QStringLiteral("192.168.1.10"));

    tree.SelectItem(item);
    auto* editor = dynamic_cast<plat::ui::CTreeOptionsIPAddressCtrl*>(tree.ActiveEditor());
    ASSERT_NE(editor, nullptr);
    editor->Field(3)->setText(QStringLiteral("20"));
    // While the editor is open the address is read from its fields: 20 is 0x14, so 0A at the end
    // becomes 14. Closing then stores the same value in the item.
    EXPECT_EQ(tree.GetIPAddress(item), 0xC0A80114u) << "what is being typed";
    tree.SelectItem(nullptr);
    EXPECT_EQ(tree.GetIPAddress(item), 0xC0A80114u);
    EXPECT_EQ(tree.GetItemText(item), QStringLiteral("192.168.1.20"));

    tree.SetIPAddress(item, 0x0A000001);
    EXPECT_EQ(tree.GetItemText(item), QStringLiteral("10.0.0.1"));
}

TEST_F(TreeOptionsTest, ABrowseButtonCallsItsClassesBrowse)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    HTREEITEM item = tree.InsertItem(QStringLiteral("before"));
    ASSERT_TRUE(tree.AddBrowseButton(item, "CountingBrowseButton"));
    // Reset because the count is global and would carry over from an earlier use.
    g_browsed = 0;
    tree.SelectItem(item);
    auto* button = dynamic_cast<plat::ui::CTreeOptionsBrowseButton*>(tree.ActiveEditor());
    ASSERT_NE(button, nullptr);
    // Presses the push button inside the editor, which calls OnBrowse before click returns.
    button->Button()->click();
    EXPECT_EQ(g_browsed, 1);
    EXPECT_EQ(tree.GetItemText(item), QStringLiteral("browsed 1"));
    // Unlike an edit box, a browse button has no text of its own to write back.
    tree.SelectItem(nullptr);
    EXPECT_EQ(tree.GetItemText(item), QStringLiteral("browsed 1")) << "ending keeps what the browse set";
}

TEST_F(TreeOptionsTest, RadioButtonsUnderAGroupCheckOneAtATime)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    HTREEITEM group = tree.InsertGroup(QStringLiteral("Parity"));
    HTREEITEM none = tree.InsertRadioButton(QStringLiteral("None"), group, true);
    HTREEITEM odd = tree.InsertRadioButton(QStringLiteral("Odd"), group);
    HTREEITEM even = tree.InsertRadioButton(QStringLiteral("Even"), group);
    // Needed for the click below: items in a closed group have no rectangle on screen.
    tree.Expand(group);
    EXPECT_TRUE(tree.GetRadioButton(none));
    EXPECT_EQ(tree.GetCheckedRadioButton(group), none);

    // Checking one button clears the others in its group.
    tree.SetRadioButton(even);
    EXPECT_FALSE(tree.GetRadioButton(none));
    EXPECT_TRUE(tree.GetRadioButton(even));

    // A click checks, as the space key does.
    Click(tree.viewport(), tree.visualItemRect(odd).center());
    EXPECT_EQ(tree.GetCheckedRadioButton(group), odd);
    // The space key acts on the current item, so that is set first. The key goes to the tree
    // itself, not to its viewport.
    tree.setCurrentItem(none);
    PressKey(&tree, Qt::Key_Space);
    EXPECT_EQ(tree.GetCheckedRadioButton(group), none);
    EXPECT_FALSE(tree.IsRadioButton(group));
    // A group without radio buttons has no checked one.
    EXPECT_EQ(tree.GetCheckedRadioButton(tree.InsertGroup(QStringLiteral("empty"))), nullptr);
}

TEST_F(TreeOptionsTest, AnItemCanBeScrolledToTheTop)
{
    CTreeOptionsCtrl& tree = *m_Tree;
    HTREEITEM target = nullptr;
    // Far more rows than 200 pixels can show, with enough of them below item 30 that it can really
    // be scrolled up to the top.
    for (int i = 0; i < 60; ++i) {
        HTREEITEM item = tree.InsertItem(QStringLiteral("item %1").arg(i));
        if (i == 30)
            target = item;
    }
    // Lets the tree finish its pending layout before the scroll position is worked out.
    QCoreApplication::processEvents();
    tree.SetFirstVisible(target);
    QCoreApplication::processEvents();
    // Two pixels below the viewport's top edge, so this finds whichever item is in the first
    // visible row.
    EXPECT_EQ(tree.itemAt(QPoint(5, 2)), target);
}

}  // namespace
