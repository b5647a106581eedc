#include "PlotDataFile.h"

#include <charconv>
#include <limits>

namespace {

constexpr int kHeadingLine = PlotTextParser::kHeaderLines;  // 15
constexpr int kUnitsLine = kHeadingLine + 1;

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The decimal number at the start of s, as atoi reads it.
int leadingInt(std::string_view s)
{
    int value = 0;
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (value > 100000)
            break;  // no date or time part is this long
        value = value * 10 + (s[i] - '0');
    }
    return negative ? -value : value;
}

// Days from 1 January 1970 of a proleptic Gregorian date.
long daysFromCivil(long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

bool validDate(int year, int month, int day)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::size_t countOf(std::string_view s, char c)
{
    std::size_t n = 0;
    for (char x : s)
        n += x == c;
    return n;
}

}  // namespace

void PlotTextParser::Feed(std::string_view text)
{
    for (char c : text) {
        if (c == '\n') {
            EndLine();
        } else if (m_Line < kHeadingLine) {
            // The session header is not used.
        } else if (c == '\t') {
            EndField();
        } else if (m_Field.size() < kMaxFieldLength) {
            m_Field += c;
        }
    }
}

void PlotTextParser::EndField()
{
    ++m_Column;
    const std::string_view field = trim(m_Field);
    if (m_Column == 1) {
        // A text without two '/' (a heading, a units line) leaves the date
        // and time of the row before.
        if (countOf(field, '/') >= 2) {
            const std::size_t first = field.find('/');
            const std::size_t second = field.find('/', first + 1);
            const int month = leadingInt(field);
            const int day = leadingInt(field.substr(first + 1));
            const int year = leadingInt(field.substr(second + 1));
            m_DateValid = validDate(year, month, day);
            if (m_DateValid) {
                m_Date = static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month),
                                                           static_cast<unsigned>(day)) -
                                             daysFromCivil(1899, 12, 30));
                m_Time = m_Date;
            }
        }
    } else if (m_Column == 2) {
        if (countOf(field, ':') >= 2 && m_DateValid) {
            const std::size_t first = field.find(':');
            const std::size_t second = field.find(':', first + 1);
            const double seconds = leadingInt(field) * 3600.0 + leadingInt(field.substr(first + 1)) * 60.0 +
                                   leadingInt(field.substr(second + 1));  // a fraction is left out
            m_Time = m_Date + seconds / 86400.0;
        }
    } else if (m_Column >= 4) {
        // Column 3, the elapsed time, is not used.
        if (m_Line == kHeadingLine) {
            if (m_ValueIndex < kMaxChannels)
                m_Channels.push_back({LoggerText::FromLoggersOwnBytes(field), {}});
        } else if (m_Line == kUnitsLine) {
            if (m_ValueIndex < m_Channels.size())
                m_Channels[m_ValueIndex].units = LoggerText::FromLoggersOwnBytes(field);
        } else if (!field.empty() && m_ValueIndex < m_Values.size()) {
            double value = 0;
            const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
            if (ec == std::errc() && end == field.data() + field.size())
                m_Values[m_ValueIndex] = value;  // a text that is no number keeps the value before
        }
        if (m_ValueIndex < kMaxChannels)
            ++m_ValueIndex;
    }
    m_Field.clear();
}

void PlotTextParser::EndLine()
{
    if (m_Line >= kHeadingLine) {
        // A last field without its TAB still counts.
        if (!trim(m_Field).empty())
            EndField();
        m_Field.clear();
        if (m_Line == kHeadingLine) {
            m_Channels.resize(m_ValueIndex);
        } else if (m_Line == kUnitsLine) {
            m_Values.assign(m_Channels.size(), std::numeric_limits<double>::quiet_NaN());
            m_KeptValues = m_Values;
            m_Sink.OnChannels(m_Channels);
        } else if (m_Column > 0 && m_DateValid) {
            m_Sink.OnRow(m_Time, m_Values);
            m_KeptValues = m_Values;
        } else {
            m_Values = m_KeptValues;  // a row left out passes no value on
        }
    }
    m_Column = 0;
    m_ValueIndex = 0;
    ++m_Line;
}
