/*
 * Exercises the lists the grid keeps of fonts, bitmaps, data sources and menu items, and the
 * setters that refuse values outside a range. The add calls for fonts, bitmaps and data sources
 * return an index that later lookups, removals and assignments take, so each test keeps it and
 * passes it on. Refusals show in the result: -1 from an add, a null pointer from a lookup, and 1
 * from setters and removals, where 0 means done. Most tests work on a fresh GridHost; the menu
 * test attaches a grid of its own class to a dialog, because it must answer and record the menu
 * callbacks.
 */
#include "GridTestHost.h"
#include "PictureBitmaps.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

TEST(TableGridRegistries, FontsAreSharedByTheirNumbersAndFace)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    const int first = grid.AddFont(QStringLiteral("Arial"), -13, 700);
    ASSERT_GE(first, 0);
    EXPECT_EQ(grid.AddFont(QStringLiteral("Arial"), -13, 700), first);
    // The face is compared with its case, so "arial" gets its own entry, as does a different
    // weight.
    EXPECT_NE(grid.AddFont(QStringLiteral("arial"), -13, 700), first);
    EXPECT_NE(grid.AddFont(QStringLiteral("Arial"), -13, 400), first);
    const QFont* font = grid.GetFont(first);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pixelSize(), 13);
    EXPECT_EQ(font->weight(), 700);
    EXPECT_EQ(font->family(), QStringLiteral("Arial"));
    // AddFont returned this index twice, so it takes two removals to free it: after the first the
    // same font object is still there, after the second the lookup gives null.
    EXPECT_EQ(grid.RemoveFont(first), 0);
    EXPECT_EQ(grid.GetFont(first), font);
    EXPECT_EQ(grid.RemoveFont(first), 0);
    EXPECT_EQ(grid.GetFont(first), nullptr);
    EXPECT_EQ(grid.GetFont(-1), nullptr);
    EXPECT_EQ(grid.GetFont(500), nullptr);

    // A face of 40 characters shares the entry of an empty face, while 31 characters make another
    // one. An overlong name is therefore dropped whole, not cut to 31.
    const QString longFace(40, QLatin1Char('F'));
    const int longOne = grid.AddFont(longFace, 10, 400);
    EXPECT_EQ(grid.AddFont(QString(), 10, 400), longOne);
    EXPECT_NE(grid.AddFont(QString(31, QLatin1Char('F')), 10, 400), longOne);

    // No face is given here, so the fixed pitch and the Monospace hint expected below can only
    // come from the numbers.
    const int styled = grid.AddFont(-20, 0, 0, 0, 300, 1, 1, 1, 0, 0, 0, 0, 0x31, QString());
    const QFont* fixed = grid.GetFont(styled);
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->italic());
    EXPECT_TRUE(fixed->underline());
    EXPECT_TRUE(fixed->strikeOut());
    EXPECT_TRUE(fixed->fixedPitch());
    EXPECT_EQ(fixed->styleHint(), QFont::Monospace);
    EXPECT_EQ(fixed->weight(), 300);
    EXPECT_EQ(grid.SetDefaultFont(styled), 0);
    // The sheet holds the registered font object itself, not its index.
    EXPECT_EQ(grid.GetSheet()->m_DefaultFont, fixed);
    EXPECT_EQ(grid.SetDefaultFont(500), 1);
    EXPECT_EQ(grid.SetDefaultFont(static_cast<const QFont*>(nullptr)), 1);
    EXPECT_EQ(grid.ClearAllFonts(), 0);
    EXPECT_EQ(grid.GetFont(styled), nullptr);
}

