/*
 * Draws the scrolling chart with two read-only text editors, a header strip above a body of rows,
 * which scroll sideways together. Calls from outside enter through CChartWidgetWindow, which runs
 * each change at once on the widget's thread or queues it there from another one. The rows live in
 * the body's document, one text block per row, so appending, dropping and counting rows are block
 * operations. The widget has a Qt parent as well as this wrapper, so either may destroy it first;
 * the wrapper's guarded pointer tells which.
 */
#include "ScrollingChartWnd.h"

#include "PropertyDialog.h"

#include "plat/ui/ControlId.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>

namespace tsc {
namespace {

QFont chartFont()
{
    // Columns line up by character count, so the font must be fixed pitch; the style hint steers
    // Qt to another typewriter face where this one is not installed.
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QPlainTextEdit* makeEdit(QWidget* parent, int id, bool scrollBars)
{
    auto* edit = new QPlainTextEdit(parent);
    plat::ui::setControlId(edit, id);
    edit->setReadOnly(true);
    // Without wrapping a row stays one visual line, however wide the columns are.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(chartFont());
    // Rows are appended and dropped for as long as the chart runs; an undo stack would keep a
    // record of every such edit.
    edit->document()->setUndoRedoEnabled(false);
    const Qt::ScrollBarPolicy policy = scrollBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    edit->setHorizontalScrollBarPolicy(policy);
    edit->setVerticalScrollBarPolicy(policy);
    return edit;
}

}  // namespace

CScrollingChartWnd::CScrollingChartWnd(QWidget* parent)
    : QWidget(parent), m_pHeader(makeEdit(this, IDC_HEADER, false)), m_pBody(makeEdit(this, IDC_BODY, true))
{
    m_pHeader->setFocusPolicy(Qt::NoFocus);
    m_pHeader->setPlainText(QStringLiteral("Header"));
    m_pBody->setFocusPolicy(Qt::StrongFocus);
    connect(m_pBody->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int position) { scrolled(m_pBody, position); });
    connect(m_pHeader->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int position) { scrolled(m_pHeader, position); });
}

void CScrollingChartWnd::scrolled(QPlainTextEdit* from, int position)
{
    // Moving the other editor's bar emits valueChanged again. Without this guard, an editor with a
    // shorter range would send its clamped position back and pull the first one with it.
    if (m_bFollowing)
        return;
    m_nScrollPosition = position;
    QPlainTextEdit* other = from == m_pBody ? m_pHeader : m_pBody;
    m_bFollowing = true;
    other->horizontalScrollBar()->setValue(position);
    m_bFollowing = false;
}

void CScrollingChartWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The body always shows a vertical scroll bar and the header none. Taking the bar's width off
    // the header gives both about the same visible width, so that one scroll position shows the
    // same columns in both.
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
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_pHeader->setPlainText(lines);
    // The header follows the body's place, not the start of its new text.
    m_bFollowing = true;
    m_pHeader->horizontalScrollBar()->setValue(m_pBody->horizontalScrollBar()->value());
    m_bFollowing = false;
}

void CScrollingChartWnd::SetColumnWidths(const std::vector<int>& widths)
{
    // Tab stops lie at the running sum of the widths, in characters: widths 20, 14 and 14 give
    // stops at 20, 34 and 48 times the advance of one digit. Header and body get the same stops,
    // or their columns would drift apart.
    const qreal character = QFontMetricsF(chartFont()).horizontalAdvance(QLatin1Char('0'));
    QList<QTextOption::Tab> tabs;
    qreal sum = 0;
    for (int w : widths) {
        sum += w;
        tabs.append(QTextOption::Tab(sum * character, QTextOption::LeftTab));
    }
    for (QPlainTextEdit* edit : {m_pHeader, m_pBody}) {
        QTextOption option = edit->document()->defaultTextOption();
        option.setTabs(tabs);
        edit->document()->setDefaultTextOption(option);
    }
}

void CScrollingChartWnd::AppendRow(const QString& row)
{
    QTextDocument* doc = m_pBody->document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, which takes the first row; a new block here would
    // leave a blank line on top.
    if (!doc->isEmpty())
        cursor.insertBlock();
    cursor.insertText(row);
}

