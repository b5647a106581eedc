#include "GridTestHost.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kRowHeight = 20;

// Draws one row of the grid's cells side by side, left to right as the cell
// area does, each through its own type.
QImage drawRow(CTableGrid& grid, int row, int selected = 0)
{
    int width = 0;
    for (int c = 0; c < grid.GetColCount(); ++c)
        width += grid.GetColWidth(c);
    QImage image(width, kRowHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    int x = 0;
    for (int c = 0; c < grid.GetColCount(); ++c) {
        CTableCell cell;
        grid.GetCell(c, row, cell);
        const QRect rect(x, 0, grid.GetColWidth(c), kRowHeight);
        grid.GetCellTypeAt(c, row)->OnDraw(painter, rect, c, row, cell, selected, 0);
        x += grid.GetColWidth(c);
    }
    return image;
}

bool hasInk(const QImage& image, int left, int right)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

void save(const QImage& image, const QString& name)
{
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

struct NormalTypeGrid {
    GridHost host;
    CTableGrid& grid = *host.grid;
    explicit NormalTypeGrid(int columns = 4)
    {
        grid.SetColCount(columns);
        grid.SetRowCount(2);
        for (int c = 0; c < columns; ++c)
            grid.SetColWidth(c, 40);
        for (int c = 0; c < columns; ++c)
            grid.SetCellBackColor(c, 0, 0xFFFFFF);
    }
};

TEST(TableCellTypeDrawing, BordersTakeTheirWidthFromTheTextRectangle)
{
    NormalTypeGrid t(1);
    t.grid.SetColWidth(0, 60);
    t.grid.EnableGridLines(0);
    const QPen black(Qt::black);
    t.grid.SetCellBorderColor(0, 0, &black);
    t.grid.SetCellBorder(0, 0, 0x20 | 0x800);
    CTableCell cell;
    t.grid.GetCell(0, 0, cell);
    QImage image(60, kRowHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    QRect inner;
    t.grid.GetCellType(0)->DrawBorder(painter, QRect(0, 0, 60, kRowHeight), inner, cell);
    EXPECT_EQ(inner, QRect(0, 2, 60, kRowHeight - 5));
    painter.end();
    for (int y : {0, 1, 17, 18, 19})
        EXPECT_EQ(QColor(image.pixel(30, y)), QColor(Qt::black)) << y;
    for (int y : {2, 16})
        EXPECT_EQ(QColor(image.pixel(30, y)), QColor(Qt::magenta)) << y;
    save(drawRow(t.grid, 0), QStringLiteral("grid_cell_borders"));
}

TEST(TableCellTypeDrawing, GridLinesOffLeaveTheWholeRectangle)
{
    struct Case {
        int gridLines;
        QRect inner;
    };
    for (const Case& c : {Case{0, QRect(0, 0, 40, kRowHeight)}, Case{1, QRect(0, 0, 39, kRowHeight - 1)}}) {
        NormalTypeGrid t(1);
        t.grid.EnableGridLines(c.gridLines);
        CTableCell cell;
        t.grid.GetCell(0, 0, cell);
        QImage image(40, kRowHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        QRect inner;
        t.grid.GetCellType(0)->DrawBorder(painter, QRect(0, 0, 40, kRowHeight), inner, cell);
        EXPECT_EQ(inner, c.inner);
        painter.end();
        const QImage drawn = drawRow(t.grid, 0);
        EXPECT_EQ(QColor(drawn.pixel(39, 5)), c.gridLines ? QColor(220, 220, 220) : QColor(Qt::white));
    }
}

TEST(TableCellTypeDrawing, ADisabledCellStaysGreyWhenSelected)
{
    NormalTypeGrid t(1);
    t.grid.SetColWidth(0, 80);
    t.grid.SetCellText(0, 0, QStringLiteral("MMMM"));
    t.grid.SetCellHighlightBackColor(0, 0, 0x800000);
    t.grid.SetCellHighlightTextColor(0, 0, 0xFFFFFF);
    const QImage selected = drawRow(t.grid, 0, 1);
    EXPECT_EQ(QColor(selected.pixel(78, 2)), QColor(0, 0, 128));
    t.grid.AssignCellTypeStyle(0, 0, CELLTYPEEX_DISABLED);
    const QImage disabled = drawRow(t.grid, 0, 1);
    save(disabled, QStringLiteral("grid_cell_disabled"));
    EXPECT_EQ(QColor(disabled.pixel(78, 2)), QColor(Qt::white));
    bool grey = false;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x)
            grey = grey || QColor(disabled.pixel(x, y)) == QColor(0x8C, 0x8C, 0x8C);
    EXPECT_TRUE(grey);
}

TEST(TableCellTypeDrawing, LeftTextRunsOnIntoEmptyCellsUpToAFilledOne)
{
    NormalTypeGrid t(5);
    t.grid.SetCellText(0, 0, QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
    t.grid.SetCellText(3, 0, QStringLiteral("i"));
    const QImage row = drawRow(t.grid, 0);
    save(row, QStringLiteral("grid_cell_overflow"));
    EXPECT_TRUE(hasInk(row, 40, 80));
    EXPECT_TRUE(hasInk(row, 80, 120));
    EXPECT_FALSE(hasInk(row, 130, 160));  // stopped by the filled cell
    EXPECT_FALSE(hasInk(row, 160, 200));

    CTableCell origin;
    int originCol = -1;
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    EXPECT_EQ(t.grid.GetCellType(0)->GetOverflowOrigin(painter, 2, 0, originCol, origin), -80);
    EXPECT_EQ(originCol, 0);
    EXPECT_EQ(t.grid.GetCellType(0)->GetOverflowOrigin(painter, 4, 0, originCol, origin), 0);
    t.grid.EnableCellOverflow(0);
    EXPECT_EQ(t.grid.GetCellType(0)->GetOverflowOrigin(painter, 2, 0, originCol, origin), 0);
}

TEST(TableCellTypeDrawing, OnlyPlainLeftTextsRunOn)
{
    struct Case {
        const char* name;
        std::function<void(CTableGrid&)> shape;
    };
    const Case cases[] = {
        {"right-aligned", [](CTableGrid& g) { g.SetCellAlignment(0, 0, CELLALIGN_RIGHT); }},
        {"centred", [](CTableGrid& g) { g.SetCellAlignment(0, 0, CELLALIGN_CENTER); }},
        {"joined", [](CTableGrid& g) { g.JoinCells(0, 0, 0, 1); }},
        {"styled", [](CTableGrid& g) { g.AssignCellTypeStyle(0, 0, CELLTYPEEX_SINGLELINE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NormalTypeGrid t(2);
        t.grid.SetCellText(0, 0, QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
        c.shape(t.grid);
        const QImage row = drawRow(t.grid, 0);
        save(row, QStringLiteral("grid_cell_no_overflow_") + QString::fromLatin1(c.name));
        EXPECT_FALSE(hasInk(row, 41, 79));
    }
}

TEST(TableCellTypeDrawing, AnEmptyCellsBestSizeIsSixByTwo)
{
    NormalTypeGrid t(1);
    CTableCell cell;
    t.grid.GetCell(0, 0, cell);
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QSize size(40, 20);
    EXPECT_EQ(t.grid.GetCellType(0)->GetBestSize(painter, size, cell), 0);
    EXPECT_EQ(size, QSize(6, 2));
}

class FixedWidthType : public CTableCellType {
public:
    int width = 50;
    std::vector<std::intptr_t> messages;
    int colourChanges = 0;
    int GetBestSize(QPainter&, QSize& size, CTableCell&) override
    {
        size = QSize(width, 10);
        return 0;
    }
    int OnMessage(std::intptr_t value) override
    {
        messages.push_back(value);
        return 0;
    }
    int OnSystemColorChange() override { return ++colourChanges; }
};

TEST(TableCellTypes, StandardTypesComeFirstAndStayTheGrids)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    CTableCellType* normal = grid.GetCellType(0);
    EXPECT_EQ(normal->GetName(), QStringLiteral("Normal Cell Type (default)"));
    EXPECT_EQ(normal->GetTypeId()[0], 0xC1);
    EXPECT_EQ(normal->GetID(), 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(grid.GetCellType(i)->GetID(), i);
    FixedWidthType button;
    EXPECT_EQ(grid.AddCellType(&button), 4);
    EXPECT_EQ(grid.AddCellType(nullptr), -1);
    EXPECT_EQ(grid.GetCellType(4), &button);
    EXPECT_EQ(button.GetGrid(), &grid);
    EXPECT_EQ(grid.GetCellTypeIndex(&button), 4);
    for (int index : {0, -3, 99})
        EXPECT_EQ(grid.GetCellType(index), normal) << index;
    for (int index = 0; index <= 3; ++index)
        EXPECT_EQ(grid.RemoveCellType(index), 1) << index;
    EXPECT_EQ(grid.GetCellType(3)->GetID(), 3);

    auto* owned = new FixedWidthType;
    EXPECT_EQ(grid.AddCellType(owned), 5);
    EXPECT_EQ(grid.RemoveCellType(5), 0);
    EXPECT_EQ(grid.GetCellType(5), normal);

    grid.SetColCount(1);
    grid.SetRowCount(1);
    grid.AssignCellType(0, 0, 4);
    EXPECT_EQ(grid.GetCellTypeAt(0, 0), &button);
    EXPECT_EQ(button.NotifyGrid(4, 0, 0, 7, 0), 1);
}

TEST(TableCellTypes, APostedMessageReachesTheNamedType)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    FixedWidthType type;
    ASSERT_EQ(grid.AddCellType(&type), 4);
    ASSERT_TRUE(plat::postMessage(grid.GetWindowHandle(), 0x464, 4, 77));
    ASSERT_TRUE(plat::postMessage(grid.GetWindowHandle(), 0x464, 99, 78));  // the normal type's
    ASSERT_TRUE(plat::postMessage(grid.GetWindowHandle(), 0x465, 4, 79));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(type.messages, (std::vector<std::intptr_t>{77}));

    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(1, 1, 1));
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(type.colourChanges, 1);
    QApplication::setPalette(saved);
}

TEST(TableCellTypes, FitsColumnsToTheirContent)
{
    struct Case {
        int best;
        int expected;  // -1: the cell area less the vertical bar
    };
    for (const Case& c : {Case{50, 52}, Case{500, -1}}) {
        GridHost host;
        CTableGrid& grid = *host.grid;
        FixedWidthType type;
        type.width = c.best;
        grid.AddCellType(&type);
        grid.SetColCount(2);
        grid.SetRowCount(3);
        grid.AssignCellType(0, 1, 4);
        EXPECT_EQ(grid.FitColsToContent(0, 0, 10, 0), 0);
        const int limit = grid.GetPartRect(GRIDRECT_AREA).width() - grid.GetVScrollWidth();
        EXPECT_EQ(grid.GetColWidth(0), c.expected >= 0 ? c.expected : limit);
    }
    GridHost host;
    host.grid->SetColCount(2);
    EXPECT_EQ(host.grid->FitColsToContent(-2, 0, 0, 0), 1);
    EXPECT_EQ(host.grid->FitColsToContent(0, 2, 0, 0), 2);
    EXPECT_EQ(host.grid->FitColsToContent(1, 0, 0, 0), 3);
    // The side heading fits too and its total follows.
    EXPECT_EQ(host.grid->FitColsToContent(-1, -1, 0, 1), 0);
    EXPECT_EQ(host.grid->GetSideHeadingWidth(), 8);
}

}  // namespace
