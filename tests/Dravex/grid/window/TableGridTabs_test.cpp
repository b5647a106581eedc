#include "GridTestHost.h"
#include "Screenshot.h"
#include "TableGridParts.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>

namespace {

class TabsGrid : public CTableGrid {
public:
    std::vector<int> picked;
    bool switchSheets = false;
    void OnTabSelected(int id) override
    {
        picked.push_back(id);
        if (switchSheets)
            SelectSheet(id, 1);
    }
};

// A grid in a 300 x 200 dialog whose columns do not fit, so the strip keeps
// the width it is given beside the horizontal bar.
struct TabsHost {
    QApplication& app = gridTestApp();
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    TabsGrid* grid = nullptr;
    CTableGridTabs* tabs = nullptr;

    explicit TabsHost(int stripWidth = 150)
    {
        dialog->resize(320, 220);
        auto* placeholder = plat::ui::withControlId(new QWidget(dialog.get()), kGridPlaceholderId);
        placeholder->setGeometry(0, 0, 300, 200);
        grid = new TabsGrid;
        grid->AttachToDialogItem(dialog.get(), kGridPlaceholderId);
        grid->SetColCount(20);
        grid->SetRowCount(30);
        grid->SetTabWidth(stripWidth);
        grid->AdjustLayout();
        tabs = static_cast<CTableGridTabs*>(grid->GetTabs());
        dialog->show();
    }

