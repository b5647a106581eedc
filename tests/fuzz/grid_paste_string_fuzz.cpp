// Any bytes, as UTF-8 text, pasted at a cell of a 4 x 3 sheet whose cell
// (1, 1) is read-only. The sheet keeps its size, the read-only cell its
// text, and the selection stays inside the sheet.

#include "TableGrid.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

struct PasteFixture {
    int argc = 1;
    char name[16] = "grid_paste";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CTableGrid> grid;

    PasteFixture()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        grid = std::make_unique<CTableGrid>();
        grid->SetColCount(4);
        grid->SetRowCount(3);
        grid->EnableMultiSelect(1);
        grid->SetCellText(1, 1, QStringLiteral("kept"));
        CTableCell cell;
        grid->GetStoredCell(1, 1, cell);
        cell.SetReadOnly(1);
        grid->SetCell(1, 1, cell);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PasteFixture fixture;
    CTableGrid& grid = *fixture.grid;
    // The first byte picks the starting cell.
    const int start = size > 0 ? data[0] % 12 : 0;
    grid.GotoCell(start % 4, start / 4);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (grid.PasteString(text) != 0)
        std::abort();
    if (grid.GetColCount() != 4 || grid.GetRowCount() != 3)
        std::abort();
    QString kept;
    grid.GetCellText(1, 1, kept);
    if (kept != QStringLiteral("kept"))
        std::abort();
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (grid.GetFirstBlock(left, top, right, bottom) == 0 &&
        (left < 0 || top < 0 || right > 3 || bottom > 2 || left > right || top > bottom))
        std::abort();
    return 0;
}
