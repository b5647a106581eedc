#pragma once
// The scrolling chart: a text window of fixed-width rows, one per buffered
// scan, in columns of probe values, date and time, or elapsed time.

#include "InstrumentControl.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace tsc {

class CChartColumn {
public:
    // Column data types beyond the probe data types.
    static constexpr int kDateTime = 100001;
    static constexpr int kElapsed = 100002;

    int m_nProbe = 0;
    std::string m_strName;
    int m_nDataType = 0;
    int m_nColumnWidth = 100;
    std::string m_strUnits;
};

class CScrollingChart : public CInstrumentControl {
public:
    CScrollingChart() : CInstrumentControl(SetupOfType(29)) {}

    int IsTrendControl(int* flag) override;
    int FlushProbeData() override;

    void AddColumn(const CChartColumn& column);
    // Copies of the columns (probe, data type, width).
    int GetColumns(std::vector<CChartColumn>& columns);
    // The serial of the first buffered scan not yet shown; -1 at first and
    // after a flush. A serial, not a buffer index: it stays right while the
    // full buffer drops its oldest scans.
    std::int64_t GetLastRow();
    void SetLastRow(std::int64_t row);
    // Lines kept: 1000000 / the sum of the column widths; 0 without width.
    int GetLineCap();
    int AppendRows(const std::vector<std::string>& cells, int* length);
    int ScrollToEnd();

    std::string Text();
    int LineCount();

private:
    std::mutex m_lock;
    std::vector<CChartColumn> m_columns;
    std::deque<std::string> m_lines;
    std::size_t m_nTextLength = 0;
    std::int64_t m_nLastRow = -1;
};

}  // namespace tsc