TEST(TableGridRegistries, BitmapsComeFromPicturesResourcesAndWholeFiles)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    const int picture = grid.AddBitmap(IDB_LOGGER_VE_RUNNING);
    ASSERT_GE(picture, 0);
    EXPECT_EQ(grid.GetBitmap(picture)->size(), PictureBitmapSize(IDB_LOGGER_VE_RUNNING));
    // A picture that cannot be found still takes an index and holds a null bitmap, unlike
    // AddBitmapFile below, which answers -1 and registers nothing.
    const int missing = grid.AddBitmap(0, QStringLiteral(":/no/such/picture.png"));
    ASSERT_GE(missing, 0);
    EXPECT_TRUE(grid.GetBitmap(missing)->isNull());

    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.bmp"));
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    ASSERT_TRUE(image.save(whole, "BMP"));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes of a valid file are the base from which the damaged ones are cut or patched.
    const QByteArray bytes = file.readAll();
    file.close();

    const int read = grid.AddBitmapFile(whole);
    ASSERT_GE(read, 0);
    EXPECT_EQ(grid.GetBitmap(read)->size(), QSize(7, 5));
    EXPECT_EQ(grid.GetBitmap(read)->toImage().pixelColor(3, 2), QColor(10, 200, 30));

    QByteArray forged = bytes;
    // A BMP file stores its width at byte 18 and its height at byte 22, each as four bytes with
    // the lowest first. FF FF FF 7F makes both 2147483647, far beyond the pixels that follow.
    for (int at : {18, 22}) {
        forged[at] = '\xff';
        forged[at + 1] = '\xff';
        forged[at + 2] = '\xff';
        forged[at + 3] = '\x7f';
    }
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"cut in the pixels", bytes.left(bytes.size() - 10)},
        {"cut in the headers", bytes.left(30)},
        {"forged sizes", forged},
        {"not a bitmap", QByteArray(200, 'x')},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        EXPECT_EQ(grid.AddBitmapFile(path), -1);
        EXPECT_EQ(grid.GetBitmap(read + 1), nullptr);  // nothing registered
    }
    EXPECT_EQ(grid.AddBitmapFile(dir.filePath(QStringLiteral("absent.bmp"))), -1);
    EXPECT_EQ(grid.RemoveBitmap(-1), 1);
    // A freed index is handed out again: the next bitmap added gets the number that the removed
    // one had.
    EXPECT_EQ(grid.RemoveBitmap(picture), 0);
    EXPECT_EQ(grid.GetBitmap(picture), nullptr);
    EXPECT_EQ(grid.AddBitmap(IDB_LOGGER_VE_RUNNING), picture);
}

TEST(TableGridRegistries, DataSourcesTakeFreedIndexesAndServeTheColumns)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    grid.SetColCount(2);
    grid.SetRowCount(1);
    CTableMemDataSource sources[3];
    // Index 0 belongs to the sheet's own source, so added ones start at 1 and sources[i] has index
    // i + 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid.AddDataSource(&sources[i]), i + 1);
    EXPECT_EQ(grid.AddDataSource(nullptr), -1);
    EXPECT_EQ(grid.GetDataSource(0), &grid.GetSheet()->m_OwnDataSource);
    EXPECT_EQ(grid.GetDataSource(4), nullptr);
    EXPECT_EQ(grid.GetDataSource(-1), nullptr);
    EXPECT_EQ(sources[1].GetID(), 2);

    // Column 1 has no source assigned to it, so its text goes to the default, source 2, which is
    // sources[1].
    EXPECT_EQ(grid.SetDefaultDataSource(2), 0);
    EXPECT_EQ(grid.GetDefaultDataSource(), 2);
    grid.SetCellText(1, 0, QStringLiteral("in two"));
    EXPECT_TRUE(sources[1].HasColumn(1, 0));
    // A source set for one column wins over the default: column 0 now writes to sources[2]
    // although the default is still 2.
    EXPECT_EQ(grid.SetColDataSource(0, 3), 0);
    grid.SetCellText(0, 0, QStringLiteral("in three"));
    EXPECT_TRUE(sources[2].HasColumn(0, 0));
    // Source 4 was not added, and with two columns the column index 2 is out of range; both calls
    // are refused.
    EXPECT_EQ(grid.SetColDataSource(0, 4), 1);
    EXPECT_EQ(grid.SetColDataSource(2, 1), 1);

    EXPECT_EQ(grid.RemoveDataSource(2), 0);
    EXPECT_EQ(grid.RemoveDataSource(2), 1);
    // The sheet's own source cannot be removed.
    EXPECT_EQ(grid.RemoveDataSource(0), 1);
    EXPECT_EQ(grid.SetDefaultDataSource(2), 1);
    EXPECT_EQ(grid.GetDataSource(2), nullptr);
    // The columns keep the source they had.
    QString text;
    grid.GetCellText(1, 0, text);
    EXPECT_EQ(text, QStringLiteral("in two"));
    CTableMemDataSource again;
    EXPECT_EQ(grid.AddDataSource(&again), 2);

    // Setting the default also replaces the source chosen for column 0, so its "in three" is no
    // longer read. The variable still holds "in two" from above, so the empty result also shows
    // that GetCellText overwrites it.
    EXPECT_EQ(grid.SetDefaultDataSource(0), 0);
    grid.GetCellText(0, 0, text);
    EXPECT_EQ(text, QString());
    grid.SetCellText(0, 0, QStringLiteral("own"));
    EXPECT_TRUE(grid.GetSheet()->m_OwnDataSource.HasColumn(0, 0));
    EXPECT_FALSE(sources[2].HasColumn(0, 1));

    // Indexes 1 to 3 are taken, so 60 more sources fill 4 to 63 and the 61st finds no room.
    std::vector<CTableMemDataSource> many(61);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(grid.AddDataSource(&many[i]), 4 + i);
    EXPECT_EQ(grid.AddDataSource(&many[60]), -1);  // at most 63
}

