/*
 * Draws and scrolls a list of text lines on a grid of equal character cells, and lets the user
 * select and copy from it. Lines are stored with their tabs; painting, hit testing, width
 * measuring and copying all go through expanded(), so selection columns count characters after the
 * tabs have become blanks. Each change to the lines or tab stops updates the widest line, then the
 * scroll ranges, then asks for a repaint. The vertical bar counts lines and the horizontal one
 * pixels. The selection lies between an anchor and a caret, which may be in either order.
 */
#include "ChartEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tsc {
namespace {

constexpr int kMargin = 2;

QFont chartFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setFixedPitch(true);
    // The hint and the fixed pitch steer Qt to another typewriter face where Courier New is
    // absent; the cell arithmetic needs characters of equal width.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

}  // namespace

CChartEdit::CChartEdit(QWidget* parent, bool header) : QAbstractScrollArea(parent), m_bHeader(header)
{
    setFont(chartFont());
    const QFontMetrics metrics(font());
    // Both sizes are divisors later on, so they are kept at 1 or more. They must be set before
    // updateScrollBars() uses them.
    m_nCharWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_nLineHeight = std::max(1, metrics.height());
    m_nAscent = metrics.ascent();
    const Qt::ScrollBarPolicy policy = header ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    setFocusPolicy(header ? Qt::NoFocus : Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    updateScrollBars();
}

// Only CR LF pairs are folded; a lone CR stays in its line. Text that ends in a line break gives a
// last empty line, and empty text gives one empty line, whereas Clear() leaves none.
void CChartEdit::SetText(const QString& text)
{
    m_lines.clear();
    m_nWidest = 0;
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        m_lines.push_back(line);
        m_nWidest = std::max(m_nWidest, static_cast<int>(expanded(line).size()));
    }
    m_anchor = m_caret = {};
    updateScrollBars();
    viewport()->update();
}

// The old lines go first, so dropFirst never reaches the new line. The widest count only grows
// here, which spares measuring the remaining lines again. The view does not follow the new line;
// that takes ScrollToEnd().
void CChartEdit::AppendLine(const QString& line, int dropFirst)
{
    dropFirstLines(dropFirst);
    m_lines.push_back(line);
    m_nWidest = std::max(m_nWidest, static_cast<int>(expanded(line).size()));
    updateScrollBars();
    viewport()->update();
}

void CChartEdit::dropFirstLines(int count)
{
    // A count above the number of lines drops them all; zero or a negative one drops nothing.
    count = std::min(count, LineCount());
    if (count <= 0)
        return;
    m_lines.erase(m_lines.begin(), m_lines.begin() + count);
    // The selection stays on its text as long as any of it is left.
    m_anchor.line -= count;
    m_caret.line -= count;
    // An end whose line went starts at the first line left.
    for (Place* p : {&m_anchor, &m_caret})
        if (p->line < 0)
            *p = {};
}

void CChartEdit::Clear()
{
    m_lines.clear();
    m_nWidest = 0;
    m_anchor = m_caret = {};
    updateScrollBars();
    viewport()->update();
}

// Gives the stored lines with their tabs, unlike SelectedText(), which gives blanks.
QString CChartEdit::Text() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The stops must be in ascending order, because expanded() searches them by halves. New stops
// change the lines' widths, so the widest is measured afresh. The selection keeps its columns;
// painting and copying limit them to the line's new length.
void CChartEdit::SetTabStops(std::vector<int> stops)
{
    m_tabStops = std::move(stops);
    m_nWidest = 0;
    for (const QString& line : m_lines)
        m_nWidest = std::max(m_nWidest, static_cast<int>(expanded(line).size()));
    updateScrollBars();
    viewport()->update();
}

QString CChartEdit::expanded(const QString& line) const
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    for (const QChar c : line) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        // Takes the first stop strictly beyond the text so far. With stops at 8 and 16, a tab
        // after 2 characters adds 6 blanks, and one at exactly 8 goes on to 16. Past the last stop
        // a tab is a single blank.
        const auto next = std::upper_bound(m_tabStops.begin(), m_tabStops.end(), static_cast<int>(out.size()));
        const int to = next != m_tabStops.end() ? *next : static_cast<int>(out.size()) + 1;
        out += QString(to - static_cast<int>(out.size()), QLatin1Char(' '));
    }
    return out;
}

// Counts whole lines only, and at least one, so that the page step is never zero.
int CChartEdit::VisibleLines() const
{
    return std::max(1, viewport()->height() / m_nLineHeight);
}

void CChartEdit::updateScrollBars()
{
    QScrollBar* vertical = verticalScrollBar();
    // The value is the index of the top line: 100 lines with 20 in view scroll from 0 to 80. When
    // everything fits, the range is empty.
    vertical->setRange(0, std::max(0, LineCount() - VisibleLines()));
    vertical->setPageStep(VisibleLines());
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int content = m_nWidest * m_nCharWidth + 2 * kMargin;
    horizontal->setRange(0, std::max(0, content - viewport()->width()));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(m_nCharWidth);
}

