/*
 * Shows probe values as rows of text in columns of fixed character width, and keeps its own copy
 * of the lines beside the chart window. Columns come from the probe points or from a settings
 * document; RebuildHeader then lays out names and units and empties the rows. AppendRows pads or
 * cuts each cell to its column and drops the oldest lines at the cap. One lock guards columns,
 * lines and counters; clearText and lineCap expect it to be held already.
 */
#include "ScrollingChart.h"

#include "AsciiCase.h"
#include "ControlsApp.h"
#include "Utf8Fit.h"
#include "XmlParser.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tsc {
namespace {

bool scrollingChartSameName(const std::string& tag, const char* name)
{
    return EqualsAsciiNoCase(tag, name);
}

// A negative width counts as 0; cast directly to size_t it would become a huge number.
std::size_t widthOf(const CChartColumn& c)
{
    return c.m_nColumnWidth > 0 ? static_cast<std::size_t>(c.m_nColumnWidth) : 0;
}

// The first keep characters of a text that is too long, then the dots;
// nothing of it when keep is not above 0.
std::string cut(const std::string& text, std::size_t width, std::size_t less, const char* dots)
{
    // The test keeps the unsigned subtraction from wrapping. With width 10 and less 3, seven
    // characters stay; with width 2 none do, and the result is the dots alone.
    const std::size_t keep = width > less ? width - less : 0;
    return std::string(FitUtf8Chars(text, keep).text) + dots;
}

// Columns line up in characters, whatever bytes their UTF-8 takes.
std::string padded(const std::string& text, std::size_t width)
{
    // The text must not have more characters than width, or the unsigned subtraction wraps.
    // Callers compare the count first.
    return text + std::string(width - Utf8CharCount(text), ' ');
}

}  // namespace

std::unique_ptr<CControlSurface> CScrollingChart::MakeSurface(const SurfaceRequest& request)
{
    std::unique_ptr<CChartWindow> window = ChartWindows().Create(request);
    // The chart keeps a plain pointer while ownership goes to the caller, so m_pWindow is good
    // only as long as the returned surface lives. It must be taken before the return, which
    // empties window.
    m_pWindow = window.get();
    return window;
}

int CScrollingChart::Create(std::intptr_t parent, unsigned childId)
{
    if (const int result = CInstrumentControl::Create(parent, childId))
        return result;
    {
        // The lock ends with this block, because AddDefaultColumns must read the probe points
        // without it.
        std::lock_guard lock(m_lock);
        clearText();
    }
    AddDefaultColumns();
    RebuildHeader();
    return 0;
}

int CScrollingChart::SetSize(int width, int height)
{
    if (!m_pWindow)
        return 4;
    return CInstrumentControl::SetSize(width, height);
}

int CScrollingChart::IsTrendControl(int* flag)
{
    if (flag)
        *flag = 1;
    return 0;
}

int CScrollingChart::FlushProbeData()
{
    if (!m_pWindow)
        return 0;
    std::lock_guard lock(m_lock);
    // -1 is the state before any row; RebuildHeader goes back to it as well. Without a window the
    // method has already returned, and text and last row stay as they were.
    m_nLastRow = -1;
    return clearText();
}

// Empties the lines, their total length and the row counter together, so that they agree, then the
// window. Columns, header and last row are left to the callers, who hold the lock.
int CScrollingChart::clearText()
{
    try {
        m_lines.clear();
        m_nTextLength = 0;
        m_nRowsBuilt = 0;
        if (m_pWindow)
            m_pWindow->ClearRows();
        return 0;
    } catch (...) {
        return -1;
    }
}

int CScrollingChart::GetColumnCount()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_columns.size());
}

// Changes only the list, as the other column edits do. The header and the window's widths follow
// at the next RebuildHeader, while AppendRows uses the new columns at once.
void CScrollingChart::AddColumn(const CChartColumn& column)
{
    std::lock_guard lock(m_lock);
    m_columns.push_back(column);
}

int CScrollingChart::RemoveColumn(int index)
{
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        return 4;
    m_columns.erase(m_columns.begin() + index);
    return 0;
}

int CScrollingChart::GetColumnInfo(int index, int* probe, std::string* name, int* dataType, int* width,
                                   std::string* units)
{
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        return 4;
    const CChartColumn& c = m_columns[static_cast<std::size_t>(index)];
    // Each output may be null when the caller does not want it; a bad index answers 4 and writes
    // nothing.
    if (probe)
        *probe = c.m_nProbe;
    if (name)
        *name = c.m_strName;
    if (dataType)
        *dataType = c.m_nDataType;
    if (width)
        *width = c.m_nColumnWidth;
    if (units)
        *units = c.m_strUnits;
    return 0;
}

int CScrollingChart::SetColumnInfo(int index, int probe, const std::string& name, int dataType, int width,
                                   const std::string& units)
{
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        return 4;
    m_columns[static_cast<std::size_t>(index)] = CChartColumn{probe, name, dataType, width, units};
    return 0;
}