// Lets a test veto the menu through allowMenu and records each choice as column, row, section and
// command id.
class MenuGrid : public RecordingGrid {
public:
    int allowMenu = 1;
    std::vector<std::vector<int>> choices;
    int OnBeforeMenu(int, int, int) override { return allowMenu; }
    void OnMenuChoice(int column, int row, int section, int commandId) override
    {
        choices.push_back({column, row, section, commandId});
    }
};

// Picks a menu item with synthetic mouse events. The move comes first because it makes the item
// under the pointer active, which is checked before the press. A failed ASSERT leaves only this
// function, so the calling test goes on. An id that no action carries sends nothing.
void choose(QMenu& menu, int commandId)
{
    for (QAction* action : menu.actions()) {
        if (plat::ui::controlId(action) != commandId)
            continue;
        const QPointF at = menu.actionGeometry(action).center();
        QMouseEvent move(QEvent::MouseMove, at, menu.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&menu, &move);
        ASSERT_EQ(menu.activeAction(), action);
        QMouseEvent press(QEvent::MouseButtonPress, at, menu.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&menu, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, menu.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&menu, &release);
    }
}

TEST(TableGridRegistries, MenuIdsFromOneThousandReachTheGrid)
{
    // Qt needs its application object before the first widget is made.
    gridTestApp();
    QDialog dialog;
    plat::ui::withControlId(new QWidget(&dialog), kGridPlaceholderId)->setGeometry(0, 0, 300, 200);
    auto* grid = new MenuGrid;
    grid->AttachToDialogItem(&dialog, kGridPlaceholderId);
    dialog.show();
    grid->SetColCount(3);
    grid->SetRowCount(4);
    // Cell 2,3 becomes part of the joined block that starts at 1,1, which decides the cell
    // reported for a choice below.
    grid->JoinCells(1, 1, 2, 3);
    EXPECT_EQ(grid->AddMenuItem(999, QStringLiteral("Below")), 0);
    EXPECT_EQ(grid->AddMenuItem(-1, QStringLiteral("x")), 0);
    EXPECT_EQ(grid->AddMenuItem(1000, QStringLiteral("Grid's")), 0);
    EXPECT_EQ(grid->GetPopupMenu()->actions().size(), 3);

    const QPoint at = dialog.mapToGlobal(QPoint(50, 50));
    // The result tells why no menu came up: 1 while menus are off, 2 when OnBeforeMenu returns 0.
    // A shown menu gives 0.
    EXPECT_EQ(grid->ShowPopupMenu(2, 3, at, GRIDSECTION_AREA), 1);
    grid->EnableMenu(1);
    grid->allowMenu = 0;
    EXPECT_EQ(grid->ShowPopupMenu(2, 3, at, GRIDSECTION_AREA), 2);
    EXPECT_FALSE(grid->GetPopupMenu()->isVisible());
    grid->allowMenu = 1;
    EXPECT_EQ(grid->ShowPopupMenu(2, 3, at, GRIDSECTION_AREA), 0);
    EXPECT_TRUE(grid->GetPopupMenu()->isVisible());
    // An item with an id below 1000 can be shown and clicked, but the choice does not reach
    // OnMenuChoice.
    choose(*grid->GetPopupMenu(), 999);
    EXPECT_TRUE(grid->choices.empty());
    EXPECT_EQ(grid->ShowPopupMenu(2, 3, at, GRIDSECTION_AREA), 0);
    choose(*grid->GetPopupMenu(), 1000);
    EXPECT_EQ(grid->choices, (std::vector<std::vector<int>>{{1, 1, GRIDSECTION_AREA, 1000}}));
    // Only the cell area leads to the start of the joined block: the same 2,3 gave 1,1 there and
    // stays 2,3 for the tabs.
    EXPECT_EQ(grid->ShowPopupMenu(2, 3, at, GRIDSECTION_TABS), 0);
    choose(*grid->GetPopupMenu(), 1000);
    EXPECT_EQ(grid->choices.back(), (std::vector<int>{2, 3, GRIDSECTION_TABS, 1000}));
    grid->GetPopupMenu()->hide();

    EXPECT_EQ(grid->RemoveMenuItem(999), 0);
    EXPECT_EQ(grid->RemoveMenuItem(999), 1);
    EXPECT_EQ(grid->EmptyMenu(), 0);
    EXPECT_TRUE(grid->GetPopupMenu()->actions().isEmpty());
}

