// The memory and probe icons' reorder dialog on nets of real icons: each
// list in net order until reordered, in position order after; OK numbers
// the icons by their lines and marks the net changed; a duplicate name
// stops it before it shows, the probe list first; the list helpers; and
// the net view's command that opens it.

#include "AllIconKinds.h"
#include "ReorderRamDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "LoggerTextCases.h"
#include "NetViewTestSupport.h"
#include "ProbeIcon.h"
#include "RamIcon.h"
#include "Screenshot.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTimer>

using namespace dialogtest;
using namespace nettest;

namespace {

QStringList Lines(QWidget& dialog, int id)
{
    QStringList lines;
    if (auto* box = Control<QListWidget>(dialog, id))
        for (int i = 0; i < box->count(); ++i)
            lines << box->item(i)->text();
    return lines;
}

// The user drags the line at from to to.
void Drag(QWidget& dialog, int id, int from, int to)
{
    auto* box = Control<QListWidget>(dialog, id);
    QListWidgetItem* item = box->takeItem(from);
    box->insertItem(to, item);
}

template <typename Icon>
Icon& Named(IconNet& net, const std::string& name, int position)
{
    auto& icon = net.Add<Icon>(0, 0);
    icon.SetName(LoggerText::FromLoggersOwnBytes(name));
    icon.SetListIndex(position);
    return icon;
}

class ReorderRam : public testing::Test {
protected:
    ReorderRam() { shellTestApp(); }

