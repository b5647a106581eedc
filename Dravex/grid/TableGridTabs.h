#pragma once
// The strip of sheet tabs beside the horizontal bar: trapezoid tabs with a
// label and an id each, scrolled by a bar of its own that works only as a
// pair of arrows, its right edge dragged to widen or narrow the strip. A
// pick reports the tab's id to the grid's OnTabSelected; what a tab stands
// for is the grid's to decide.

#include "TableGridParts.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class CTableGridTabs;

// The strip's own bar (control id 100): its thumb rests in the middle, so
// both arrows always click; each click scrolls the tabs 5 pixels.
class CTableGridTabsBar : public CTableGridScrollBar {
public:
    CTableGridTabsBar(CTableGridTabs* tabs);
    void Update() override;

protected:
    void OnScroll(int code, int position) override;
    int Section() const override { return 7; }

private:
    CTableGridTabs* m_Tabs;
};

class CTableGridTabs : public QWidget, public CTableGridPart {
public:
    static constexpr int kMaxTabs = 64;

    explicit CTableGridTabs(QWidget* parent);
    void SetGrid(CTableGrid* grid, CTableGridSheetInfo* sheet) override;

    // 0 done, 1 refused.
    int AddTab(const QString& label, int id);
    int InsertTab(int position, const QString& label, int id);
    int DeleteTab(int id);
    int SetTabLabel(int id, const QString& label);
    int GetTabLabel(int id, QString& label) const;
    QString GetTabLabelAt(int index) const;
    // -1 for an index out of range (an unknown id).
    int GetTabId(int index) const;
    int GetTabIndex(int id) const;
    int GetTabCount() const { return m_TabCount; }
    int GetCurrentTabIndex() const { return m_CurrentTab; }
    // Makes the tab current and scrolls it into view; raises no hook.
    int SetCurrentTab(int id);
    int SetTabBackColor(int id, std::uint32_t color);
    int SetTabTextColor(int id, std::uint32_t color);
    int SetCurrentTabBackColor(int id, std::uint32_t color);
    int SetCurrentTabTextColor(int id, std::uint32_t color);
    int SetFont(const QFont* font);
    // At least 40; the grid lays out only its bar and this strip.
    virtual int SetStripWidth(int x);
    virtual void Refresh();

    int GetTabWidth(int index) const { return index >= 0 && index < m_TabCount ? m_Widths[index] : 0; }
    int GetScrollOffset() const { return m_Offset; }
    int GetMaxScrollOffset() const { return m_MaxOffset; }
    int GetBarWidth() const { return m_BarWidth; }
    CTableGridScrollBar* GetScrollBar() const { return m_Bar; }
    const QFont& GetTabFont() const { return *m_Font; }
    // Tab under x, or -1: a tab owns the 2 pixels past its right edge.
    int TabAt(int x) const;
    // The arrows of the strip's bar: code 0 left, 1 right.
    void ScrollTabs(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The strip's logical pixels against its window's.
    CTableGridMirror mirror() const;
    int measure(const QString& label) const;
    int findTab(int id) const;
    void recomputeMaxOffset();
    void askHelp();

    CTableGridTabsBar* m_Bar = nullptr;
    QFont m_DefaultFont;
    const QFont* m_Font = nullptr;
    std::array<QString, kMaxTabs> m_Labels;
    std::array<int, kMaxTabs> m_Widths{};
    std::array<int, kMaxTabs> m_Ids{};
    std::array<std::uint32_t, kMaxTabs> m_TextColors{};
    std::array<std::uint32_t, kMaxTabs> m_BackColors{};
    std::array<std::uint32_t, kMaxTabs> m_CurrentTextColors{};
    std::array<std::uint32_t, kMaxTabs> m_CurrentBackColors{};
    int m_TabCount = 0;
    int m_Offset = 0;
    int m_MaxOffset = 0;
    int m_CurrentTab = 0;
    int m_BarWidth = 0;
    int m_EdgeHot = 0;
    int m_StripSizing = 0;
};