int CScrollingChart::MoveColumnUp(int index)
{
    std::lock_guard lock(m_lock);
    // Index 0 is refused too, since it has no column above it to change places with.
    if (index <= 0 || index >= static_cast<int>(m_columns.size()))
        return 4;
    std::swap(m_columns[static_cast<std::size_t>(index)], m_columns[static_cast<std::size_t>(index - 1)]);
    return 0;
}

int CScrollingChart::MoveColumnDown(int index)
{
    std::lock_guard lock(m_lock);
    // The last column has no neighbour below: with three columns, index 2 gives 3 >= 3 and is
    // refused.
    if (index < 0 || index + 1 >= static_cast<int>(m_columns.size()))
        return 4;
    std::swap(m_columns[static_cast<std::size_t>(index)], m_columns[static_cast<std::size_t>(index + 1)]);
    return 0;
}

// The probe points are read before the chart lock is taken: the library's
// locks come first.
void CScrollingChart::AddDefaultColumns()
{
    std::vector<CChartColumn> columns;
    columns.push_back({0, "Date/Time", CChartColumn::kDateTime, kDateTimeWidth, "mm/dd/yy hh:mm:ss"});
    if (CControlsApp* app = App()) {
        const int n = app->GetProbePointCount();
        for (int i = 0; i < n; ++i) {
            CChartColumn c;
            // A probe point whose details cannot be had is left out; the columns after it close
            // up.
            if (app->GetProbePointInfo(i, &c.m_nProbe, &c.m_strName, &c.m_nDataType, &c.m_strUnits) != 0)
                continue;
            c.m_nColumnWidth = c.m_nDataType == CChartColumn::kDateTime ? kDateTimeWidth : kProbeWidth;
            columns.push_back(std::move(c));
        }
    }
    std::lock_guard lock(m_lock);
    // Tested only now, under the lock, so columns already in the chart win and the defaults are
    // thrown away.
    if (m_columns.empty())
        m_columns = std::move(columns);
}

int CScrollingChart::RebuildHeader()
{
    std::lock_guard lock(m_lock);
    try {
        // Existing rows were laid out for the former columns, so they go before the new header is
        // made. With no columns the work ends after this clearing.
        clearText();
        m_nLastRow = -1;
        if (m_columns.empty())
            return 0;
        std::string names;
        std::string units;
        std::vector<int> widths;
        for (const CChartColumn& c : m_columns) {
            const std::size_t w = widthOf(c);
            // A name that just fits is kept whole. At width 10 the twelve characters of
            // "Temperature1" become "Tempera.. ", again ten.
            names += Utf8CharCount(c.m_strName) > w ? cut(c.m_strName, w, 3, ".. ") : padded(c.m_strName, w);
            units += Utf8CharCount(c.m_strUnits) < w ? padded(c.m_strUnits, w) : cut(c.m_strUnits, w, 3, "..");
            widths.push_back(c.m_nColumnWidth);
        }
        m_strHeader = names + "\r\n" + units;
        if (m_pWindow) {
            m_pWindow->SetHeaderText(m_strHeader);
            m_pWindow->SetColumnWidths(widths);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

int CScrollingChart::GetColumns(std::vector<CChartColumn>& columns)
{
    std::lock_guard lock(m_lock);
    // Copies only probe, data type and width; name and units keep their initial values. The
    // columns are added behind whatever the caller's vector already holds.
    for (const CChartColumn& c : m_columns) {
        CChartColumn copy;
        copy.m_nProbe = c.m_nProbe;
        copy.m_nDataType = c.m_nDataType;
        copy.m_nColumnWidth = c.m_nColumnWidth;
        columns.push_back(copy);
    }
    return 0;
}

std::int64_t CScrollingChart::GetLastRow()
{
    std::lock_guard lock(m_lock);
    return m_nLastRow;
}

void CScrollingChart::SetLastRow(std::int64_t row)
{
    std::lock_guard lock(m_lock);
    m_nLastRow = row;
}

// Limits the kept text to about a million characters of column width: widths 20, 10 and 10 add up
// to 40 and allow 25000 lines. The line breaks are not counted. A sum of 0 or less gives 0, which
// also avoids dividing by zero.
int CScrollingChart::lineCap() const
{
    long long sum = 0;
    for (const CChartColumn& c : m_columns)
        sum += c.m_nColumnWidth;
    return sum > 0 ? static_cast<int>(1000000 / sum) : 0;
}

int CScrollingChart::GetLineCap()
{
    std::lock_guard lock(m_lock);
    return lineCap();
}

int CScrollingChart::AppendRows(const std::vector<std::string>& cells, int* length)
{
    std::lock_guard lock(m_lock);
    try {
        std::string row;
        // Surplus cells are ignored, and columns without a cell add nothing to the row.
        const std::size_t n = std::min(cells.size(), m_columns.size());
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t w = widthOf(m_columns[j]);
            row += Utf8CharCount(cells[j]) > w ? cut(cells[j], w, 4, ".. ") : padded(cells[j], w);
        }
        // Counts rows since the last clearing, including those dropped later, so it can exceed
        // LineCount.
        ++m_nRowsBuilt;
        const std::size_t cap = static_cast<std::size_t>(lineCap());
        int dropped = 0;
        // Room is made before the new line goes in: with a cap of 3 and three lines held, one is
        // dropped and three remain. A cap of 0 empties the list, so just the new row is kept.
        while (!m_lines.empty() && m_lines.size() >= cap) {
            m_nTextLength -= m_lines.front().size();
            m_lines.pop_front();
            ++dropped;
        }
        // The window gets the row without its line break, and the number of old rows to drop so
        // that it matches m_lines.
        if (m_pWindow)
            m_pWindow->AppendRow(row, dropped);
        // The break is added before the size is counted, because the dropping loop subtracts whole
        // stored lines, break included.
        row += "\r\n";
        m_nTextLength += row.size();
        m_lines.push_back(std::move(row));
        // This is the length in bytes of all lines held, not of the new row.
        if (length)
            *length = static_cast<int>(m_nTextLength);
        return 0;
    } catch (...) {
        return -1;
    }
}

int CScrollingChart::ScrollToEnd()
{
    std::lock_guard lock(m_lock);
    try {
        if (m_pWindow)
            m_pWindow->ScrollToEnd();
        return 0;
    } catch (...) {
        return -1;
    }
}

std::string CScrollingChart::Text()
{
    std::lock_guard lock(m_lock);
    std::string text;
    // m_nTextLength is the exact sum of the line sizes, so the text is built without growing
    // again.
    text.reserve(m_nTextLength);
    for (const std::string& l : m_lines)
        text += l;
    return text;
}

int CScrollingChart::LineCount()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_lines.size());
}