    void press(int x, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint point(x, 5);
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(point), QPointF(tabs->mapToGlobal(point)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(tabs, &event);
    }
    void move(int x, Qt::MouseButtons buttons)
    {
        const QPoint point(x, 5);
        QMouseEvent event(QEvent::MouseMove, QPointF(point), QPointF(tabs->mapToGlobal(point)), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(tabs, &event);
    }
    void release(int x)
    {
        const QPoint point(x, 5);
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(point), QPointF(tabs->mapToGlobal(point)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &event);
    }
    int tabRight(int index) const
    {
        int right = tabs->GetBarWidth() - tabs->GetScrollOffset();
        for (int i = 0; i <= index; ++i)
            right += tabs->GetTabWidth(i);
        return right;
    }
};

QStringList currentLabels(const CTableGridTabs& tabs)
{
    QStringList labels;
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        labels << tabs.GetTabLabelAt(i);
    return labels;
}

TEST(TableGridTabs, HoldsAtMostSixtyFourTabs)
{
    TabsHost host;
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(host.grid->AddTab(QStringLiteral("T%1").arg(i), 100 + i), 0) << i;
    EXPECT_EQ(host.grid->AddTab(QStringLiteral("one more"), 500), 1);
    EXPECT_EQ(host.grid->InsertTab(0, QStringLiteral("one more"), 500), 1);
    EXPECT_EQ(host.tabs->GetTabCount(), 64);
    EXPECT_EQ(host.tabs->GetTabIndex(500), -1);
    EXPECT_EQ(host.tabs->GetTabId(63), 163);
    EXPECT_EQ(host.tabs->GetTabId(64), -1);
    EXPECT_EQ(host.tabs->GetTabLabelAt(-1), QString());
}

TEST(TableGridTabs, InsertingAndDeletingKeepTheCurrentTab)
{
    struct Case {
        const char* name;
        int currentId;
        std::function<int(CTableGrid&)> change;
        int answer;
        QStringList labels;
        int currentIndex;
        int currentIdAfter;
    };
    const std::vector<Case> cases = {
        {"insert at 0 before the current", 2, [](CTableGrid& g) { return g.InsertTab(0, QStringLiteral("Z"), 9); },
         0, {"Z", "A", "B", "C"}, 2, 2},
        {"insert after the current", 1, [](CTableGrid& g) { return g.InsertTab(2, QStringLiteral("Z"), 9); },
         0, {"A", "B", "Z", "C"}, 0, 1},
        {"insert at the count appends", 3, [](CTableGrid& g) { return g.InsertTab(3, QStringLiteral("Z"), 9); },
         0, {"A", "B", "C", "Z"}, 2, 3},
        {"insert past the count", 2, [](CTableGrid& g) { return g.InsertTab(4, QStringLiteral("Z"), 9); },
         1, {"A", "B", "C"}, 1, 2},
        {"insert below 0", 2, [](CTableGrid& g) { return g.InsertTab(-1, QStringLiteral("Z"), 9); },
         1, {"A", "B", "C"}, 1, 2},
        {"delete after the current", 2, [](CTableGrid& g) { return g.DeleteTab(3); }, 0, {"A", "B"}, 1, 2},
        {"delete before the current", 3, [](CTableGrid& g) { return g.DeleteTab(1); }, 0, {"B", "C"}, 1, 3},
        {"delete the current", 3, [](CTableGrid& g) { return g.DeleteTab(3); }, 0, {"A", "B"}, 0, 1},
        {"delete an unknown id", 2, [](CTableGrid& g) { return g.DeleteTab(77); }, 1, {"A", "B", "C"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabsHost host;
        host.grid->AddTab(QStringLiteral("A"), 1);
        host.grid->AddTab(QStringLiteral("B"), 2);
        host.grid->AddTab(QStringLiteral("C"), 3);
        ASSERT_EQ(host.grid->SetCurrentTab(c.currentId), 0);
        EXPECT_EQ(c.change(*host.grid), c.answer);
        EXPECT_EQ(currentLabels(*host.tabs), c.labels);
        EXPECT_EQ(host.grid->GetCurrentTab(), c.currentIndex);
        EXPECT_EQ(host.tabs->GetTabId(host.grid->GetCurrentTab()), c.currentIdAfter);
    }
}

TEST(TableGridTabs, MeasuresLabelsInTheTabFontAndKeepsColoursPerTab)
{
    TabsHost host;
    const QFont& font = host.tabs->GetTabFont();
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pixelSize(), 14);
    EXPECT_EQ(font.weight(), QFont::Medium);
    host.grid->AddTab(QStringLiteral("Sheet 1"), 1);
    EXPECT_EQ(host.tabs->GetTabWidth(0), QFontMetrics(font).horizontalAdvance(QStringLiteral("Sheet 1")) + 10);

    QString label;
    EXPECT_EQ(host.tabs->SetTabLabel(1, QStringLiteral("A much longer label")), 0);
    EXPECT_EQ(host.tabs->GetTabLabel(1, label), 0);
    EXPECT_EQ(label, QStringLiteral("A much longer label"));
    EXPECT_EQ(host.tabs->GetTabWidth(0),
              QFontMetrics(font).horizontalAdvance(QStringLiteral("A much longer label")) + 10);
    EXPECT_EQ(host.tabs->GetTabLabel(2, label), 1);

    QFont wide(QStringLiteral("Arial"));
    wide.setPixelSize(30);
    EXPECT_EQ(host.tabs->SetFont(&wide), 0);
    EXPECT_EQ(host.tabs->GetTabWidth(0),
              QFontMetrics(wide).horizontalAdvance(QStringLiteral("A much longer label")) + 10);
    EXPECT_EQ(host.tabs->SetFont(nullptr), 1);

    EXPECT_EQ(host.grid->SetTabBackColor(1, 0x00FF00), 0);
    EXPECT_EQ(host.grid->SetTabTextColor(1, 0x0000FF), 0);
    EXPECT_EQ(host.tabs->SetCurrentTabBackColor(1, 0xFFFF00), 0);
    EXPECT_EQ(host.tabs->SetCurrentTabTextColor(1, 0xFF0000), 0);
    for (int answer : {host.grid->SetTabBackColor(5, 0), host.grid->SetTabTextColor(5, 0),
                       host.tabs->SetCurrentTabBackColor(5, 0), host.tabs->SetCurrentTabTextColor(5, 0)})
        EXPECT_EQ(answer, 1);
}

TEST(TableGridTabs, TheArrowsScrollByFivePixels)
{
    TabsHost host(120);
    for (int i = 0; i < 12; ++i)
        host.grid->AddTab(QStringLiteral("Sheet %1").arg(i + 1), i);
    host.tabs->resize(host.tabs->size());  // the strip's size as laid out
    const int largest = host.tabs->GetMaxScrollOffset();
    ASSERT_GT(largest, 20);
    CTableGridScrollBar* bar = host.tabs->GetScrollBar();
    EXPECT_EQ(plat::ui::controlId(bar), 100);
    EXPECT_EQ(bar->width(), host.tabs->GetBarWidth());

    int previous = host.tabs->GetScrollOffset();
    for (int click = 0; click < 1000; ++click) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        const int now = host.tabs->GetScrollOffset();
        if (now == previous)
            break;
        ASSERT_EQ(now - previous, 5);
        previous = now;
    }
    EXPECT_LE(previous, largest);
    EXPECT_GE(previous, largest - 5);

    for (int click = 0; click < 1000; ++click) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        const int now = host.tabs->GetScrollOffset();
        if (now == previous)
            break;
        ASSERT_EQ(previous - now, 5);
        previous = now;
    }
    EXPECT_LE(previous, 0);
    EXPECT_GT(previous, -5);
}

TEST(TableGridTabs, APressPicksTheTabUpToTwoPixelsPastItsEnd)
{
    struct Case {
        int pastEnd;
        int index;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 1}}) {
        SCOPED_TRACE(c.pastEnd);
        TabsHost host(280);
        host.grid->SetColCount(2);  // the columns fit: the strip takes the whole line
        host.grid->AddTab(QStringLiteral("One"), 11);
        host.grid->AddTab(QStringLiteral("Two"), 22);
        host.grid->AddTab(QStringLiteral("Three"), 33);
        host.grid->SetCurrentTab(33);
        host.grid->picked.clear();
        host.press(host.tabRight(0) + c.pastEnd);
        EXPECT_EQ(host.grid->GetCurrentTab(), c.index);
        EXPECT_EQ(host.grid->picked, std::vector<int>{host.tabs->GetTabId(c.index)});
        EXPECT_EQ(host.grid->GetCurrentSheet(), 0);  // the default hook switches nothing
    }
}

