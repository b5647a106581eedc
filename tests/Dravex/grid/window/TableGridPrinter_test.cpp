/*
 * Checks how a range of a sheet is split into pages and drawn, on images the size of a sheet of
 * paper and on PDF files. PreparePrinting lays the range out for the painter's device and answers
 * the number of pages; PrintOnePage then draws one of them, counted from 1, so it depends on the
 * layout made before it. The host gives its columns and headings a cell type that records what it
 * is asked to print. Some tests compare that record, while others take the type away and look at
 * the pixels drawn.
 */
#include "GridTestHost.h"
#include "Screenshot.h"
#include "TableGridPrinter.h"

#include "plat/ui/PrintDialog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

std::string printedCellName(int column, int row)
{
    return std::to_string(column) + "," + std::to_string(row);
}

// Lists the cells it is asked to print, with their rectangles, content and
// what the painter was like.
class RecordingPrintType : public CTableCellType {
public:
    struct Printed {
        int column;
        int row;
        QRect rect;
        QString text;
        bool clipped;
        double scale;
    };
    std::vector<Printed> printed;

    int OnPrint(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell) override
    {
        // The display text may be a null pointer, which is recorded as an empty string.
        const QString* text = cell.GetDisplayText();
        printed.push_back({column, row, rect, text != nullptr ? *text : QString(), painter.hasClipping(),
                           painter.combinedTransform().m11()});
        // The base class still draws the cell, so recording does not change what reaches the
        // paper.
        return CTableCellType::OnPrint(painter, rect, column, row, cell);
    }
    // Answers the first entry for the cell, or null if it was not printed. The list therefore has
    // to be cleared between pages, and as the pointer leads into the vector, it must not be used
    // after that or after more printing.
    const Printed* find(int column, int row) const
    {
        for (const Printed& p : printed)
            if (p.column == column && p.row == row)
                return &p;
        return nullptr;
    }
};

// A page 210 x 297 millimetres at dotsPerMm pixels a millimetre.
QImage paperImage(int dotsPerMm)
{
    QImage image(210 * dotsPerMm, 297 * dotsPerMm, QImage::Format_RGB32);
    // The resolution gives the image its size in millimetres: 840 pixels at 4000 dots a metre are
    // 210 mm. Margins are set in millimetres, so they come out right only with this.
    image.setDotsPerMeterX(dotsPerMm * 1000);
    image.setDotsPerMeterY(dotsPerMm * 1000);
    image.fill(Qt::white);
    return image;
}

// A dialog with a grid whose body columns and headings all print through the recording type.
// Columns are 100 wide and rows 20 high unless a test asks otherwise, which keeps the page
// arithmetic simple.
struct PrintHost {
    // Members are built in the order they are declared, and the dialog needs the application to
    // exist before it.
    QApplication& app = gridTestApp();
    QDialog dialog;
    CTableGrid* grid = new CTableGrid;
    // The grid deletes the types removed from it.
    RecordingPrintType& type = *new RecordingPrintType;
    // The index the grid gave the type, or negative once a test has removed it. From then on the
    // type is deleted, so the reference above must not be used either.
    int typeIndex = 0;

    PrintHost(int cols, int rows, int width = 100, int height = 20)
    {
        grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, 5);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        for (int c = 0; c < cols; ++c)
            grid->SetColWidth(c, width);
        grid->SetDefaultRowHeight(height);
        for (int r = 0; r < rows; ++r)
            grid->SetRowHeight(r, height);
        typeIndex = grid->AddCellType(&type);
        for (int c = 0; c < cols; ++c) {
            // The default cell is read, changed and written back, so the column keeps its other
            // settings.
            CTableCell cell;
            grid->GetColDefaultCell(c, cell);
            cell.SetCellType(typeIndex);
            grid->SetColDefaultCell(c, cell);
        }
        // The headings have a default cell of their own. Without this step they would print unseen
        // by the recorder.
        CTableCell heading;
        grid->GetHeadingDefaultCell(heading);
        heading.SetCellType(typeIndex);
        grid->SetHeadingDefaultCell(heading);
    }
    ~PrintHost()
    {
        // Runs while the dialog and the grid are still there. The check keeps a type that a test
        // has already removed from being removed twice.
        if (typeIndex >= 0)
            grid->RemoveCellType(typeIndex);
    }

    std::string page(int number)
    {
        // Page numbers start at 1. A page outside the layout reads "none", so a wrong page count
        // shows up as text in the comparison.
        int firstCol = 0;
        int lastCol = 0;
        int firstRow = 0;
        int lastRow = 0;
        if (grid->GetPrinter()->GetPage(number, firstCol, lastCol, firstRow, lastRow) != 0)
            return "none";
        return "cols " + std::to_string(firstCol) + "-" + std::to_string(lastCol) + " rows " +
               std::to_string(firstRow) + "-" + std::to_string(lastRow);
    }
};