void CChartEdit::ScrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The ranges depend on the viewport's size, so they are worked out again on each resize.
void CChartEdit::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CChartEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.base());
    painter.setFont(font());
    const int first = verticalScrollBar()->value();
    // One line more than fits whole, for the part of a line showing at the bottom edge.
    const int last = std::min(LineCount(), first + VisibleLines() + 1);
    const int x0 = kMargin - horizontalScrollBar()->value();
    // Places compare by line, then by column, so a selection dragged backwards is put in order
    // here.
    const Place from = std::min(m_anchor, m_caret);
    const Place to = std::max(m_anchor, m_caret);
    for (int i = first; i < last; ++i) {
        const QString text = expanded(m_lines[static_cast<std::size_t>(i)]);
        const int top = (i - first) * m_nLineHeight;
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(x0, top + m_nAscent, text);
        if (from == to || i < from.line || i > to.line)
            continue;
        // The selected part over it, in the selection's colours.
        const int start = i == from.line ? std::min(from.column, static_cast<int>(text.size())) : 0;
        const int end = i == to.line ? std::min(to.column, static_cast<int>(text.size())) : static_cast<int>(text.size());
        // An empty line inside the selection gets no band.
        if (end <= start)
            continue;
        // The band is placed by multiplying columns by the character width, so it covers the text
        // beneath only while each character fills one cell.
        const QRect band(x0 + start * m_nCharWidth, top, (end - start) * m_nCharWidth, m_nLineHeight);
        painter.fillRect(band, pal.highlight());
        painter.setPen(pal.color(QPalette::HighlightedText));
        painter.drawText(band.left(), top + m_nAscent, text.mid(start, end - start));
    }
}

CChartEdit::Place CChartEdit::placeAt(const QPoint& point) const
{
    Place p;
    // A point above or below the text takes the first or last line. The inner std::max keeps the
    // bound at 0 when there are no lines.
    p.line = std::clamp(verticalScrollBar()->value() + point.y() / m_nLineHeight, 0, std::max(0, LineCount() - 1));
    const int x = point.x() + horizontalScrollBar()->value() - kMargin;
    const QString line = LineCount() ? expanded(m_lines[static_cast<std::size_t>(p.line)]) : QString();
    const int length = static_cast<int>(line.size());
    // Adding half a cell picks the nearer gap between characters: with a width of 7, x 10 gives
    // column 1 and x 11 gives column 2.
    p.column = std::clamp((x + m_nCharWidth / 2) / m_nCharWidth, 0, length);
    // A selection ends between characters, never between the halves of a pair.
    if (p.column > 0 && p.column < length && line[p.column].isLowSurrogate() && line[p.column - 1].isHighSurrogate())
        --p.column;
    return p;
}

// Presses are the edit's own, as an edit control's are: none reaches the
// chart window behind it.
void CChartEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press puts both ends in one place, which drops the old selection; dragging then moves
        // the caret alone.
        m_anchor = m_caret = placeAt(event->position().toPoint());
        viewport()->update();
    }
    event->accept();
}

void CChartEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        m_caret = placeAt(event->position().toPoint());
        viewport()->update();
    }
    event->accept();
}

// The first and last lines are cut at the selection's columns and those between are taken whole.
// CR LF stands between lines, with none after the last.
QString CChartEdit::SelectedText() const
{
    const Place from = std::min(m_anchor, m_caret);
    const Place to = std::max(m_anchor, m_caret);
    if (from == to || LineCount() == 0)
        return {};
    QString text;
    for (int i = from.line; i <= to.line && i < LineCount(); ++i) {
        const QString line = expanded(m_lines[static_cast<std::size_t>(i)]);
        const int start = i == from.line ? std::min(from.column, static_cast<int>(line.size())) : 0;
        const int end = i == to.line ? std::min(to.column, static_cast<int>(line.size())) : static_cast<int>(line.size());
        text += line.mid(start, end - start);
        if (i < to.line)
            text += QStringLiteral("\r\n");
    }
    return text;
}

void CChartEdit::SelectAll()
{
    m_anchor = {};
    // The end column is the length with tabs expanded, as for the places set by the mouse.
    m_caret = LineCount() ? Place{LineCount() - 1, static_cast<int>(expanded(m_lines.back()).size())} : Place{};
    viewport()->update();
}

void CChartEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(SelectedText());
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->setValue(0);
        return;
    }
    if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        ScrollToEnd();
        return;
    }
    // The remaining keys go to the base class, which scrolls with the arrow and page keys.
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace tsc
