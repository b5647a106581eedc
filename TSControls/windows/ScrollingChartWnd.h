#pragma once
// The scrolling chart's text window: a header of two read-only lines (602)
// over a read-only body (603) with both scroll bars, both in a bold
// fixed-pitch font. Scrolling either sideways scrolls the other to the same
// place. The body changes row by row: a row appended at the bottom, the
// oldest dropped at the top. A left press in the corner beside the header
// tells the parent through notify() with the window's id and
// kClickNotification.

#include "ChartEdit.h"
#include "ChartWindow.h"
#include "InstrumentWidget.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace tsc {

class CScrollingChartWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDC_HEADER = 602;
    static constexpr int IDC_BODY = 603;
    static constexpr int kHeaderHeight = 54;
    static constexpr int kClickNotification = 0x8200;

    explicit CScrollingChartWnd(QWidget* parent);

    void SetHeaderText(const QString& text);
    void SetColumnWidths(const std::vector<int>& widths);
    void AppendRow(const QString& row, int dropFirst);
    void ClearRows();
    void ScrollToEnd();

    // The body's rows, each ended by CR LF, and their count.
    QString GetText() const;
    int GetLineCount() const;
    CChartEdit* Header() const { return m_pHeader; }
    CChartEdit* Body() const { return m_pBody; }

signals:
    void notify(int controlId, int code);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The other edit follows the one the user scrolled.
    void scrolled(CChartEdit* from, int position);

    CChartEdit* m_pHeader;
    CChartEdit* m_pBody;
    bool m_bFollowing = false;
};

// The chart's window for the library core; its calls from another thread
// reach the window on its own thread, in order. The window is placed,
// repainted and owned as a control's widget is.
class CChartWidgetWindow final : public CChartWindow {
public:
    explicit CChartWidgetWindow(CScrollingChartWnd* window);

    SurfaceRect Geometry() const override { return m_surface.Geometry(); }
    void SetGeometry(const SurfaceRect& rect) override { m_surface.SetGeometry(rect); }
    void Repaint() override { m_surface.Repaint(); }
    bool HasWindow() const override { return m_surface.HasWindow(); }
    void SetHeaderText(const std::string& text) override;
    void SetColumnWidths(const std::vector<int>& widths) override;
    void AppendRow(const std::string& row, int dropFirst) override;
    void ClearRows() override;
    void ScrollToEnd() override;

    CScrollingChartWnd* Window() const { return m_window.data(); }

private:
    template <class F>
    void onWindow(F&& f);

    QPointer<CScrollingChartWnd> m_window;
    CWidgetSurface m_surface;  // owns the window
};

// Installs the text windows of the scrolling charts.
void InstallScrollingChartWindows();
std::unique_ptr<CChartWindow> MakeChartWindow(const SurfaceRequest& request);

}  // namespace tsc
