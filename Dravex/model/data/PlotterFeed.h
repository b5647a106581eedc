#pragma once
// Plot text handed to a plotter control of the display-control library:
// every channel as a plotter channel and a floating-point probe point of
// the channel's index, every row as one point per channel at the row's
// date and time. The library's answers are not examined: a channel or a
// point it refuses is left out of the plot.

#include "PlotDataFile.h"

#include <cstdint>

class CControlLibrary;

class PlotterFeed final : public PlotTextSink {
public:
    static constexpr unsigned char kFloatingPoint = 2;

    // window: the library's key of the plot window; control: the plotter's number in it.
    PlotterFeed(CControlLibrary& library, std::intptr_t window, int control)
        : m_Library(library), m_Window(window), m_Control(control)
    {
    }

    void OnChannels(const std::vector<PlotChannel>& channels) override;
    void OnRow(double time, const std::vector<double>& values) override;

private:
    CControlLibrary& m_Library;
    std::intptr_t m_Window;
    int m_Control;
};
