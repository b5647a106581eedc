#pragma once
// Draws the channels of a data file as lines over time, with a legend of
// channel names and units and the times of the first and last rows. It
// only draws: the data come read (PlotDataFile.h).

#include "PlotDataFile.h"

#include <QWidget>

class DataPlotWidget : public QWidget {
public:
    explicit DataPlotWidget(QWidget* parent = nullptr);

    void SetData(PlotData data);
    const PlotData& Data() const { return m_Data; }

    // The range of the values drawn (min == max when there is none).
    double MinValue() const { return m_MinValue; }
    double MaxValue() const { return m_MaxValue; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlotData m_Data;
    double m_MinValue = 0;
    double m_MaxValue = 0;
};

// "MM/dd/yyyy hh:mm:ss" of days since 30 December 1899.
QString FormatPlotTime(double days);