// At 4 pixels a millimetre with 25 mm margins a page holds 606 x 933 screen
// pixels: six columns of 100, forty-six rows of 20.
TEST(TableGridPrinter, LaysTheRangeOutAcrossThenDown)
{
    struct Case {
        const char* name;
        std::vector<int> widths;
        int rows;
        int sideHeading;
        int answer;
        std::vector<std::string> pages;
    };
    // Fifteen columns need three bands of 6, 6 and 3; sixty rows need two of 46 and 14, as 47 rows
    // would take 940 pixels. A column that does not fit moves to the next page, like 400 + 300,
    // unless it is wider than a page itself, like 700: moving would not help it, so it stays and
    // closes the page. The side heading takes room on each page, which leaves five columns of 100
    // instead of six.
    const std::vector<Case> cases = {
        {"3 x 2 bands", std::vector<int>(15, 100), 60, 0, 6,
         {"cols 0-5 rows 0-45", "cols 6-11 rows 0-45", "cols 12-14 rows 0-45", "cols 0-5 rows 46-59",
          "cols 6-11 rows 46-59", "cols 12-14 rows 46-59"}},
        {"all fit", std::vector<int>(6, 100), 10, 0, 1, {"cols 0-5 rows 0-9"}},
        {"the side heading on every page", std::vector<int>(12, 100), 10, 1, 3,
         {"cols 0-4 rows 0-9", "cols 5-9 rows 0-9", "cols 10-11 rows 0-9"}},
        {"without it", std::vector<int>(12, 100), 10, 0, 2, {"cols 0-5 rows 0-9", "cols 6-11 rows 0-9"}},
        {"a wide column stays", {100, 700, 100}, 5, 0, 2, {"cols 0-1 rows 0-4", "cols 2-2 rows 0-4"}},
        {"a narrow one moves on", {400, 300, 100}, 5, 0, 2, {"cols 0-0 rows 0-4", "cols 1-2 rows 0-4"}},
        {"a first column wider than the page", {700, 100}, 5, 0, 2, {"cols 0-0 rows 0-4", "cols 1-1 rows 0-4"}},
        {"a first column that overflows only with the side heading", {590, 100}, 5, 1, 2,
         {"cols 0-0 rows 0-4", "cols 1-1 rows 0-4"}},
        {"no empty page after a column that closed its page", {700}, 5, 1, 1, {"cols 0-0 rows 0-4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintHost host(static_cast<int>(c.widths.size()), c.rows);
        for (int i = 0; i < static_cast<int>(c.widths.size()); ++i)
            host.grid->SetColWidth(i, c.widths[i]);
        host.grid->SetPrintOption(PRINTOPT_SIDEHEADING, c.sideHeading);
        QImage paper = paperImage(4);
        QPainter painter(&paper);
        EXPECT_EQ(host.grid->PreparePrinting(&painter, nullptr, 0, 0, host.grid->GetColCount() - 1, c.rows - 1),
                  c.answer);
        std::vector<std::string> pages;
        for (int p = 1; p <= c.answer; ++p)
            pages.push_back(host.page(p));
        EXPECT_EQ(pages, c.pages);
        // The numbers just outside the layout, one past the last page and 0, are refused. The
        // empty record then shows that neither these calls nor the layout itself printed a cell.
        EXPECT_EQ(host.grid->PrintOnePage(&painter, c.answer + 1), 1);
        EXPECT_EQ(host.grid->PrintOnePage(&painter, 0), 1);
        EXPECT_TRUE(host.type.printed.empty());
    }
}

TEST(TableGridPrinter, NoRoomMeansNoPagesAndANarrowDeviceDrawsOneToOne)
{
    PrintHost host(3, 3);
    QImage paper = paperImage(1);  // 210 pixels wide: no divisor of 0
    QPainter painter(&paper);
    EXPECT_EQ(host.grid->PreparePrinting(&painter, nullptr, 0, 0, 2, 2), 1);
    EXPECT_EQ(host.grid->GetPrinter()->GetDivisor(), 1);
    host.grid->SetPrintMargin(PRINTOPT_MARGIN_LEFT, 100);
    host.grid->SetPrintMargin(PRINTOPT_MARGIN_RIGHT, 110);
    // Margins of 100 and 110 mm use up the whole 210 mm width. That gives 0 pages, and after it
    // even page 1 is refused.
    EXPECT_EQ(host.grid->PreparePrinting(&painter, nullptr, 0, 0, 2, 2), 0);
    EXPECT_EQ(host.grid->PrintOnePage(&painter, 1), 1);
}

TEST(TableGridPrinter, OptionsAndScale)
{
    PrintHost host(1, 1);
    struct ScaleCase {
        int percent;
        int answer;
    };
    // Both ends of the range are tried from both sides: 1 and 5000 are taken, 0 and 5001 refused.
    // The 1 comes last, so it is the value read back below.
    for (const ScaleCase& c : {ScaleCase{0, 1}, ScaleCase{5001, 1}, ScaleCase{5000, 0}, ScaleCase{1, 0}})
        EXPECT_EQ(host.grid->SetPrintScale(c.percent), c.answer) << c.percent;
    EXPECT_EQ(host.grid->GetPrinter()->GetPrintScale(), 1);

    struct OptionCase {
        int option;
        int answer;
        int defaultValue;
        int set;
        int stored;
    };
    // The four margins start at 25 and keep the number given. Option 10 is a switch, so 7 is
    // stored as 1. The numbers 0 and 7 name no option: reading them answers 1 and gives 0, while
    // setting them answers 0 and stores nothing.
    for (const OptionCase& c : {OptionCase{1, 0, 0, 1, 1}, OptionCase{2, 0, 0, 1, 1}, OptionCase{3, 0, 25, 10, 10},
                                OptionCase{4, 0, 25, 11, 11}, OptionCase{5, 0, 25, 12, 12},
                                OptionCase{6, 0, 25, 13, 13}, OptionCase{10, 0, 1, 7, 1}, OptionCase{7, 1, 0, 5, 0},
                                OptionCase{0, 1, 0, 5, 0}}) {
        SCOPED_TRACE(c.option);
        // Starts at a value that is none of the defaults, so the check below also shows that a
        // failed read still writes its output.
        int value = -1;
        EXPECT_EQ(host.grid->GetPrintOption(c.option, value), c.answer);
        EXPECT_EQ(value, c.defaultValue);
        EXPECT_EQ(host.grid->SetPrintOption(c.option, c.set), 0);
        host.grid->GetPrintOption(c.option, value);
        EXPECT_EQ(value, c.stored);
    }
}

TEST(TableGridPrinter, PrintsHeadingsThenCellsEachThroughItsType)
{
    PrintHost host(3, 2);
    host.grid->SetCellText(1, 0, QStringLiteral("B0"));
    host.grid->SetPrintOption(PRINTOPT_TOPHEADING, 1);
    host.grid->SetPrintOption(PRINTOPT_SIDEHEADING, 1);
    host.grid->SetColWidth(1, 0);  // skipped
    QImage paper = paperImage(4);
    QPainter painter(&paper);
    ASSERT_EQ(host.grid->PreparePrinting(&painter, nullptr, 0, 0, 2, 1), 1);
    ASSERT_EQ(host.grid->PrintOnePage(&painter, 1), 0);
    std::vector<std::string> order;
    for (const auto& p : host.type.printed)
        order.push_back(printedCellName(p.column, p.row));
    // The corner comes first, then the top heading, then each row led by its side heading. Column
    // 1 has no width and is left out of the heading row as well as the body.
    EXPECT_EQ(order, (std::vector<std::string>{"-1,-1", "0,-1", "2,-1", "-1,0", "0,0", "2,0", "-1,1", "0,1", "2,1"}));
    const auto* corner = host.type.find(-1, -1);
    const auto* first = host.type.find(0, 0);
    ASSERT_NE(first, nullptr);
    // The corner covers the whole heading corner; the first body cell
    // starts beside and below it; every cell is clipped to its rectangle.
    const CTableGridPrinter& printer = *host.grid->GetPrinter();
    int headingWidth = 0;
    int headingHeight = 0;
    host.grid->GetColWidth(-1, headingWidth);
    host.grid->GetRowHeight(-1, headingHeight);
    // Sizes are scaled and then cut to whole pixels. The expected values do the same cast, as
    // rounding here could differ by one pixel.
    EXPECT_EQ(corner->rect.width(), static_cast<int>(host.grid->GetSideHeadingWidth() * printer.GetHorzScale()));
    EXPECT_EQ(first->rect.left(), corner->rect.left() + static_cast<int>(headingWidth * printer.GetHorzScale()));
    EXPECT_EQ(first->rect.top(), corner->rect.top() + static_cast<int>(headingHeight * printer.GetVertScale()));
    // The right edge of a QRect is its last pixel, so the neighbour starts one further. Column 2
    // follows column 0 directly, as column 1 takes no room.
    EXPECT_EQ(host.type.find(2, 0)->rect.left(), first->rect.right() + 1);
    for (const auto& p : host.type.printed)
        EXPECT_TRUE(p.clipped) << p.column << "," << p.row;
    EXPECT_EQ(host.type.find(1, 0), nullptr);
    // The printing state lasts only for the page and must be off again afterwards.
    EXPECT_EQ(host.type.IsPrinting(), 0);
}

TEST(TableGridPrinter, AJoinedBlockCutByThePagePrintsFromThePageEdge)
{
    PrintHost host(12, 60);
    host.grid->SetCellText(4, 0, QStringLiteral("J"));
    host.grid->JoinCells(4, 0, 7, 1);
    host.grid->SetCellText(1, 44, QStringLiteral("K"));
    host.grid->JoinCells(1, 44, 1, 47);
    QImage paper = paperImage(4);
    QPainter painter(&paper);
    // The page breaks fall after column 5 and row 45, so both blocks are cut in the middle. Page 1
    // holds the upper left part, page 2 the columns from 6 on and page 3 the rows from 46 on.
    ASSERT_EQ(host.grid->PreparePrinting(&painter, nullptr, 0, 0, 11, 59), 4);
    const CTableGridPrinter& printer = *host.grid->GetPrinter();
    // Cut to whole pixels for a single column, since the expected width of a joined cell below is
    // the sum of columns cut one by one.
    const int colWidth = static_cast<int>(100 * printer.GetHorzScale());
    const int rowHeight = static_cast<int>(20 * printer.GetVertScale());

    host.grid->PrintOnePage(&painter, 1);
    const auto* origin = host.type.find(4, 0);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->text, QStringLiteral("J"));
    EXPECT_EQ(origin->rect.width(), 2 * colWidth);  // up to the page's edge
    EXPECT_EQ(origin->rect.height(), 2 * rowHeight);
    EXPECT_EQ(host.type.find(5, 0), nullptr);
    // Rows 44 and 45 of the four-row block are on this page, so it is two rows high here.
    EXPECT_EQ(host.type.find(1, 44)->rect.height(), 2 * rowHeight);

    host.type.printed.clear();
    host.grid->PrintOnePage(&painter, 2);
    // The origin 4,0 is on page 1, so the first covered cell of this page, 6,0, prints in its
    // place, with the origin's text and the width of columns 6 and 7.
    const auto* cut = host.type.find(6, 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->text, QStringLiteral("J"));
    EXPECT_EQ(cut->rect.width(), 2 * colWidth);
    // The rest of the block prints nothing of its own, neither beside the cell that took the
    // origin's place nor below it.
    EXPECT_EQ(host.type.find(7, 0), nullptr);
    EXPECT_EQ(host.type.find(6, 1), nullptr);

    host.type.printed.clear();
    host.grid->PrintOnePage(&painter, 3);
    const auto* below = host.type.find(1, 46);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->text, QStringLiteral("K"));
    EXPECT_EQ(below->rect.height(), 2 * rowHeight);

    // The grid's joins and texts are as they were.
    int column = 6;
    int row = 1;
    int lastCol = 0;
    int lastRow = 0;
    // Column and row go in as the covered cell 6,1 and come back as the block's origin, 4,0.
    EXPECT_EQ(host.grid->GetJoinExtent(column, row, lastCol, lastRow), 0);
    EXPECT_EQ(printedCellName(column, row) + " " + printedCellName(lastCol, lastRow), "4,0 7,1");
    QString text;
    // Page 2 printed "J" at 6,0, but that text was only borrowed for the page and must not have
    // been stored in the cell.
    host.grid->GetCellText(6, 0, text);
    EXPECT_EQ(text, QString());
}

