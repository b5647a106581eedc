// The memory source against a plain table: random stores, inserts, deletes,
// finds and sorts, compared position by position after every step. The
// table keeps rows and columns in ordered maps, renumbering them by hand.

#include "GridTestHost.h"
#include "TableMemDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace {

// One position of the reference table. A position can exist without holding a cell (present is
// false), and a cell can exist without text (text is empty), so the two states are kept apart.
struct ModelCell {
    bool present = false;
    std::optional<QString> text;
    int param = 0;  // 0: a compact cell; else carried as a parameter
};

using ModelRow = std::map<int, ModelCell>;

// Orders cells by their text, cells without text last, descending with
// flag 2: a consistent hook, so a stable sort of the table is the answer.
int compareTexts(const QString* a, const QString* b, int flags)
{
    // Two missing texts tie, so a stable sort leaves their rows in the order they had.
    if (a == nullptr && b == nullptr)
        return 0;
    // The answers for a missing text return before the sign is turned, which keeps such cells last
    // in descending order too.
    if (a == nullptr)
        return 1;
    if (b == nullptr)
        return -1;
    const int order = a->compare(*b);
    // Reduced to -1, 0 or 1 so that negating it for the descending order is simple and exact.
    const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return (flags & 2) ? -sign : sign;
}

// Gives the grid's compare hook the same ordering that PlainTable::sort uses. Any difference after
// a sort then comes from the sorting, not from the comparison.
class TextOrderHost : public GridTestHost {
public:
    using GridTestHost::GridTestHost;
    int OnCompareCells(CTableCell* first, CTableCell* second, int flags) override
    {
        // A missing cell and a cell without text both become a null text and so compare alike.
        return compareTexts(first ? first->GetDisplayText() : nullptr, second ? second->GetDisplayText() : nullptr,
                            flags);
    }
};

// The reference the memory source is measured against. Keys of rows, and of the columns within a
// row, stay contiguous: growTo fills gaps and the insert and delete methods renumber. Each row has
// its own column range, which may be shorter than its neighbour's. The return values follow the
// source's, 0 for done and 1 for refused.
class PlainTable {
public:
    std::map<int, ModelRow> rows;
    std::vector<int> translation;

    template <typename Map>
    static void growTo(Map& map, int index)
    {
        // An empty map starts at 0, not at the asked index: growing it to 5 creates 0 to 5, and
        // growing it to -2 creates -2 to 0.
        if (map.empty())
            map[0];
        // Only one of the two loops runs, depending on which side of the present range the index
        // lies; neither runs when it is inside.
        for (int i = map.begin()->first - 1; i >= index; --i)
            map[i];
        for (int i = map.rbegin()->first + 1; i <= index; ++i)
            map[i];
    }

    // Moves every key at or above from by delta.
    template <typename Map>
    static void shift(Map& map, int from, int delta)
    {
        // Keys of a map cannot be changed in place, so the entries move into a new one. With delta
        // -1 the key just below from must already be gone, because emplace does not overwrite and
        // the moved entry would be lost.
        Map moved;
        for (auto& [key, value] : map)
            moved.emplace(key >= from ? key + delta : key, std::move(value));
        map = std::move(moved);
    }

    void store(int col, int row, const ModelCell& cell)
    {
        // Rows grow first, then the columns of this one row; other rows keep their width.
        growTo(rows, row);
        growTo(rows[row], col);
        rows[row][col] = cell;
    }

    int insertRow(int row)
    {
        // A row can only go in before one that exists, so the index just past the last row is
        // refused.
        if (!rows.count(row))
            return 1;
        shift(rows, row, 1);
        // The new row has no columns at all, not even empty ones.
        rows[row];
        return 0;
    }

    int deleteRow(int row)
    {
        // Deleting a row that does not exist changes nothing but still answers 0, unlike
        // insertRow.
        if (rows.erase(row))
            shift(rows, row + 1, -1);
        return 0;
    }

