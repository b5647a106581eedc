#pragma once
// The scrolling chart's window as the library core sees it: a header of two
// lines over a body of rows, each row one line. The Qt side makes the text
// window (ScrollingChartWnd.h); a key that names no widget the calling
// thread may use (or a build without the Qt side) gets a window that keeps
// only its rectangle.

#include "ControlSurface.h"

#include <memory>
#include <string>
#include <vector>

namespace tsc {

class CChartWindow : public CControlSurface {
public:
    virtual void SetHeaderText(const std::string& text) = 0;
    // Tab stops at the running sums of the widths, in characters.
    virtual void SetColumnWidths(const std::vector<int>& widths) = 0;
    // The body, changed row by row: a row (given without its line end)
    // appended after the oldest rows, as many as dropFirst, are dropped.
    virtual void AppendRow(const std::string& row, int dropFirst) = 0;
    virtual void ClearRows() = 0;
    // The newest row comes into view; the horizontal position stays.
    virtual void ScrollToEnd() = 0;
};

class CDetachedChartWindow final : public CChartWindow {
public:
    explicit CDetachedChartWindow(const SurfaceRect& rect) : m_rect(rect) {}
    SurfaceRect Geometry() const override { return m_rect; }
    void SetGeometry(const SurfaceRect& rect) override { m_rect = rect; }
    void Repaint() override {}
    bool HasWindow() const override { return false; }
    void SetHeaderText(const std::string&) override {}
    void SetColumnWidths(const std::vector<int>&) override {}
    void AppendRow(const std::string&, int) override {}
    void ClearRows() override {}
    void ScrollToEnd() override {}

private:
    SurfaceRect m_rect;
};

CWindowFactory<CChartWindow, CDetachedChartWindow>& ChartWindows();

}  // namespace tsc