TEST(TableGridTabs, APressScrollsAPartlyHiddenTabIntoView)
{
    TabsHost host(160);
    for (int i = 0; i < 12; ++i)
        host.grid->AddTab(QStringLiteral("Sheet %1").arg(i + 1), i);
    const int x = host.tabs->width() - 12;
    const int index = host.tabs->TabAt(x);
    ASSERT_GE(index, 1);
    host.press(x);
    EXPECT_EQ(host.grid->GetCurrentTab(), index);
    EXPECT_GT(host.tabs->GetScrollOffset(), 0);
    EXPECT_LE(host.tabRight(index) + 19, host.tabs->width());

    // Back at the left end: the first tab's left edge 5 pixels clear of the bar.
    host.grid->SetCurrentTab(11);
    host.tabs->ScrollTabs(0);
    const int first = host.tabs->TabAt(host.tabs->GetBarWidth() + 1);
    host.press(host.tabs->GetBarWidth() + 1);
    EXPECT_EQ(host.grid->GetCurrentTab(), first);
    const int left = host.tabRight(first) - host.tabs->GetTabWidth(first);
    EXPECT_TRUE(left - 5 == host.tabs->GetBarWidth() || host.tabs->GetScrollOffset() == 0);
}

TEST(TableGridTabs, ADerivedHookSwitchesSheets)
{
    TabsHost host(280);
    host.grid->SetSheetCount(3);
    host.grid->switchSheets = true;
    for (int i = 0; i < 3; ++i)
        host.grid->AddTab(QStringLiteral("Sheet %1").arg(i + 1), i);
    host.press(host.tabRight(1) - 5);
    EXPECT_EQ(host.grid->GetCurrentTab(), 1);
    EXPECT_EQ(host.grid->GetCurrentSheet(), 1);
    EXPECT_EQ(host.grid->GetTabWidth(), 280);  // the strip is shared by the sheets

    EXPECT_EQ(host.grid->SetCurrentTab(2), 0);
    EXPECT_EQ(host.grid->GetCurrentSheet(), 2);
    EXPECT_EQ(host.grid->SetCurrentTab(7), 1);
    EXPECT_EQ(host.grid->picked, (std::vector<int>{1, 2}));
}

TEST(TableGridTabs, SettingTheCurrentTabScrollsItIntoView)
{
    TabsHost host(120);
    for (int i = 0; i < 12; ++i)
        host.grid->AddTab(QStringLiteral("Sheet %1").arg(i + 1), i);
    host.grid->SetCurrentTab(11);
    const int far = host.tabs->GetScrollOffset();
    EXPECT_GT(far, host.tabs->GetMaxScrollOffset() - 120);
    host.grid->SetCurrentTab(0);
    EXPECT_EQ(host.tabs->GetScrollOffset(), 0);
    // A tab left of the view brings the view back to 5 pixels before it.
    host.grid->SetCurrentTab(11);
    host.grid->SetCurrentTab(2);
    EXPECT_EQ(host.tabs->GetScrollOffset(), host.tabs->GetTabWidth(0) + host.tabs->GetTabWidth(1) - 5);
}