std::string CScrollingChart::HeaderText()
{
    std::lock_guard lock(m_lock);
    return m_strHeader;
}

std::int64_t CScrollingChart::RowsBuilt()
{
    std::lock_guard lock(m_lock);
    return m_nRowsBuilt;
}

std::string CScrollingChart::BuildValuesXml()
{
    std::lock_guard lock(m_lock);
    CXmlParser xml;
    xml.AddElement("VALUES");
    for (const CChartColumn& c : m_columns) {
        xml.AddChildElement("COLUMNDATA");
        // The fields go inside the COLUMNDATA just added; OutOfElement then returns to the level
        // of VALUES, so that the next column becomes its sibling.
        xml.IntoElement();
        xml.AddChildElement("ColumnName", c.m_strName.c_str());
        xml.AddChildElement("UnitsString", c.m_strUnits.c_str());
        xml.AddChildElement("ColumnWidth", std::to_string(c.m_nColumnWidth).c_str());
        xml.AddChildElement("DataType", std::to_string(c.m_nDataType).c_str());
        xml.AddChildElement("ProbePoint", std::to_string(c.m_nProbe).c_str());
        xml.OutOfElement();
    }
    return xml.GetDocument();
}

// The columns of the document replace the chart's as a whole; a document
// without any keeps them. The header is built after either way.
int CScrollingChart::LoadValuesXml(const std::string& text)
{
    CXmlParser xml;
    if (OpenValuesDocument(xml, text)) {
        bool first = true;
        while (xml.FindElement()) {
            if (!scrollingChartSameName(xml.GetTagName(), "COLUMNDATA"))
                continue;
            // The old columns go only when the first COLUMNDATA turns up, which is how a document
            // without one leaves them alone.
            if (first) {
                first = false;
                std::lock_guard lock(m_lock);
                m_columns.clear();
                clearText();
            }
            CChartColumn c{0, "???", 0, 40, "???"};
            if (xml.IntoElement()) {
                while (xml.FindElement()) {
                    const std::string tag = xml.GetTagName();
                    const std::string data = xml.GetData();
                    if (scrollingChartSameName(tag, "ColumnName"))
                        c.m_strName = data;
                    else if (scrollingChartSameName(tag, "UnitsString"))
                        c.m_strUnits = data;
                    else if (scrollingChartSameName(tag, "ColumnWidth"))
                        c.m_nColumnWidth = std::clamp(std::atoi(data.c_str()), 0, kMaxSettingsWidth);
                    else if (scrollingChartSameName(tag, "DataType"))
                        c.m_nDataType = std::atoi(data.c_str());
                    else if (scrollingChartSameName(tag, "ProbePoint"))
                        c.m_nProbe = std::atoi(data.c_str());
                }
                // Needed to return to the outer level, where the loop looks for the next
                // COLUMNDATA.
                xml.OutOfElement();
            }
            std::lock_guard lock(m_lock);
            m_columns.push_back(std::move(c));
        }
    }
    // Takes the lock itself, after the blocks above have released it, and clears the rows along
    // with building the header.
    RebuildHeader();
    return 0;
}

}  // namespace tsc
