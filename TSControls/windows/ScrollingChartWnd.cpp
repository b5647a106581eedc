/*
 * Shows a chart's text as a header above a body and keeps the two at one sideways position. The
 * widget passes text, tab stops and rows on to its two edits. A wrapper carries the library core's
 * calls to the widget, at once on the widget's own thread and as queued events from another. A
 * factory makes both from a surface request.
 */
#include "ScrollingChartWnd.h"

#include "WidgetKey.h"

#include "plat/ui/ControlId.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QThread>

namespace tsc {

CScrollingChartWnd::CScrollingChartWnd(QWidget* parent)
    : QWidget(parent), m_pHeader(new CChartEdit(this, true)), m_pBody(new CChartEdit(this, false))
{
    plat::ui::setControlId(m_pHeader, IDC_HEADER);
    plat::ui::setControlId(m_pBody, IDC_BODY);
    m_pHeader->SetText(QStringLiteral("Header"));
    connect(m_pBody->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int position) { scrolled(m_pBody, position); });
    connect(m_pHeader->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int position) { scrolled(m_pHeader, position); });
}

void CScrollingChartWnd::scrolled(CChartEdit* from, int position)
{
    // setValue() raises valueChanged() from the other bar, which calls back here. Suppose the body
    // moves to 300 and the header can reach only 250: without this flag the header's 250 would
    // come back and pull the body to 250.
    if (m_bFollowing)
        return;
    CChartEdit* other = from == m_pBody ? m_pHeader : m_pBody;
    m_bFollowing = true;
    other->horizontalScrollBar()->setValue(position);
    m_bFollowing = false;
}

void CScrollingChartWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The header stops short of the right edge by a scroll bar's width, level with the body's text
    // area: at a width of 400 and a bar of 16 it is 384 wide. The strip left over is bare, so
    // presses there reach this widget.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_pHeader->setGeometry(0, 0, std::max(0, width() - bar), kHeaderHeight);
    m_pBody->setGeometry(0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight));
}

void CScrollingChartWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit notify(plat::ui::controlId(this), kClickNotification);
    QWidget::mousePressEvent(event);
}

void CScrollingChartWnd::SetHeaderText(const QString& text)
{
    m_pHeader->SetText(text);
    // The header follows the body's place, not the start of its new text.
    m_bFollowing = true;
    // Set under the flag, since a header with a shorter range stops at its own end and would
    // otherwise move the body there.
    m_pHeader->horizontalScrollBar()->setValue(m_pBody->horizontalScrollBar()->value());
    m_bFollowing = false;
}

void CScrollingChartWnd::SetColumnWidths(const std::vector<int>& widths)
{
    std::vector<int> stops;
    int sum = 0;
    // Widths become positions from the left: 50, 70 and 30 give stops at 50, 120 and 150.
    for (int w : widths)
        stops.push_back(sum += w);
    m_pHeader->SetTabStops(stops);
    m_pBody->SetTabStops(stops);
}

void CScrollingChartWnd::AppendRow(const QString& row, int dropFirst)
{
    m_pBody->AppendLine(row, dropFirst);
}

void CScrollingChartWnd::ClearRows()
{
    m_pBody->Clear();
}

void CScrollingChartWnd::ScrollToEnd()
{
    m_pBody->ScrollToEnd();
}

QString CScrollingChartWnd::GetText() const
{
    return m_pBody->Text();
}

int CScrollingChartWnd::GetLineCount() const
{
    return m_pBody->LineCount();
}

CChartWidgetWindow::CChartWidgetWindow(CScrollingChartWnd* window) : m_window(window), m_surface(window) {}

template <class F>
void CChartWidgetWindow::onWindow(F&& f)
{
    if (!m_window)
        return;
    if (QThread::currentThread() == m_window->thread()) {
        f(*m_window);
        return;
    }
    // The closure carries its own guard and arguments, so it needs neither this wrapper nor the
    // caller's strings when it runs.
    QPointer<CScrollingChartWnd> window = m_window;
    QMetaObject::invokeMethod(
        window.data(),
        [window, f = std::forward<F>(f)]() mutable {
            if (window)
                f(*window);
        },
        Qt::QueuedConnection);
}

void CChartWidgetWindow::SetHeaderText(const std::string& text)
{
    onWindow([t = QString::fromStdString(text)](CScrollingChartWnd& w) { w.SetHeaderText(t); });
}

void CChartWidgetWindow::SetColumnWidths(const std::vector<int>& widths)
{
    onWindow([widths](CScrollingChartWnd& w) { w.SetColumnWidths(widths); });
}

void CChartWidgetWindow::AppendRow(const std::string& row, int dropFirst)
{
    onWindow([r = QString::fromStdString(row), dropFirst](CScrollingChartWnd& w) { w.AppendRow(r, dropFirst); });
}

void CChartWidgetWindow::ClearRows()
{
    onWindow([](CScrollingChartWnd& w) { w.ClearRows(); });
}

void CChartWidgetWindow::ScrollToEnd()
{
    onWindow([](CScrollingChartWnd& w) { w.ScrollToEnd(); });
}

std::unique_ptr<CChartWindow> MakeChartWindow(const SurfaceRequest& request)
{
    QWidget* parent = WidgetOfKey(request.parent);
    if (!parent)
        return nullptr;
    auto* window = new CScrollingChartWnd(parent);
    plat::ui::setControlId(window, request.childId);
    window->setGeometry(request.rect.left, request.rect.top, request.rect.width, request.rect.height);
    window->show();
    return std::make_unique<CChartWidgetWindow>(window);
}

void InstallScrollingChartWindows()
{
    ChartWindows().Install(MakeChartWindow);
}

}  // namespace tsc
