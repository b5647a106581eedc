#pragma once
// "Data File Plotter": a resizable window that shows a converted data file
// (PlotDataFile.h) as a plot filling the client area less a 1-pixel border.
// Made modeless by the data processing dialog; closing it hides it, and it
// goes when its owner deletes it. A file that cannot be read is reported
// and the window stays empty.

#include <QDialog>

#include <string>

class DataPlotWidget;

class CDataFilePlotterDialog final : public QDialog {
public:
    enum { IDD = 395 };

    CDataFilePlotterDialog(std::string path, QWidget* parent = nullptr);

    // The plot, or none when the file could not be read.
    DataPlotWidget* GetPlot() const { return m_Plot; }
    // Whether the plot follows the window's size.
    bool IsPlaced() const { return m_Placed; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void PlacePlot();

    std::string m_Path;
    DataPlotWidget* m_Plot = nullptr;
    bool m_Placed = false;
};
