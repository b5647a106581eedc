#pragma once
// A converter's TAB text with rows that try the plot reader's rules, what
// the reader must make of it, and a sink that keeps what it hands on.

#include "PlotDataFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace plotsamples {

constexpr double k2024_01_02 = 45293;  // days from 30 December 1899

struct PlotRow {
    double time;
    std::vector<double> values;
};

struct PlotData {
    std::vector<PlotChannel> channels;
    std::vector<PlotRow> rows;
    int channelCalls = 0;
};

class PlotCollector final : public PlotTextSink {
public:
    void OnChannels(const std::vector<PlotChannel>& channels) override
    {
        data.channels = channels;
        ++data.channelCalls;
    }
    void OnRow(double time, const std::vector<double>& values) override { data.rows.push_back({time, values}); }

    PlotData data;
};

// The converter's output: 15 header lines, headings, units, rows; every
// field followed by a TAB, every line ended by CR LF.
inline std::string ConverterText(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (int i = 0; i < 15; ++i)
        text += i == 0 ? "Session: TEST\tcontains\ttabs\r\n" : (i == 3 ? "Logger: X1\r\n" : "\r\n");
    text += "DATE\tTIME\tELAPSED TIME\tTemp\tFlow\tLevel\t\r\n";
    text += "\t\t\tdegC\tl/s\tm\t\r\n";
    for (const auto& row : rows) {
        for (const std::string& field : row)
            text += field + "\t";
        text += "\r\n";
    }
    return text;
}

inline const std::vector<std::vector<std::string>> kRows = {
    {"01/02/2024", "10:20:30", "0", "21.5", "", "1e3"},         // Flow has no value yet
    {"01/02/2024", "10:20:31.250", "1", "21.75", "3", ""},      // Level keeps 1000
    {"", "", "2", "22", "4", "999.5"},                          // no date: the row before's time
    {"02/30/2024", "10:20:33", "3", "23", "5", "998"},          // a date that does not exist: left out, values too
    {"01/02/2024", "10:20:34", "4", "not a number", "6", "997"},
};

inline void ExpectRows(const PlotData& d)
{
    ASSERT_EQ(d.channels.size(), 3u);
    EXPECT_EQ(d.channels[0].name.Bytes(), "Temp");
    EXPECT_EQ(d.channels[0].units.Bytes(), "degC");
    EXPECT_EQ(d.channels[1].name.Bytes(), "Flow");
    EXPECT_EQ(d.channels[1].units.Bytes(), "l/s");
    EXPECT_EQ(d.channels[2].name.Bytes(), "Level");
    EXPECT_EQ(d.channels[2].units.Bytes(), "m");

    ASSERT_EQ(d.rows.size(), 4u);
    const double t0 = k2024_01_02 + (10 * 3600 + 20 * 60 + 30) / 86400.0;
    const double t1 = k2024_01_02 + (10 * 3600 + 20 * 60 + 31) / 86400.0;  // the fraction is left out
    const double t4 = k2024_01_02 + (10 * 3600 + 20 * 60 + 34) / 86400.0;
    EXPECT_DOUBLE_EQ(d.rows[0].time, t0);
    EXPECT_DOUBLE_EQ(d.rows[1].time, t1);
    EXPECT_DOUBLE_EQ(d.rows[2].time, t1);
    EXPECT_DOUBLE_EQ(d.rows[3].time, t4);

    EXPECT_EQ(d.rows[0].values[0], 21.5);
    EXPECT_TRUE(std::isnan(d.rows[0].values[1]));
    EXPECT_EQ(d.rows[0].values[2], 1000);
    EXPECT_EQ(d.rows[1].values, (std::vector<double>{21.75, 3, 1000}));
    EXPECT_EQ(d.rows[2].values, (std::vector<double>{22, 4, 999.5}));
    EXPECT_EQ(d.rows[3].values, (std::vector<double>{22, 6, 997}));  // "not a number" keeps 22 of the last row kept
}

}  // namespace plotsamples