TEST(TableGridTabs, TheEdgeSizesTheStripAndMovesOnlyItsNeighbour)
{
    TabsHost host(150);
    host.grid->AddTab(QStringLiteral("Sheet 1"), 1);
    const QRect areaBefore = host.grid->GetCellArea()->geometry();
    const int refreshes = host.grid->GetRefreshCount();

    host.move(host.tabs->width() - 3, Qt::NoButton);
    EXPECT_EQ(host.tabs->cursor().shape(), Qt::SizeHorCursor);
    host.press(host.tabs->width() - 3);
    host.move(200, Qt::LeftButton);
    EXPECT_EQ(host.grid->GetTabWidth(), 200);
    EXPECT_EQ(host.tabs->geometry().width(), 200);
    EXPECT_EQ(host.grid->GetHScrollBar()->geometry().left(), 200);
    host.move(10, Qt::LeftButton);
    host.release(10);
    EXPECT_EQ(host.grid->GetTabWidth(), 40);
    EXPECT_EQ(host.tabs->geometry().width(), 40);
    EXPECT_EQ(host.grid->GetHScrollBar()->geometry().left(), 40);
    EXPECT_EQ(host.grid->GetCellArea()->geometry(), areaBefore);
    EXPECT_EQ(host.grid->GetRefreshCount(), refreshes);  // only the strip and the bar were touched

    host.move(20, Qt::NoButton);
    EXPECT_EQ(host.tabs->cursor().shape(), Qt::ArrowCursor);
}

TEST(TableGridTabs, RightPressOpensTheMenuForTheTabAndF1AsksForHelp)
{
    struct MenuGrid : TabsGrid {
        std::vector<std::string> asked;
        int OnBeforeMenu(int column, int row, int section) override
        {
            asked.push_back("menu " + std::to_string(column) + " " + std::to_string(row) + " " +
                            std::to_string(section));
            return 0;
        }
        int OnGetHelpId(int column, int row, int section) override
        {
            asked.push_back("help " + std::to_string(column) + " " + std::to_string(row) + " " +
                            std::to_string(section));
            return 0;
        }
    };
    gridTestApp();
    QDialog dialog;
    auto* grid = new MenuGrid;
    grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, 5);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetTabWidth(100);
    grid->AddTab(QStringLiteral("One"), 1);
    grid->GotoCell(1, 2);
    auto* tabs = static_cast<CTableGridTabs*>(grid->GetTabs());
    const auto rightPress = [&](int x) {
        const QPoint point(x, 4);
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(point), QPointF(tabs->mapToGlobal(point)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &event);
    };
    rightPress(tabs->GetBarWidth() + 5);  // the menu is off
    grid->EnableMenu(1);
    rightPress(tabs->GetBarWidth() + 5);
    rightPress(tabs->GetBarWidth() + tabs->GetTabWidth(0) + 40);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(tabs, &f1);
    EXPECT_EQ(grid->asked, (std::vector<std::string>{"menu 0 0 7", "menu -1 0 7", "help 1 2 7"}));
    grid->GetPopupMenu()->hide();
}

TEST(TableGridTabs, DrawsTheTabsWithTheCurrentOneJoinedToTheSheet)
{
    TabsHost host(220);
    for (int i = 0; i < 8; ++i)
        host.grid->AddTab(QStringLiteral("Sheet %1").arg(i + 1), i);
    host.grid->SetTabBackColor(4, 0xC0FFC0);
    host.grid->SetCurrentTab(5);
    const QImage strip = host.tabs->grab().toImage();
    ASSERT_FALSE(strip.isNull());
    // The current tab is white, its top line erased; the scroll bar's top
    // has the black line; the sizing edge ends in black.
    int left = host.tabs->GetBarWidth() - host.tabs->GetScrollOffset();
    for (int i = 0; i < 5; ++i)
        left += host.tabs->GetTabWidth(i);
    const int middle = left + host.tabs->GetTabWidth(5) / 2;
    EXPECT_EQ(strip.pixelColor(middle, 0), QColor(Qt::white));
    EXPECT_EQ(strip.pixelColor(middle, strip.height() - 1), QColor(Qt::black));
    EXPECT_EQ(strip.pixelColor(strip.width() - 1, strip.height() / 2), QColor(Qt::black));
    EXPECT_EQ(strip.pixelColor(strip.width() - 5, strip.height() / 2), QColor(Qt::white));
    EXPECT_FALSE(SaveScreenshot(*host.dialog, QStringLiteral("grid_sheet_tabs")).isEmpty());

    // A strip without tabs draws no tab: face colour beside the bar.
    TabsHost empty(220);
    const QImage bare = empty.tabs->grab().toImage();
    const QColor face = bare.pixelColor(empty.tabs->GetBarWidth() + 20, bare.height() / 2);
    for (int x = empty.tabs->GetBarWidth() + 1; x < bare.width() - 7; ++x)
        ASSERT_EQ(bare.pixelColor(x, bare.height() / 2), face) << x;
}

}  // namespace