    std::unique_ptr<CReorderRamDialog> Open(bool expectShown = true)
    {
        auto dialog = std::make_unique<CReorderRamDialog>(net.Doc());
        EXPECT_EQ(dialog->OnInitDialog(), expectShown);
        if (expectShown)
            dialog->show();
        return dialog;
    }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(ReorderRam, IconsNeverReorderedAreListedInNetOrderAndOkNumbersThem)
{
    auto& a = Named<CProbeIcon>(net, "Tank", 0);
    auto& b = Named<CProbeIcon>(net, "Pump", 0);
    auto& c = Named<CProbeIcon>(net, "Valve", 0);
    auto& m = Named<CRamIcon>(net, "Flow", 0);
    net.Doc().setModified(false);
    auto dialog = Open();
    EXPECT_EQ(Lines(*dialog, CReorderRamDialog::IDC_PROBE_LIST), (QStringList{"Tank", "Pump", "Valve"}));
    EXPECT_EQ(Lines(*dialog, CReorderRamDialog::IDC_MEMORY_LIST), (QStringList{"Flow"}));
    Click(*dialog, CReorderRamDialog::IDC_OK);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(a.GetListIndex(), 0);
    EXPECT_EQ(b.GetListIndex(), 1);
    EXPECT_EQ(c.GetListIndex(), 2);
    EXPECT_EQ(m.GetListIndex(), 0);
    EXPECT_TRUE(net.Doc().isModified()) << "new positions must not be lost when the net is closed";
}

TEST_F(ReorderRam, StoredPositionsGiveTheOrderAndADragChangesIt)
{
    auto& two = Named<CRamIcon>(net, "Two", 2);
    auto& zero = Named<CRamIcon>(net, "Zero", 0);
    auto& one = Named<CRamIcon>(net, "One", 1);
    auto dialog = Open();
    EXPECT_EQ(Lines(*dialog, CReorderRamDialog::IDC_MEMORY_LIST), (QStringList{"Zero", "One", "Two"}));
    EXPECT_TRUE(Lines(*dialog, CReorderRamDialog::IDC_PROBE_LIST).isEmpty());

    Drag(*dialog, CReorderRamDialog::IDC_MEMORY_LIST, 2, 0);
    net.Doc().setModified(false);
    Click(*dialog, CReorderRamDialog::IDC_OK);
    EXPECT_EQ(two.GetListIndex(), 0);
    EXPECT_EQ(zero.GetListIndex(), 1);
    EXPECT_EQ(one.GetListIndex(), 2);
    EXPECT_EQ(two.GetFlags(), 0x8000) << "the other flags stay";
    EXPECT_TRUE(net.Doc().isModified());
}

TEST_F(ReorderRam, CancelChangesNothing)
{
    auto& a = Named<CRamIcon>(net, "A", 0);
    auto& b = Named<CRamIcon>(net, "B", 0);
    net.Doc().setModified(false);
    auto dialog = Open();
    Drag(*dialog, CReorderRamDialog::IDC_MEMORY_LIST, 1, 0);
    Click(*dialog, CReorderRamDialog::IDC_CANCEL);
    EXPECT_EQ(a.GetListIndex(), 0);
    EXPECT_EQ(b.GetListIndex(), 0);
    EXPECT_FALSE(net.Doc().isModified());
}

TEST_F(ReorderRam, AnEmptyNetShowsTwoEmptyListsAndOkChangesNothing)
{
    net.Doc().setModified(false);
    auto dialog = Open();
    EXPECT_TRUE(Lines(*dialog, CReorderRamDialog::IDC_PROBE_LIST).isEmpty());
    EXPECT_TRUE(Lines(*dialog, CReorderRamDialog::IDC_MEMORY_LIST).isEmpty());
    Click(*dialog, CReorderRamDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{2181}));
    Click(*dialog, CReorderRamDialog::IDC_OK);
    EXPECT_FALSE(net.Doc().isModified());
    EXPECT_TRUE(boxes.boxes().empty());
}

struct DuplicateRow {
    const char* what;
    std::vector<std::string> probes;
    std::vector<std::string> memories;
    const char* message;
};

void PrintTo(const DuplicateRow& row, std::ostream* out) { *out << row.what; }

class ReorderRamDuplicates : public ReorderRam, public testing::WithParamInterface<DuplicateRow> {};

TEST_P(ReorderRamDuplicates, StopTheDialogBeforeItShows)
{
    const DuplicateRow& row = GetParam();
    for (const std::string& name : row.probes)
        Named<CProbeIcon>(net, name, 0);
    for (const std::string& name : row.memories)
        Named<CRamIcon>(net, name, 0);
    CReorderRamDialog dialog(net.Doc());
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, row.message);
    EXPECT_EQ(boxes.boxes()[0].title, "Duplicate Icon Names");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Nets, ReorderRamDuplicates,
    testing::Values(
        DuplicateRow{"two memory icons named Memory", {}, {"Memory", "Tank", "Memory"},
                     "Error: Duplicate Memory icons with the name 'Memory'. Please ensure no Memory icons have "
                     "duplicate names and retry"},
        DuplicateRow{"the probe list is checked first", {"A", "B", "B", "A"}, {"Memory", "Memory"},
                     "Error: Duplicate Probe Point icons with the name 'A'. Please ensure no Probe Point icons have "
                     "duplicate names and retry"}));

TEST_F(ReorderRam, NamesInTheLoggersCodePageAreShownAndTheirIconsNumbered)
{
    std::vector<CRamIcon*> icons;
    QStringList shown;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        icons.push_back(&Named<CRamIcon>(net, std::string(c.bytes), 0));
        shown << QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size()));
    }
    auto dialog = Open();
    EXPECT_EQ(Lines(*dialog, CReorderRamDialog::IDC_MEMORY_LIST), shown);
    Drag(*dialog, CReorderRamDialog::IDC_MEMORY_LIST, 0, static_cast<int>(icons.size()) - 1);
    Click(*dialog, CReorderRamDialog::IDC_OK);
    EXPECT_EQ(icons.front()->GetListIndex(), static_cast<int>(icons.size()) - 1);
    for (std::size_t i = 1; i < icons.size(); ++i)
        EXPECT_EQ(icons[i]->GetListIndex(), static_cast<int>(i) - 1) << loggertext::kKeptTexts[i].name;
}

TEST_F(ReorderRam, TheDuplicateBoxNamesTheIconAsItIsShown)
{
    Named<CProbeIcon>(net, "K\xFChler \x80", 0);
    Named<CProbeIcon>(net, "K\xFChler \x80", 0);
    CReorderRamDialog dialog(net.Doc());
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("'K\u00FChler \u20AC'")))
        << boxes.boxes()[0].text.toStdString();
}