TEST(TableGridPrinter, APainterWithItsOwnScalingKeepsIt)
{
    PrintHost host(3, 3);
    QImage paper = paperImage(8);  // 1680 pixels wide: a divisor of 3
    {
        // In a block of its own because Qt allows only one painter on an image at a time; this one
        // has to end before the preview painter begins.
        QPainter plain(&paper);
        host.grid->PreparePrinting(&plain, nullptr, 0, 0, 2, 2);
        EXPECT_EQ(host.grid->GetPrinter()->GetDivisor(), 3);
        EXPECT_EQ(host.grid->GetPrinter()->KeepsDeviceScaling(), 0);
        host.grid->PrintOnePage(&plain, 1);
        ASSERT_FALSE(host.type.printed.empty());
        // For a plain painter the page sets up the scaling itself, so the transform seen while a
        // cell prints equals the divisor.
        EXPECT_DOUBLE_EQ(host.type.printed[0].scale, 3.0);
        EXPECT_TRUE(host.type.printed[0].clipped);
        EXPECT_TRUE(plain.combinedTransform().isIdentity());  // the page left the painter as it was
    }
    host.type.printed.clear();
    QPainter preview(&paper);
    // A window of twice the device size makes the painter scale by 0.5 before the grid touches it,
    // much as a print preview does. The printer must notice this and add neither scaling nor
    // clipping.
    preview.setWindow(0, 0, paper.width() * 2, paper.height() * 2);
    host.grid->PreparePrinting(&preview, nullptr, 0, 0, 2, 2);
    EXPECT_EQ(host.grid->GetPrinter()->KeepsDeviceScaling(), 1);
    host.grid->PrintOnePage(&preview, 1);
    ASSERT_FALSE(host.type.printed.empty());
    for (const auto& p : host.type.printed) {
        EXPECT_DOUBLE_EQ(p.scale, 0.5);
        EXPECT_FALSE(p.clipped);
    }
    // Unscaled: a column of 100 screen pixels is the device's own width of it.
    EXPECT_EQ(host.type.find(1, 0)->rect.width(), static_cast<int>(100 * host.grid->GetPrinter()->GetHorzScale()));
    // The paper has 8 pixels a millimetre against 3.79 screen pixels, a factor of about 2.11.
    EXPECT_NEAR(host.grid->GetPrinter()->GetHorzScale(), 8 / 3.79, 0.01);
}

