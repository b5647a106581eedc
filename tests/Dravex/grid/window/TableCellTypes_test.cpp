#include "GridWorkHost.h"
#include "Screenshot.h"

#include "TableCellTypes.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>

namespace {

constexpr int kDropListIndex = 1;
constexpr int kCheckBoxIndex = 2;
constexpr int kArrowsIndex = 3;

std::string cellTextOf(CTableGrid& grid, int column, int row)
{
    QString text;
    grid.GetCellText(column, row, text);
    return text.toStdString();
}

// The middle of the box in cell (0, 0): a 20-pixel row gives a 12-pixel box
// at (3, 4).
const QPoint kBoxPoint(9, 10);

TEST(TableCellTypes, CheckBoxClicksTurnTheValueAndReportIt)
{
    struct Case {
        const char* name;
        int extra;
        bool readOnly;
        QString start;
        QPoint at;
        std::vector<std::string> values;  // after each click
    };
    const Case cases[] = {
        {"two states", 0, false, "0", kBoxPoint, {"1", "0", "1"}},
        {"three states", CHECKBOX_THREESTATE, false, "0", kBoxPoint, {"1", "2", "0"}},
        {"read only", 0, true, "0", kBoxPoint, {"0", "0"}},
        {"disabled", CHECKBOX_DISABLED, false, "1", kBoxPoint, {"1"}},
        {"seven, two states", 0, false, "7", kBoxPoint, {"0"}},
        {"seven, three states", CHECKBOX_THREESTATE, false, "7", kBoxPoint, {"2"}},
        {"not a number", 0, false, "abc", kBoxPoint, {"1"}},
        {"past 32 bits", CHECKBOX_THREESTATE, false, "5000000000", kBoxPoint, {"1"}},
        {"negative", CHECKBOX_THREESTATE, false, "-4", kBoxPoint, {"0"}},
        {"beside the box", 0, false, "0", QPoint(40, 10), {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkHost host(3, 10);
        host.grid->AssignCellType(0, 0, kCheckBoxIndex);
        host.grid->AssignCellTypeStyle(0, 0, c.extra);
        host.grid->SetCellText(0, 0, c.start);
        if (c.readOnly) {
            CTableCell cell;
            host.grid->GetStoredCell(0, 0, cell);
            cell.SetReadOnly(1);
            host.grid->SetCell(0, 0, cell);
        }
        std::vector<std::string> events;
        for (const std::string& value : c.values) {
            QTest::mouseClick(host.area, Qt::LeftButton, Qt::NoModifier, c.at);
            EXPECT_EQ(cellTextOf(*host.grid, 0, 0), value);
            const bool changes = !c.readOnly && (c.extra & CHECKBOX_DISABLED) == 0 && c.at == kBoxPoint;
            if (changes)
                events.push_back("53 0,0 " + value);
        }
        EXPECT_EQ(host.grid->typeEvents, events);
    }
}

TEST(TableCellTypes, TheSpaceBarTurnsTheCurrentCheckBox)
{
    WorkHost host(3, 10);
    host.grid->AssignCellType(1, 2, kCheckBoxIndex);
    host.grid->AssignCellTypeStyle(1, 2, CHECKBOX_THREESTATE | CHECKBOX_TICK);
    ASSERT_EQ(host.grid->GotoCell(1, 2), 0);
    for (const char* value : {"1", "2", "0"}) {
        QTest::keyClick(host.area, Qt::Key_Space);
        EXPECT_EQ(cellTextOf(*host.grid, 1, 2), value);
    }
    EXPECT_EQ(host.grid->typeEvents, (std::vector<std::string>{"53 1,2 1", "53 1,2 2", "53 1,2 0"}));
}

TEST(TableCellTypes, TheStandardTypesHaveTheirNamesAndBestSizes)
{
    WorkHost host(3, 10);
    EXPECT_EQ(host.grid->GetCellType(kCheckBoxIndex)->GetName(), QStringLiteral("CheckBox"));
    EXPECT_EQ(host.grid->GetCellType(kArrowsIndex)->GetName(), QStringLiteral("Side Arrows"));
    EXPECT_EQ(host.grid->GetCellType(kDropListIndex)->GetName(), QStringLiteral("DropList"));
    EXPECT_EQ(host.grid->GetCellType(kCheckBoxIndex)->GetTypeId()[0], 0xD0);
    EXPECT_EQ(host.grid->GetCellType(kArrowsIndex)->GetTypeId()[0], 0x93);
    EXPECT_EQ(host.grid->GetCellType(kDropListIndex)->GetTypeId()[0], 0xA0);
    CTableButtonType button;
    EXPECT_EQ(button.GetName(), host.grid->GetCellType(0)->GetName());

    struct Case {
        int type;
        int extra;
        int width;
    };
    const Case cases[] = {
        {kArrowsIndex, 0, 10}, {kArrowsIndex, ARROW_LEFT, 10}, {kArrowsIndex, ARROW_DOUBLERIGHT, 14},
        {kArrowsIndex, ARROW_DOUBLELEFT, 14}, {kCheckBoxIndex, CHECKBOX_BOXONLY, 18},
    };
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        CTableCell cell;
        cell.SetCellTypeEx(c.extra);
        cell.SetLabel(QStringLiteral("Label"));
        QSize size(75, 20);
        host.grid->GetCellType(c.type)->GetBestSize(painter, size, cell);
        EXPECT_EQ(size.width(), c.width);
    }
}

struct DropListHost : WorkHost {
    CTableDropListType* type = nullptr;

    explicit DropListHost(const QString& label) : WorkHost(3, 10)
    {
        type = static_cast<CTableDropListType*>(grid->GetCellType(kDropListIndex));
        grid->AssignCellType(1, 1, kDropListIndex);
        grid->SetCellLabel(1, 1, label);
        grid->SetCellText(1, 1, QStringLiteral("old"));
    }
    // The button at the right end of cell (1, 1): 75 to 150 across, 20 to 40
    // down.
    void clickButton() { QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(147, 30)); }
    CTableDropListBox* list() { return type->GetListBox(); }
};

TEST(TableCellTypes, ADropListOffersTheChoicesItsLabelEnds)
{
    struct Case {
        QString label;
        QStringList choices;
    };
    const Case cases[] = {
        {QStringLiteral("a\nb"), {QStringLiteral("a")}},
        {QStringLiteral("a\nb\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("b"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(CTableDropListType::Choices(c.label), c.choices);
        DropListHost host(c.label);
        host.clickButton();
        ASSERT_NE(host.list(), nullptr);
        QStringList shown;
        for (int i = 0; i < host.list()->count(); ++i)
            shown << host.list()->item(i)->text();
        EXPECT_EQ(shown, c.choices);
        EXPECT_EQ(plat::ui::controlId(host.list()), 123);
        EXPECT_EQ(host.list()->parentWidget(), host.area);
        EXPECT_TRUE(host.list()->hasFocus());
        EXPECT_EQ(host.grid->current(), "1,1");
        EXPECT_EQ(host.grid->typeEvents.front(), "100 1,1 " + c.choices.join(QLatin1Char('|')).toStdString());
    }
}

TEST(TableCellTypes, ALongDropListShowsFifteenItemsAndScrolls)
{
    QString label;
    for (int i = 0; i < 40; ++i)
        label += QStringLiteral("choice %1\n").arg(i);
    DropListHost host(label);
    host.clickButton();
    ASSERT_NE(host.list(), nullptr);
    EXPECT_EQ(host.list()->count(), 40);
    EXPECT_EQ(host.list()->height(), 12 * 15 + 6);
    // Taller than the area below the cell: moved up as far as the top.
    EXPECT_EQ(host.list()->y(), 0);
    EXPECT_EQ(host.list()->x(), 85);
    host.settle();
    EXPECT_GT(host.list()->verticalScrollBar()->maximum(), 0);
}

TEST(TableCellTypes, PickingAChoiceReportsAndStoresIt)
{
    struct Case {
        int refuseStore;
        std::string text;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0, "b", {"100 1,1 a|b|c", "102 1,1 1", "101 1,1 b", "103 1,1 b"}},
        {1, "old", {"100 1,1 a|b|c", "102 1,1 1", "101 1,1 b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuseStore);
        DropListHost host(QStringLiteral("a\nb\nc\n"));
        host.grid->refuseStore = c.refuseStore;
        host.clickButton();
        ASSERT_NE(host.list(), nullptr);
        CTableDropListBox* list = host.list();
        const QRect item = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        EXPECT_EQ(host.grid->typeEvents, c.events);
        EXPECT_EQ(cellTextOf(*host.grid, 1, 1), c.text);
        EXPECT_TRUE(host.area->hasFocus());
        host.settle();
        EXPECT_EQ(host.list(), nullptr);
        EXPECT_EQ(host.type->GetShownCol(), -1);
    }
}

TEST(TableCellTypes, EnterOpensTheListAndEscapeClosesIt)
{
    DropListHost host(QStringLiteral("a\nb\n"));
    ASSERT_EQ(host.grid->GotoCell(1, 1), 0);
    QTest::keyClick(host.area, Qt::Key_Return);
    ASSERT_NE(host.list(), nullptr);
    EXPECT_TRUE(host.list()->isVisible());
    QTest::keyClick(host.list(), Qt::Key_Escape);
    host.settle();
    EXPECT_EQ(host.list(), nullptr);
    // Ctrl+Down opens it too, and a hook answering 0 keeps it closed.
    QTest::keyClick(host.area, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_NE(host.list(), nullptr);
    // Enter with no entry selected closes; the first entry is current.
    QTest::keyClick(host.list(), Qt::Key_Return);
    host.settle();
    EXPECT_EQ(host.list(), nullptr);
    EXPECT_EQ(cellTextOf(*host.grid, 1, 1), "old");
    QTest::keyClick(host.area, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_NE(host.list(), nullptr);
    QTest::keyClick(host.list(), Qt::Key_Down);
    QTest::keyClick(host.list(), Qt::Key_Return);
    EXPECT_EQ(cellTextOf(*host.grid, 1, 1), "b");
    host.settle();
    host.grid->refuseDrop = 1;
    QTest::keyClick(host.area, Qt::Key_Return);
    EXPECT_EQ(host.list(), nullptr);
}

TEST(TableCellTypes, TheEditorOfADropListKeepsOffTheButton)
{
    // The button takes the style's scroll bar width: the style is the
    // application's, which this test may be the first to need.
    gridTestApp();
    CTableDropListType type;
    QRect rect(0, 0, 100, 20);
    type.AdjustEditRect(rect);
    EXPECT_EQ(rect.right(), 99 - type.GetButtonWidth() - 1);
}

TEST(TableCellTypes, PushButtonsReportPressReleaseAndClick)
{
    struct Case {
        const char* name;
        QPoint release;
        std::vector<std::string> events;
    };
    // Buttons in cells (0, 0) and (1, 0).
    const Case cases[] = {
        {"released on it", QPoint(30, 10), {"2 0,0 0", "3 0,0 0", "1 0,0 0"}},
        {"released on another button", QPoint(100, 10), {"2 0,0 0", "3 1,0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkHost host(3, 10);
        auto* button = new CTableButtonType;
        const int index = host.grid->AddCellType(button);
        const AddedCellType removeButton{*host.grid, index};
        host.grid->AssignCellType(0, 0, index);
        host.grid->AssignCellType(1, 0, index);
        QTest::mousePress(host.area, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
        EXPECT_EQ(button->IsPressed(), 1);
        host.dragTo(c.release);
        QTest::mouseRelease(host.area, Qt::LeftButton, Qt::NoModifier, c.release);
        EXPECT_EQ(host.grid->typeEvents, c.events);
        EXPECT_EQ(button->IsPressed(), 0);
    }
    // Enter reports a click on the grid's current cell, whatever cell the
    // key was named for.
    WorkHost host(3, 10);
    auto* button = new CTableButtonType;
    const int index = host.grid->AddCellType(button);
    const AddedCellType removeButton{*host.grid, index};
    host.grid->AssignCellType(1, 3, index);
    ASSERT_EQ(host.grid->GotoCell(1, 3), 0);
    QTest::keyClick(host.area, Qt::Key_Return);
    int key = 13;
    EXPECT_EQ(button->OnKeyDown(2, 7, key), 1);
    EXPECT_EQ(host.grid->typeEvents, (std::vector<std::string>{"1 1,3 0", "1 1,3 0"}));
}

TEST(TableCellTypes, ScreenshotOfEveryStandardTypeWithHeadingsBarsAndTheHint)
{
    WorkHost host(6, 300, 420, 260);
    WorkGrid& grid = *host.grid;
    grid.SetVScrollWidth(17);
    grid.SetHScrollHeight(17);
    grid.SetTopHeadingRowCount(2);
    grid.SetTopHeadingHeight(40);
    grid.JoinCells(0, -2, 1, -2);
    grid.SetCellText(0, -2, QStringLiteral("Check boxes"));
    grid.JoinCells(2, -2, 5, -2);
    grid.SetCellText(2, -2, QStringLiteral("Other types"));
    const char* headings[] = {"Style", "Box", "Arrows", "Choice", "Action", "More"};
    for (int c = 0; c < 6; ++c)
        grid.SetCellText(c, -1, QString::fromLatin1(headings[c]));
    grid.SetColWidth(0, 60);
    grid.SetColWidth(1, 90);
    grid.SetColWidth(2, 50);
    grid.SetColWidth(3, 90);
    grid.SetColWidth(4, 80);
    struct Style {
        const char* name;
        int extra;
        const char* value;
    };
    const Style styles[] = {
        {"plain", 0, "1"},
        {"sunken", CHECKBOX_SUNKEN, "1"},
        {"raised", CHECKBOX_RAISED, "0"},
        {"round", CHECKBOX_ROUND, "1"},
        {"alone", CHECKBOX_BOXONLY, "1"},
        {"tick", CHECKBOX_TICK, "1"},
        {"3 states", CHECKBOX_THREESTATE, "2"},
        {"disabled", CHECKBOX_DISABLED, "1"},
    };
    for (int r = 0; r < 8; ++r) {
        grid.SetCellText(-1, r, QString::number(r + 1));
        grid.SetCellText(0, r, QString::fromLatin1(styles[r].name));
        grid.AssignCellType(1, r, kCheckBoxIndex);
        grid.AssignCellTypeStyle(1, r, styles[r].extra);
        grid.SetCellText(1, r, QString::fromLatin1(styles[r].value));
        grid.SetCellLabel(1, r, QStringLiteral("Label"));
    }
    const int arrows[] = {ARROW_RIGHT, ARROW_LEFT, ARROW_DOUBLERIGHT, ARROW_DOUBLELEFT};
    for (int r = 0; r < 4; ++r) {
        grid.AssignCellType(2, r, kArrowsIndex);
        grid.AssignCellTypeStyle(2, r, arrows[r]);
    }
    auto* button = new CTableButtonType;
    const int buttonIndex = grid.AddCellType(button);
    const AddedCellType removeButton{grid, buttonIndex};
    for (int r = 0; r < 8; ++r) {
        grid.AssignCellType(4, r, buttonIndex);
        grid.SetCellText(4, r, QStringLiteral("Setup"));
        grid.SetCellAlignment(4, r, CELLALIGN_CENTER | CELLALIGN_VCENTER);
        grid.AssignCellType(3, r, kDropListIndex);
        grid.SetCellLabel(3, r, QStringLiteral("Off\nLow\nMedium\nHigh\n"));
        grid.SetCellText(3, r, QStringLiteral("Low"));
    }
    grid.AdjustLayout();
    host.settle();
    // The vertical thumb dragged with its hint.
    grid.EnableVScrollHints(1);
    grid.scrollHint = QStringLiteral("Row %1");
    auto* bar = static_cast<QScrollBar*>(grid.GetVScrollBar());
    const QPoint start(8, 30);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), QPointF(bar->mapToGlobal(start)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    const QPoint end(8, 32);
    QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(bar->mapToGlobal(end)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // A drop list open in row 1; it takes the focus the thumb gave the area
    // (the offscreen platform activates the hint's window as it shows).
    host.settle();
    host.dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.dialog.get(), 60000));  // the limit only guards against a hang
    QRect rect;
    int col = 3;
    int row = 1;
    grid.GetCellRect(col, row, rect);
    QTest::mouseClick(host.area, Qt::LeftButton, Qt::NoModifier, QPoint(rect.right() - 3, rect.center().y()));
    auto* list = static_cast<CTableDropListType*>(grid.GetCellType(kDropListIndex))->GetListBox();
    ASSERT_NE(list, nullptr);
    QWidget* hint = grid.GetHintWindow();
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(hint->isVisible());
    QPixmap shot = host.dialog->grab();
    if (hint->isVisible()) {
        QPainter painter(&shot);
        painter.drawPixmap(host.dialog->mapFromGlobal(hint->pos()), hint->grab());
    }
    QLabel picture;
    picture.setPixmap(shot);
    picture.resize(shot.size());
    EXPECT_FALSE(SaveScreenshot(picture, QStringLiteral("grid_cell_types")).isEmpty());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(end), QPointF(bar->mapToGlobal(end)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

} // namespace