void CScrollingChartWnd::DropFirstRows(int count)
{
    if (count <= 0)
        return;
    QTextDocument* doc = m_pBody->document();
    // NextBlock cannot move beyond the last block, so dropping all rows or more is done by
    // clearing.
    if (count >= doc->blockCount()) {
        ClearRows();
        return;
    }
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::Start);
    // The selection ends at the start of the first row kept. With rows a, b, c and a count of 2 it
    // covers a, b and both their line breaks, which makes c the first block.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
    cursor.removeSelectedText();
}

void CScrollingChartWnd::ClearRows()
{
    m_pBody->clear();
}

void CScrollingChartWnd::ScrollToEnd()
{
    // The caret at the row's end must not take the columns the user chose
    // out of view.
    const int keep = m_nScrollPosition;
    m_pBody->moveCursor(QTextCursor::End);
    m_pBody->horizontalScrollBar()->setValue(keep);
}

QString CScrollingChartWnd::GetText() const
{
    QString text;
    const QTextDocument* doc = m_pBody->document();
    // An empty document still holds one block, which would come out as a lone CR LF. Rows a and b
    // give "a", CR LF, "b", CR LF.
    if (doc->isEmpty())
        return text;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        text += b.text() + QStringLiteral("\r\n");
    return text;
}

int CScrollingChartWnd::GetLineCount() const
{
    const QTextDocument* doc = m_pBody->document();
    return doc->isEmpty() ? 0 : doc->blockCount();
}

CChartWidgetWindow::CChartWidgetWindow(CScrollingChartWnd* window) : m_window(window)
{
    m_last = Geometry();
}

CChartWidgetWindow::~CChartWidgetWindow()
{
    // The pointer is null when the Qt parent has already deleted the widget. A widget may only be
    // deleted on its own thread, so from another one the deletion is left to that thread's event
    // loop.
    if (m_window && QCoreApplication::instance()) {
        if (QThread::currentThread() == m_window->thread())
            delete m_window.data();
        else
            m_window->deleteLater();
    }
}

template <class F>
void CChartWidgetWindow::onWindow(F&& f)
{
    if (!m_window)
        return;
    // On the widget's own thread the change has taken effect on return; from any other it has only
    // been queued, and queued changes from one thread run in the order they were made.
    if (QThread::currentThread() == m_window->thread()) {
        f(*m_window);
        return;
    }
    // The queued call outlives this one, so it owns its function object and a guarded pointer of
    // its own, tested again when it runs. The callers capture their text, widths and counts by
    // value for the same reason.
    QPointer<CScrollingChartWnd> window = m_window;
    QMetaObject::invokeMethod(
        window.data(),
        [window, f = std::forward<F>(f)]() mutable {
            if (window)
                f(*window);
        },
        Qt::QueuedConnection);
}

SurfaceRect CChartWidgetWindow::Geometry() const
{
    if (!m_window)
        return m_last;
    const QRect g = m_window->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void CChartWidgetWindow::SetGeometry(const SurfaceRect& rect)
{
    // Kept so that Geometry still has an answer once the widget is gone.
    m_last = rect;
    onWindow([rect](CScrollingChartWnd& w) { w.setGeometry(rect.left, rect.top, rect.width, rect.height); });
}

void CChartWidgetWindow::Repaint()
{
    onWindow([](CScrollingChartWnd& w) { w.update(); });
}

void CChartWidgetWindow::SetHeaderText(const std::string& text)
{
    onWindow([t = QString::fromStdString(text)](CScrollingChartWnd& w) { w.SetHeaderText(t); });
}

void CChartWidgetWindow::SetColumnWidths(const std::vector<int>& widths)
{
    onWindow([widths](CScrollingChartWnd& w) { w.SetColumnWidths(widths); });
}

void CChartWidgetWindow::AppendRow(const std::string& row)
{
    onWindow([r = QString::fromStdString(row)](CScrollingChartWnd& w) { w.AppendRow(r); });
}

void CChartWidgetWindow::DropFirstRows(int count)
{
    onWindow([count](CScrollingChartWnd& w) { w.DropFirstRows(count); });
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
    // A key that leads to no widget gives no window, and the caller gets null.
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
    SetChartWindowFactory(MakeChartWindow);
}

}  // namespace tsc