    int insertCol(int col)
    {
        if (rows.empty())
            return 1;
        // Turns the source column into the index of the first grid column mapped to it, and that
        // index becomes the insert position. With the mapping {2, 0, 1} and col 0, the match is at
        // index 1, so col becomes 1. The break matters because col has changed and later entries
        // must not be compared with the new value.
        for (std::size_t g = 0; g < translation.size(); ++g)
            if (translation[g] == col) {
                col = static_cast<int>(g);
                break;
            }
        for (auto& [index, row] : rows) {
            // A row whose range does not include the position is left as it is, so the insert
            // never widens a short row to reach it.
            if (row.empty() || col < row.begin()->first || col > row.rbegin()->first)
                continue;
            shift(row, col, 1);
            row[col];
        }
        // Works with the replaced col: for {2, 0, 1} and position 1 the mapping becomes {3, 0, 2}.
        for (int& mapped : translation)
            if (mapped >= col)
                ++mapped;
        return 0;
    }

    int deleteCol(int col)
    {
        if (rows.empty())
            return 1;
        // Here col is used as given, without the search through the mapping that insertCol makes.
        for (auto& [index, row] : rows) {
            if (row.empty() || col < row.begin()->first || col > row.rbegin()->first)
                continue;
            // The row's last column is only emptied, so deleting columns never leaves a row
            // without positions once it has some.
            if (col == row.rbegin()->first) {
                row[col] = ModelCell{};
            } else {
                row.erase(col);
                shift(row, col + 1, -1);
            }
        }
        // Entries equal to col go down as well: {0, 2, 1, 3} with col 1 becomes {0, 1, 0, 2}. This
        // happens even when no row had the column.
        for (int& mapped : translation)
            if (mapped >= col)
                --mapped;
        return 0;
    }

    int deleteCell(int col, int row)
    {
        auto r = rows.find(row);
        // Only a missing position is refused. One that exists but holds no cell answers 0, and the
        // position itself remains in either case.
        if (r == rows.end() || !r->second.count(col))
            return 1;
        r->second[col] = ModelCell{};
        return 0;
    }

    // Gives null for a missing row, a missing column and a position without a cell, the three
    // cases in which the source's GetCell must answer 1.
    const ModelCell* cellAt(int col, int row) const
    {
        auto r = rows.find(row);
        if (r == rows.end())
            return nullptr;
        auto c = r->second.find(col);
        return c == r->second.end() || !c->second.present ? nullptr : &c->second;
    }

    void sort(const std::vector<int>& keys, int flags)
    {
        std::vector<ModelRow> body;
        // Heading rows have keys below 0 and are left out, so they keep their places.
        for (auto it = rows.lower_bound(0); it != rows.end(); ++it)
            body.push_back(it->second);
        const auto keyText = [&](const ModelRow& row, int col) -> const QString* {
            auto c = row.find(col);
            return c == row.end() || !c->second.present || !c->second.text ? nullptr : &*c->second.text;
        };
        std::stable_sort(body.begin(), body.end(), [&](const ModelRow& a, const ModelRow& b) {
            // A later key is looked at only when the earlier ones tie; when all tie, the stable
            // sort keeps the present order.
            for (int key : keys) {
                const int order = compareTexts(keyText(a, key), keyText(b, key), flags);
                if (order != 0)
                    return order < 0;
            }
            return false;
        });
        // Writing back from 0 fits the keys that were read, because rows at or above 0 are
        // contiguous and start at 0.
        int index = 0;
        for (auto& row : body)
            rows[index++] = std::move(row);
    }

    bool matches(int col, int row, const QString& text, int flags) const
    {
        const ModelCell* cell = cellAt(col, row);
        if (cell == nullptr)
            return false;
        // A cell without text is searched as an empty text. An empty search text therefore hits it
        // in the contains cases, while the whole-cell cases below rule out empty cells.
        const QString found = cell->text.value_or(QString());
        // Both sides are upper-cased, since folding one side alone would give wrong answers for
        // letters whose upper case has another length or form.
        if ((flags & 1) && (flags & 2))
            return found.toUpper().contains(text.toUpper());
        if (flags & 1)
            return found.contains(text);
        if (flags & 2)
            return !found.isEmpty() && found.compare(text, Qt::CaseInsensitive) == 0;
        return !found.isEmpty() && found == text;
    }