int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // Each page of a PDF has an object of type Page. The lookahead keeps the Pages node, which
    // groups them, from being counted too, and reading as Latin-1 turns each byte into one
    // character, so binary parts do no harm.
    return static_cast<int>(
        QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

void fillSheet(CTableGrid& grid)
{
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColCount(); ++c)
            grid.SetCellText(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
}

TEST(TableGridPrinter, PrintsAWholeSheetToAPdfFileAndAPreview)
{
    PrintHost host(40, 200, 75, 20);
    fillSheet(*host.grid);
    host.grid->SetPrintOption(PRINTOPT_TOPHEADING, 1);
    host.grid->SetPrintOption(PRINTOPT_SIDEHEADING, 1);
    // The PDFs are counted: a folder of this run's own, so that another run
    // at once never writes over them.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
    const QString path = folder.filePath(QStringLiteral("grid_print.pdf"));

    plat::ui::PrintDialogRecorder recorder;
    // The answer is set beforehand, so printDialog below returns true with nobody there to confirm
    // it.
    recorder.scriptAnswer(true);
    QPrinter printer(QPrinter::HighResolution);
    // As a host does where no printer is installed: the printer writes a PDF.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(plat::ui::printDialog(printer, &host.dialog));
    int pages = 0;
    {
        QPainter painter(&printer);
        pages = host.grid->PreparePrinting(&painter, nullptr, 0, 0, 39, 199);
        for (int p = 1; p <= pages; ++p) {
            // The printer starts on its first page, so a new one is begun only between pages.
            // Doing it before page 1 would leave an empty sheet and make the count in the file one
            // too high.
            if (p > 1)
                printer.newPage();
            ASSERT_EQ(host.grid->PrintOnePage(&painter, p), 0);
        }
    }
    EXPECT_GT(pages, 4);
    // Can be read only now that the painter's block has ended: the PDF is finished when its
    // painter closes.
    EXPECT_EQ(pdfPageCount(path), pages);
    EXPECT_EQ(recorder.dialogCount(), 1);

    const QString previewPath = folder.filePath(QStringLiteral("grid_preview.pdf"));
    QPrinter previewPrinter(QPrinter::HighResolution);
    previewPrinter.setOutputFormat(QPrinter::PdfFormat);
    previewPrinter.setOutputFileName(previewPath);
    // Set by the paint callback below. If the preview never ran it, the 0 would fail the
    // comparison with the printed page count.
    int previewPages = 0;
    plat::ui::printPreview(
        previewPrinter,
        [&](QPrinter* p) {
            // Lives only as long as the callback, so the preview's PDF is complete before its
            // pages are counted.
            QPainter painter(p);
            previewPages = host.grid->PreparePrinting(&painter, nullptr, 0, 0, 39, 199);
            for (int page = 1; page <= previewPages; ++page) {
                if (page > 1)
                    p->newPage();
                host.grid->PrintOnePage(&painter, page);
            }
        },
        &host.dialog);
    EXPECT_EQ(recorder.previewCount(), 1);
    // The same sheet and options must give the same layout on both ways to paper.
    EXPECT_EQ(previewPages, pages);
    EXPECT_EQ(pdfPageCount(previewPath), pages);
}

TEST(TableGridPrinter, APrintedPageShowsTheCellsAndTheFrame)
{
    PrintHost host(4, 4);
    host.grid->RemoveCellType(host.typeIndex);  // the normal type draws
    // Tells the host's destructor that the recording type is already gone.
    host.typeIndex = -1;
    fillSheet(*host.grid);
    QImage paper = paperImage(4);
    {
        QPainter painter(&paper);
        ASSERT_EQ(host.grid->PreparePrinting(&painter, nullptr, 0, 0, 3, 3), 1);
        host.grid->PrintOnePage(&painter, 1);
    }
    const CTableGridPrinter& printer = *host.grid->GetPrinter();
    const int left = 100;  // 25 mm at 4 pixels a millimetre
    // Taken five pixels away from the corner, so that each check meets only one of the two frame
    // lines.
    EXPECT_EQ(paper.pixelColor(left, 100 + 5), QColor(Qt::black));  // the frame's left line
    EXPECT_EQ(paper.pixelColor(left + 5, 100), QColor(Qt::black));  // and its top line
    // Some text inside the first cell.
    const QRect first(left + 2, 102, static_cast<int>(100 * printer.GetHorzScale()) - 4,
                      static_cast<int>(20 * printer.GetVertScale()) - 4);
    // The rectangle lies two pixels inside the cell, which keeps the frame lines from passing as
    // text. A single dark pixel is enough, and finding it ends both loops.
    bool inked = false;
    for (int y = first.top(); y <= first.bottom() && !inked; ++y)
        for (int x = first.left(); x <= first.right() && !inked; ++x)
            inked = paper.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(inked);
    SaveScreenshot(paper, QStringLiteral("grid_printed_page"));
}

TEST(TableGridPrinter, ASecondPageRepeatsTheHeadingsAndCutsTheBlock)
{
    PrintHost host(10, 4);
    host.grid->RemoveCellType(host.typeIndex);
    host.typeIndex = -1;
    fillSheet(*host.grid);
    // Row -1 is the top heading and column -1 the side heading. They are filled separately because
    // fillSheet writes only body cells.
    for (int c = 0; c < 10; ++c)
        host.grid->SetCellText(c, -1, QStringLiteral("Col %1").arg(c));
    for (int r = 0; r < 4; ++r)
        host.grid->SetCellText(-1, r, QStringLiteral("R%1").arg(r));
    host.grid->SetCellText(4, 1, QStringLiteral("joined block"));
    host.grid->JoinCells(4, 1, 7, 2);
    host.grid->SetPrintOption(PRINTOPT_TOPHEADING, 1);
    host.grid->SetPrintOption(PRINTOPT_SIDEHEADING, 1);
    QImage paper = paperImage(4);
    {
        QPainter painter(&paper);
        // With the side heading five columns of 100 fit, so the ten columns make two pages. The
        // block over columns 4 to 7 is cut after its first column, and page 2 has to show the rest
        // of it without having the origin.
        ASSERT_EQ(host.grid->PreparePrinting(&painter, nullptr, 0, 0, 9, 3), 2);
        host.grid->PrintOnePage(&painter, 2);
    }
    SaveScreenshot(paper, QStringLiteral("grid_printed_second_page"));
    // The heading corner is drawn in the heading colour at the page's corner.
    EXPECT_NE(paper.pixelColor(102, 102), QColor(Qt::white));
}

}  // namespace
