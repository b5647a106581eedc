#pragma once
// The converted data of a logging session as the plotter takes it: the
// converter's TAB output read into channels and rows. The text is 15 lines
// of session header, line 15 the headings ("DATE", "TIME", "ELAPSED TIME",
// then one per channel), line 16 the units, then one row per scan: date
// "MM/DD/YYYY", time "hh:mm:ss[.fff]", elapsed time, then the channel
// values; every field ends with a TAB and every row with CR LF. The text is
// the converter's, the logger's Windows-1252: names and units stay the
// logger's text until they are shown.

#include "LoggerText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct PlotChannel {
    LoggerText name;
    LoggerText units;
};

// Where the parser hands what it has read.
class PlotTextSink {
public:
    // The channels, once the units line is complete.
    virtual void OnChannels(const std::vector<PlotChannel>& channels) = 0;
    // A finished row: its date and time as days since 30 December 1899, and
    // one value per channel (NaN: the channel has had no value yet).
    virtual void OnRow(double time, const std::vector<double>& values) = 0;

protected:
    ~PlotTextSink() = default;
};

// Reads the text block by block as it comes; the state carries over from
// one block to the next, the row's date and time included.
class PlotTextParser {
public:
    static constexpr int kHeaderLines = 15;
    static constexpr std::size_t kMaxFieldLength = 49;  // longer fields are cut
    static constexpr std::size_t kMaxChannels = 1025;

    explicit PlotTextParser(PlotTextSink& sink) : m_Sink(sink) {}

    void Feed(std::string_view text);
    // Whole lines read so far.
    int Lines() const { return m_Line; }

private:
    void EndField();
    void EndLine();

    PlotTextSink& m_Sink;
    std::vector<PlotChannel> m_Channels;
    int m_Line = 0;
    int m_Column = 0;
    std::size_t m_ValueIndex = 0;
    std::string m_Field;
    std::vector<double> m_Values;      // the current row; a blank field keeps the row before's value (NaN: none yet)
    std::vector<double> m_KeptValues;  // those of the last row handed on
    double m_Date = 0;                 // the current row's date, carried while a row gives none
    double m_Time = 0;                 // its date and time
    bool m_DateValid = true;           // false after a date that does not exist; such rows are left out
};
