#pragma once
// The scrolling chart: a text window of fixed-width rows, one per buffered
// scan, in columns of probe values, date and time, or elapsed time, under a
// header of the columns' names and units. The chart keeps the rows it
// shows (at most its line cap) and hands its window each row appended and
// each dropped, so that neither touches the others. The chart lock guards
// the columns and the rows; it is taken inside the library's locks.

#include "ChartWindow.h"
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
    // The body and its header: rows of the widths, names and units cut to
    // them, and the default columns' widths.
    static constexpr int kDateTimeWidth = 20;
    static constexpr int kProbeWidth = 14;
    // A width read from settings is kept within this: the header pads every
    // name to its width.
    static constexpr int kMaxSettingsWidth = 1000;

    CScrollingChart() : CInstrumentControl(SetupOfType(29)) {}

    // The window, the default columns when there are none, and the header.
    int Create(std::intptr_t parent, unsigned childId) override;
    // 4 without a window.
    int SetSize(int width, int height) override;
    int IsTrendControl(int* flag) override;
    // Clears the rows and starts over from the buffered scans.
    int FlushProbeData() override;

    std::string BuildValuesXml() override;
    int LoadValuesXml(const std::string& text) override;

    // The columns, each operation under the chart lock; 4 for an index out
    // of range.
    int GetColumnCount();
    void AddColumn(const CChartColumn& column);
    int RemoveColumn(int index);
    int GetColumnInfo(int index, int* probe, std::string* name, int* dataType, int* width, std::string* units);
    int SetColumnInfo(int index, int probe, const std::string& name, int dataType, int width,
                      const std::string& units);
    int MoveColumnUp(int index);
    int MoveColumnDown(int index);
    // Date and time, then every registered probe point; only when the chart
    // has no column.
    void AddDefaultColumns();
    // Clears the rows, starts over from the buffered scans and writes the
    // header of the columns (kept as it is without columns).
    int RebuildHeader();

    // Copies of the columns (probe, data type, width).
    int GetColumns(std::vector<CChartColumn>& columns);
    // The serial of the first buffered scan not yet shown; -1 at first and
    // after a flush. A serial, not a buffer index: it stays right while the
    // full buffer drops its oldest scans.
    std::int64_t GetLastRow();
    void SetLastRow(std::int64_t row);
    // Lines kept: 1000000 / the sum of the column widths; 0 without width.
    int GetLineCap();
    // One row from the cells fitted to the columns; the oldest rows beyond
    // the cap go. length: the text's length after.
    int AppendRows(const std::vector<std::string>& cells, int* length);
    int ScrollToEnd();

    // What the window shows: the rows, each ended by CR LF, and the header.
    std::string Text();
    int LineCount();
    std::string HeaderText();
    // Rows built since the rows were last cleared (kept or dropped since).
    std::int64_t RowsBuilt();

protected:
    std::unique_ptr<CControlSurface> MakeSurface(const SurfaceRequest& request) override;

private:
    // Under the chart lock.
    int clearText();
    int lineCap() const;

    std::mutex m_lock;
    std::vector<CChartColumn> m_columns;
    std::deque<std::string> m_lines;
    std::size_t m_nTextLength = 0;
    std::int64_t m_nLastRow = -1;
    std::int64_t m_nRowsBuilt = 0;
    std::string m_strHeader = "Header";
    CChartWindow* m_pWindow = nullptr;  // the base's surface
};

}  // namespace tsc