TEST_F(ReorderRam, NamesDifferingInCaseAreNoDuplicates)
{
    Named<CRamIcon>(net, "Tank", 0);
    Named<CRamIcon>(net, "tank", 0);
    Named<CProbeIcon>(net, "Tank", 0);
    auto dialog = Open();
    EXPECT_TRUE(boxes.boxes().empty());
}

LoggerText ReorderName(std::string_view bytes)
{
    return LoggerText::FromLoggersOwnBytes(bytes);
}

TEST(ReorderRamLists, HelpersByPositionAndName)
{
    using List = std::vector<ReorderListItem>;
    EXPECT_TRUE(CReorderRamDialog::HasStoredOrder(List{}));
    EXPECT_TRUE(CReorderRamDialog::HasStoredOrder(List{{1, ReorderName("A"), 0}, {2, ReorderName("B"), 4}}));
    EXPECT_FALSE(CReorderRamDialog::HasStoredOrder(
        List{{1, ReorderName("A"), 0}, {2, ReorderName("B"), 3}, {3, ReorderName("C"), 0}}));

    List list{{1, ReorderName("C"), 7}, {2, ReorderName("A"), 2}, {3, ReorderName("B"), 7}, {4, ReorderName("D"), 0}};
    CReorderRamDialog::SortByPosition(list);
    std::vector<std::string> names;
    for (const ReorderListItem& item : list)
        names.push_back(item.name.Bytes() + std::to_string(item.position));
    EXPECT_EQ(names, (std::vector<std::string>{"D0", "A1", "C2", "B3"})) << "equal positions keep their order";
    EXPECT_EQ(CReorderRamDialog::GetNameAtPosition(list, 2), ReorderName("C"));
    EXPECT_EQ(CReorderRamDialog::GetNameAtPosition(list, 9), ReorderName(""));
    EXPECT_EQ(CReorderRamDialog::FindIdByName(list, ReorderName("B")), 3);
    EXPECT_EQ(CReorderRamDialog::FindIdByName(list, ReorderName("b")), 0);
    CReorderRamDialog::SetPositionByName(list, ReorderName("A"), 6);
    EXPECT_EQ(list[1].position, 6);
}

TEST_F(ReorderRam, Screenshot)
{
    Named<CProbeIcon>(net, "Tank level", 1);
    Named<CProbeIcon>(net, "Pump running", 0);
    Named<CRamIcon>(net, "Flow", 0);
    Named<CRamIcon>(net, "Pressure", 1);
    auto dialog = Open();
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("reorder-ram-dialog")).isEmpty());
}

class ReorderRamCommand : public viewtest::NetViewTest {
protected:
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(ReorderRamCommand, TheNetViewOpensTheDialogModally)
{
    auto& a = Add<CProbeIcon>(20, 20);
    auto& b = Add<CProbeIcon>(20, 80);
    a.SetName(LoggerText::FromLoggersOwnBytes("First"));
    b.SetName(LoggerText::FromLoggersOwnBytes("Second"));
    EXPECT_TRUE(m_View->handlesCommand(CNetView::ID_REORDER_RAM));
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = dynamic_cast<CReorderRamDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        shown = Lines(*dialog, CReorderRamDialog::IDC_PROBE_LIST);
        // The fixture's own Drag and Click move the mouse over the view.
        ::Drag(*dialog, CReorderRamDialog::IDC_PROBE_LIST, 1, 0);
        dialogtest::Click(*dialog, CReorderRamDialog::IDC_OK);
    });
    EXPECT_TRUE(m_View->onCommand(CNetView::ID_REORDER_RAM));
    EXPECT_EQ(shown, (QStringList{"First", "Second"}));
    EXPECT_EQ(b.GetListIndex(), 0);
    EXPECT_EQ(a.GetListIndex(), 1);
}

}  // namespace
