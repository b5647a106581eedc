#pragma once
// The converted data of a logging session as the plotter shows it: the
// converter's TAB output read into channels and rows. The text is 15 lines
// of session header, line 15 the headings ("DATE", "TIME", "ELAPSED TIME",
// then one per channel), line 16 the units, then one row per scan: date
// "MM/DD/YYYY", time "hh:mm:ss[.fff]", elapsed time, then the channel
// values; every field ends with a TAB and every row with CR LF.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PlotChannel {
    std::string name;
    std::string units;
};

struct PlotRow {
    double time;                // the row's date and time as days since 30 December 1899
    std::vector<double> values; // one per channel
};

struct PlotData {
    std::vector<PlotChannel> channels;
    std::vector<PlotRow> rows;
};

// Reads the text block by block as it comes (a file, or the converter's
// output); the state carries over from one block to the next.
class PlotTextParser {
public:
    static constexpr int kHeaderLines = 15;
    static constexpr std::size_t kMaxFieldLength = 49;  // longer fields are cut
    static constexpr std::size_t kMaxChannels = 1025;

    void Feed(std::string_view text);
    // Ends a last row that has no line end.
    void Finish();

    const PlotData& Data() const { return m_Data; }
    PlotData TakeData() { return std::move(m_Data); }
    // Whole lines read so far.
    int Lines() const { return m_Line; }

private:
    void EndField();
    void EndLine();

    PlotData m_Data;
    int m_Line = 0;
    int m_Column = 0;
    std::size_t m_ValueIndex = 0;
    std::string m_Field;
    std::vector<double> m_Values;  // the current row; a blank field keeps the row before's value (NaN: none yet)
    std::vector<double> m_KeptValues;  // those of the last row kept
    double m_Date = 0;             // the current row's date, carried while a row gives none
    double m_Time = 0;             // its date and time
    bool m_DateValid = true;       // false after a date that does not exist; such rows are left out
};

// Reads a whole data file. False with a reason in error when the file
// cannot be read or holds no heading and units lines.
bool ReadPlotDataFile(const std::string& path, PlotData& data, std::string& error);
