/*
 * Lets the grid's model code run without a window and pins down two global inputs of a cell, the
 * system colours and the default locale. A test sets the host's public fields, the model reads
 * them through the interface, and the test then reads back what was counted or recorded. The
 * colour and locale classes work by scope: the constructor installs the global value and the
 * destructor takes it away, so each must live as long as the calls that depend on it. Locales
 * nest, since the previous one comes back; colours do not, since the end of any one leaves none
 * installed.
 */
#pragma once
// A plain table standing in for the grid window: dimensions, column
// mapping, current cell, modifier keys and the redraw list as fields; the
// hooks record their calls.

#include "TableCell.h"
#include "TableGridColors.h"
#include "TableGridHost.h"
#include "TableGridRedrawList.h"

#include <QLocale>

#include <array>
#include <ostream>
#include <vector>

// Googletest finds this overload by the argument's namespace, so it has to stand in the global
// one, beside QString.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class GridTestHost : public ITableGridHost {
public:
    GridTestHost(int cols = 0, int rows = 0) { SetSize(cols, rows); }

    void SetSize(int cols, int rows)
    {
        m_Rows = rows;
        m_Translation.resize(static_cast<std::size_t>(cols));
        // Back to the identity mapping: a new size drops any translation set before.
        for (int i = 0; i < cols; ++i)
            m_Translation[static_cast<std::size_t>(i)] = i;
    }

    int GetColCount() const override { return static_cast<int>(m_Translation.size()); }
    int GetRowCount() const override { return m_Rows; }
    int GetColTranslation(int column) const override
    {
        // A column outside the table maps to itself, so -1 stays -1.
        return column >= 0 && column < GetColCount() ? m_Translation[static_cast<std::size_t>(column)] : column;
    }
    int SetColTranslation(int column, int dataSourceColumn) override
    {
        if (column < 0 || column >= GetColCount())
            return 1;
        m_Translation[static_cast<std::size_t>(column)] = dataSourceColumn;
        return 0;
    }
    int GetCurrentCol() const override { return m_CurrentCol; }
    int GetCurrentRow() const override { return m_CurrentRow; }
    int OnCompareCells(CTableCell* first, CTableCell* second, int flags) override
    {
        // Counted first, then answered by the interface's own comparison, so sorting behaves as
        // without the count.
        ++m_CompareCalls;
        return ITableGridHost::OnCompareCells(first, second, flags);
    }
    void OnSelectionChanged(int right, int top, int left, int bottom, int count) override
    {
        // Kept in the order of the parameters, which begins with right, not left.
        m_SelectionCalls.push_back({right, top, left, bottom, count});
    }
    CTableGridRedrawList& GetAreaRedrawList() override { return m_Redraw; }
    bool IsShiftHeld() const override { return m_Shift; }
    bool IsCtrlHeld() const override { return m_Ctrl; }

    std::vector<int> m_Translation;
    int m_Rows = 0;
    int m_CurrentCol = -1;
    int m_CurrentRow = -1;
    bool m_Shift = false;
    bool m_Ctrl = false;
    long long m_CompareCalls = 0;
    std::vector<std::array<int, 5>> m_SelectionCalls;
    CTableGridRedrawList m_Redraw;
};

// Fixed system colours, so that a test sees which default a getter answered.
class FixedGridColors : public CTableGridColors {
public:
    static constexpr std::uint32_t kWindowText = 0x010203;
    static constexpr std::uint32_t kWindow = 0x0A0B0C;
    static constexpr std::uint32_t kHighlightText = 0x111213;
    static constexpr std::uint32_t kHighlight = 0x212223;

    FixedGridColors() { SetTableGridColors(this); }
    ~FixedGridColors() override { SetTableGridColors(nullptr); }

    std::uint32_t GetSysColor(int index) const override
    {
        switch (index) {
        case COLOR_WINDOWTEXT:
            return kWindowText;
        case COLOR_WINDOW:
            return kWindow;
        case COLOR_HIGHLIGHTTEXT:
            return kHighlightText;
        case COLOR_HIGHLIGHT:
            return kHighlight;
        default:
            return 0;
        }
    }
};

// The user's locale for the time of a test.
class UserLocale {
public:
    // The member is initialised before the body runs, so it holds the old default and not the new
    // one.
    explicit UserLocale(const char* name) : m_Previous(QLocale()) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~UserLocale() { QLocale::setDefault(m_Previous); }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    QLocale m_Previous;
};
