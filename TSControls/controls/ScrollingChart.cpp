#include "ScrollingChart.h"

namespace tsc {

int CScrollingChart::IsTrendControl(int* flag)
{
    if (flag)
        *flag = 1;
    return 0;
}

int CScrollingChart::FlushProbeData()
{
    std::lock_guard lock(m_lock);
    m_lines.clear();
    m_nTextLength = 0;
    m_nLastRow = -1;
    return 0;
}

void CScrollingChart::AddColumn(const CChartColumn& column)
{
    std::lock_guard lock(m_lock);
    m_columns.push_back(column);
}

int CScrollingChart::GetColumns(std::vector<CChartColumn>& columns)
{
    std::lock_guard lock(m_lock);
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

int CScrollingChart::GetLineCap()
{
    std::lock_guard lock(m_lock);
    long long sum = 0;
    for (const CChartColumn& c : m_columns)
        sum += c.m_nColumnWidth;
    return sum > 0 ? static_cast<int>(1000000 / sum) : 0;
}

int CScrollingChart::AppendRows(const std::vector<std::string>& cells, int* length)
{
    std::lock_guard lock(m_lock);
    try {
        std::string line;
        const std::size_t n = std::min(cells.size(), m_columns.size());
        for (std::size_t j = 0; j < n; ++j) {
            const std::string& cell = cells[j];
            const int width = m_columns[j].m_nColumnWidth;
            const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
            if (cell.size() > w)
                line += cell.substr(0, w >= 4 ? w - 4 : 0) + ".. ";
            else
                line += cell + std::string(w - cell.size(), ' ');
        }
        line += "\r\n";
        long long sum = 0;
        for (const CChartColumn& c : m_columns)
            sum += c.m_nColumnWidth;
        const std::size_t cap = sum > 0 ? static_cast<std::size_t>(1000000 / sum) : 0;
        m_nTextLength += line.size();
        m_lines.push_back(std::move(line));
        while (m_lines.size() > cap && !m_lines.empty()) {
            m_nTextLength -= m_lines.front().size();
            m_lines.pop_front();
        }
        if (length)
            *length = static_cast<int>(m_nTextLength);
        Repaint();
        return 0;
    } catch (...) {
        return -1;
    }
}

int CScrollingChart::ScrollToEnd()
{
    return 0;
}

std::string CScrollingChart::Text()
{
    std::lock_guard lock(m_lock);
    std::string text;
    for (const std::string& l : m_lines)
        text += l;
    return text;
}

int CScrollingChart::LineCount()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_lines.size());
}

}  // namespace tsc