TEST(TableGridRegistries, SettersKeepTheirRanges)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    struct Case {
        const char* name;
        int (CTableGrid::*set)(int);
        int low;
        int high;  // -1: no upper bound
    };
    const Case cases[] = {
        {"current cell style", &CTableGrid::SetCurrentCellStyle, 0, 3},
        {"border depth", &CTableGrid::SetBorderDepth, 1, 16},
        {"drag-scroll acceleration", &CTableGrid::SetDragScrollAcceleration, 0, 3},
        {"drag-scroll delay", &CTableGrid::SetDragScrollDelay, 0, 32000},
        {"key-scroll acceleration", &CTableGrid::SetKeyScrollAcceleration, 0, 1000},
        {"key-scroll delay", &CTableGrid::SetKeyScrollDelay, 0, -1},
        {"text margin", &CTableGrid::SetTextMargin, 0, -1},
    };
    // Tries both sides of each limit. For the border depth, 0 is refused, 1 and 16 are taken and
    // 17 is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner parentheses are needed because a call binds tighter than the .* operator.
        EXPECT_EQ((grid.*c.set)(c.low - 1), 1);
        EXPECT_EQ((grid.*c.set)(c.low), 0);
        if (c.high >= 0) {
            EXPECT_EQ((grid.*c.set)(c.high), 0);
            EXPECT_EQ((grid.*c.set)(c.high + 1), 1);
        }
    }
    EXPECT_EQ(grid.SetTextMargin(7), 0);
    EXPECT_EQ(grid.GetSheet()->m_TextMargin, 7);
    // Some switches reduce a nonzero value to 1, as the grid lines and the focus-loss setting do,
    // while drag into the last cell keeps the 5 it was given.
    grid.EnableGridLines(5);
    EXPECT_EQ(grid.GetSheet()->m_GridLines, 1);
    grid.EnableDragIntoLastCell(5);
    EXPECT_EQ(grid.GetSheet()->m_DragIntoLastCell, 5);
    grid.SetCancelEditOnFocusLoss(9);
    EXPECT_EQ(grid.GetCancelEditOnFocusLoss(), 1);
    EXPECT_EQ(grid.SetArrowCursor(nullptr), 1);
    const QCursor cross(Qt::CrossCursor);
    EXPECT_EQ(grid.SetRowSizingCursor(&cross), 0);
    EXPECT_EQ(grid.GetSheet()->m_SizeNSCursor.shape(), Qt::CrossCursor);
}

}  // namespace
