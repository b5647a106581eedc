#pragma once
// The data source that keeps cells in memory: rows, and the columns of each
// row, are arrays indexed from their lowest stored index, so a read costs
// the same anywhere. Rows and columns may start below 0 (the grid keeps its
// heading cells here too) and have no gaps: a store creates every missing
// row and column between the nearest existing one and its own.

#include "TableCell.h"
#include "TableDataSource.h"

#include <memory>
#include <optional>
#include <vector>

class CTableMemDataSource : public CTableDataSource {
public:
    CTableMemDataSource() = default;
    ~CTableMemDataSource() override;

    int GetLastRowIndex() override;
    int AppendRow() override;
    int InsertRow(int row) override;
    int AppendCol() override;
    int InsertCol(int col) override;
    int DeleteRow(int row) override;
    int DeleteCol(int col) override;
    int DeleteCell(int col, int row) override;
    int Empty() override;
    int GetCell(int col, int row, CTableCell& cell) override;
    int SetCell(int col, int row, CTableCell& cell) override;
    int FindFirst(QString& text, int& col, int& row, int flags) override;
    int FindNext(QString& text, int& col, int& row, int flags) override;
    int SortBy(const int* cols, int count, int flags) override;
    int SortByColumn(int col, int flags) override;
    int FindPrevFilledCol(int& col, int row) override;

    // Whether a row, and a column within it, exist (a position may exist and
    // hold no cell).
    bool HasRow(int row) const;
    bool HasColumn(int col, int row) const;
    // The text a read of the stored cell alone shows, without filling a
    // cell: null when the position holds no cell or no text. False when the
    // cell carries more than plain text (a number, or beyond the compact
    // properties) and needs a whole read.
    bool GetPlainText(int col, int row, const QString*& text);

private:
    // A stored cell: compact when it carries no more than a compact cell
    // does, else whole.
    struct StoredCell {
        CompactTableCell compact;
        std::unique_ptr<CTableCell> full;
    };
    struct Row {
        int firstCol = 0;
        // A row's cells side by side, so that a walk along it reads on.
        std::vector<std::optional<StoredCell>> cols;
    };

    Row* findRow(int row);
    const Row* findRow(int row) const;
    StoredCell* findCell(int col, int row);
    std::optional<StoredCell>& makePosition(int col, int row);
    void readStored(StoredCell& stored, CTableCell& cell) const;
    const QString* storedDisplayText(StoredCell& stored, QString& scratch) const;
    int compareCells(CTableCell* first, CTableCell* second, int flags);
    void gridExtent(int& rowCount, int& colCount) const;

    std::vector<Row> m_Rows;
    int m_FirstRow = 0;
};