    // The positions a search visits, in order, from just after the start
    // round to the start itself.
    int find(const QString& text, int& col, int& row, int flags, int colCount, int rowCount) const
    {
        std::vector<std::pair<int, int>> order;
        for (int r = 0; r < rowCount; ++r) {
            // Flag 8 visits all columns row by row; without it the search stays in the column it
            // was given.
            if (flags & 8) {
                for (int c = 0; c < colCount; ++c)
                    order.emplace_back(c, r);
            } else {
                order.emplace_back(col, r);
            }
        }
        if (flags & 4)
            std::reverse(order.begin(), order.end());
        // A start outside the visited positions begins the search at the first one. Otherwise it
        // begins one after the start: with three positions and the start at index 1, the visits
        // are 2, 0, 1, so the start comes last.
        const auto start = std::find(order.begin(), order.end(), std::make_pair(col, row));
        const std::size_t first = start == order.end() ? 0 : static_cast<std::size_t>(start - order.begin()) + 1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The modulo also covers a start on the last position, where first equals the size.
            // With no positions the loop does not run, so there is no division by zero.
            const auto& [c, r] = order[(first + i) % order.size()];
            if (matches(c, r, text, flags)) {
                col = c;
                row = r;
                return 0;
            }
        }
        return 1;
    }
};

// Applies the same random operation to the source and to the plain table, then compares them.
// m_Grid is declared before m_Source, so the source, which is given a pointer to the grid, is
// destroyed first.
class ModelRun {
public:
    // The seed fixes the whole sequence of operations, so a failing run can be repeated. The table
    // copies the grid's starting mapping, and from then on each side updates its own.
    explicit ModelRun(unsigned seed) : m_Random(seed)
    {
        m_Source.SetGrid(&m_Grid);
        m_Table.translation = m_Grid.m_Translation;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }

    QString word()
    {
        static const char* const words[] = {"alpha", "Alpha", "beta", "gamma", "al", "ALPHA", "delta", "bet"};
        return QString::fromLatin1(words[pick(0, 7)]);
    }

    void step(int n)
    {
        // Stores take 45 of 100 draws, more than any other action, so the table keeps filling up
        // while inserts, deletes, finds and sorts work on it.
        const int action = pick(0, 99);
        // The ranges reach below 0 for heading cells and past the grid's 8 columns and 12 rows, so
        // missing and outlying positions are tried too.
        const int col = pick(-2, 9);
        const int row = pick(-3, 13);
        SCOPED_TRACE(testing::Message() << "step " << n << " action " << action << " at " << col << "," << row);
        if (action < 45) {
            ModelCell model;
            model.present = true;
            CTableCell cell;
            // One in ten cells has a colour but no text, and two in ten carry a parameter besides
            // their text; the rest have text only.
            const int kind = pick(0, 9);
            if (kind == 0) {
                cell.SetBackColor(0x123456);  // a cell without text
            } else {
                model.text = word();
                cell.SetText(*model.text);
            }
            if (kind >= 8) {
                // The draw starts at 1, so a parameter of 0 always means that none was set.
                model.param = pick(1, 1000);
                cell.SetParam(model.param);
            }
            ASSERT_EQ(m_Source.SetCell(col, row, cell), 0);
            m_Table.store(col, row, model);
        } else if (action < 52) {
            // The assertion performs the operation on both sides as well as comparing the answers,
            // so it cannot be dropped without also dropping the step.
            ASSERT_EQ(m_Source.InsertRow(row), m_Table.insertRow(row));
        } else if (action < 60) {
            ASSERT_EQ(m_Source.DeleteRow(row), m_Table.deleteRow(row));
        } else if (action < 65) {
            ASSERT_EQ(m_Source.InsertCol(col), m_Table.insertCol(col));
        } else if (action < 70) {
            ASSERT_EQ(m_Source.DeleteCol(col), m_Table.deleteCol(col));
        } else if (action < 76) {
            ASSERT_EQ(m_Source.DeleteCell(col, row), m_Table.deleteCell(col, row));
        } else if (action < 92) {
            // Covers all sixteen combinations of the four find flags.
            const int flags = pick(0, 15);
            const QString text = pick(0, 5) == 0 ? QString() : word();
            // FindNext takes the text by reference, so it gets a copy and the model searches for
            // the untouched one.
            QString asked = text;
            int foundCol = pick(0, m_Grid.GetColCount() - 1);
            int foundRow = pick(0, m_Grid.GetRowCount() - 1);
            int modelCol = foundCol;
            int modelRow = foundRow;
            const int result = m_Source.FindNext(asked, foundCol, foundRow, flags);
            ASSERT_EQ(result, m_Table.find(text, modelCol, modelRow, flags, m_Grid.GetColCount(),
                                           m_Grid.GetRowCount()))
                << "find '" << text.toStdString() << "' flags " << flags;
            // Checked after a failed search too: the model leaves its position alone then, and the
            // source has to do the same.
            ASSERT_EQ(foundCol, modelCol);
            ASSERT_EQ(foundRow, modelRow);
        } else {
            // The two keys may be the same column, in which case the second never decides
            // anything.
            std::vector<int> keys{pick(0, 7)};
            if (pick(0, 1) == 0)
                keys.push_back(pick(0, 7));
            const int flags = pick(0, 1) * 2;
            ASSERT_EQ(m_Source.SortBy(keys.data(), static_cast<int>(keys.size()), flags), 0);
            m_Table.sort(keys, flags);
        }
        // Not reached when an assertion above fails, because that returns from step at once.
        compare();
    }

