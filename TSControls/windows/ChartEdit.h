#pragma once
// A read-only view of lines of fixed-pitch text, the scrolling chart's
// header and body. It keeps its lines as a list, so that a line appended at
// the bottom or dropped at the top touches that line alone, whatever the
// number held; only the lines in view are drawn. Text can be selected with
// the mouse (and all of it with Ctrl+A) and copied with Ctrl+C.

#include <QAbstractScrollArea>
#include <QString>

#include <deque>
#include <vector>

namespace tsc {

class CChartEdit : public QAbstractScrollArea {
public:
    // header: no scroll bars and no focus, as the header edit was made.
    CChartEdit(QWidget* parent, bool header);

    bool IsHeader() const { return m_bHeader; }

    // The lines of text ("\r\n" or "\n" between them).
    void SetText(const QString& text);
    // After dropping the first lines, as many as dropFirst.
    void AppendLine(const QString& line, int dropFirst = 0);
    void Clear();
    // The lines, each ended by CR LF.
    QString Text() const;
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    QString Line(int index) const { return m_lines[static_cast<std::size_t>(index)]; }
    // Tab stops at these character positions.
    void SetTabStops(std::vector<int> stops);
    // The last line comes into view; the horizontal place stays.
    void ScrollToEnd();
    QString SelectedText() const;
    void SelectAll();
    // Lines and characters that fit the view.
    int VisibleLines() const;
    int CharacterWidth() const { return m_nCharWidth; }
    int LineHeight() const { return m_nLineHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Place {
        int line = 0;
        int column = 0;
        bool operator==(const Place&) const = default;
        auto operator<=>(const Place&) const = default;
    };
    void updateScrollBars();
    // A line with its tabs turned into blanks up to the next stop.
    QString expanded(const QString& line) const;
    Place placeAt(const QPoint& point) const;
    void dropFirstLines(int count);

    bool m_bHeader;
    std::deque<QString> m_lines;
    int m_nWidest = 0;  // characters of the longest line since the last clear
    std::vector<int> m_tabStops;
    int m_nCharWidth = 1;
    int m_nLineHeight = 1;
    int m_nAscent = 0;
    Place m_anchor;
    Place m_caret;
};

}  // namespace tsc