    void compare()
    {
        ASSERT_EQ(m_Grid.m_Translation, m_Table.translation);
        // An empty source answers 0 for its last row, the same as a source whose last row is row
        // 0; the HasRow checks below tell them apart.
        const int lastRow = m_Table.rows.empty() ? 0 : m_Table.rows.rbegin()->first;
        ASSERT_EQ(m_Source.GetLastRowIndex(), lastRow);
        const int lowRow = m_Table.rows.empty() ? 0 : m_Table.rows.begin()->first;
        // Goes one row beyond each end, so a row left over after a delete or created too many is
        // noticed.
        for (int row = lowRow - 1; row <= lastRow + 1; ++row) {
            const auto r = m_Table.rows.find(row);
            ASSERT_EQ(m_Source.HasRow(row), r != m_Table.rows.end()) << "row " << row;
            int lowCol = 0;
            int highCol = 0;
            if (r != m_Table.rows.end() && !r->second.empty()) {
                lowCol = r->second.begin()->first;
                highCol = r->second.rbegin()->first;
            }
            for (int col = lowCol - 1; col <= highCol + 1; ++col) {
                // Whether a position exists and whether it holds a cell are compared separately,
                // because an emptied position must still answer true to HasColumn.
                const bool node = r != m_Table.rows.end() && r->second.count(col) != 0;
                ASSERT_EQ(m_Source.HasColumn(col, row), node) << col << "," << row;
                const ModelCell* expected = m_Table.cellAt(col, row);
                // A new cell for each read, since GetCell merges into what it is given and earlier
                // values would show through.
                CTableCell cell;
                ASSERT_EQ(m_Source.GetCell(col, row, cell), expected ? 0 : 1) << col << "," << row;
                if (expected == nullptr)
                    continue;
                const QString* text = cell.GetDisplayText();
                ASSERT_EQ(text != nullptr, expected->text.has_value()) << col << "," << row;
                if (text != nullptr) {
                    ASSERT_EQ(*text, *expected->text) << col << "," << row;
                }
                // Where no parameter was stored the expected value is 0, so one that leaked from
                // another cell would be seen.
                ASSERT_EQ(cell.GetParam(), expected->param);
            }
        }
    }

    std::mt19937 m_Random;
    TextOrderHost m_Grid{8, 12};
    CTableMemDataSource m_Source;
    PlainTable m_Table;
};

TEST(TableMemDataSourceModel, RandomOperationsMatchAPlainTable)
{
    // Six seeds of 1500 steps make up to 9000 steps, each run starting with an empty source and
    // table.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ModelRun run(seed);
        for (int n = 0; n < 1500; ++n) {
            run.step(n);
            // A failed assertion only leaves the helper it is in. Stopping here keeps the first
            // mismatch from being buried under the later ones it causes.
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

}  // namespace
