#include "OwnerDrawStatusBar.h"

#include "plat/ui/ControlId.h"

#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>

class CStatusPane : public QWidget {
public:
    CStatusPane(COwnerDrawStatusBar* bar, int indicator) : QWidget(bar), m_Bar(bar), m_Indicator(indicator)
    {
        setMinimumHeight(fontMetrics().height() + 4);
    }

    int Indicator() const { return m_Indicator; }
    QString Text() const { return m_Text; }
    void SetText(const QString& text)
    {
        if (text == m_Text)
            return;
        m_Text = text;
        if (Grows()) {
            setToolTip(m_Text);
            updateGeometry();
        }
        update();
    }
    void SetWidth(int width)
    {
        if (!Grows()) {
            setFixedWidth(width);
            return;
        }
        m_Width = width;
        setMinimumWidth(width);
        updateGeometry();
    }
    // The text as it fits the pane: the status text, often a path, loses its
    // middle rather than its end.
    QString ShownText() const
    {
        return fontMetrics().elidedText(m_Text, Grows() ? Qt::ElideMiddle : Qt::ElideRight, TextRect().width());
    }
    QSize sizeHint() const override
    {
        const int width = Grows() ? fontMetrics().horizontalAdvance(m_Text) + 2 * kTextMargin + 1 : 0;
        return {std::max(width, m_Width), minimumHeight()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.frameShape = QFrame::Panel;
        frame.state |= QStyle::State_Sunken;
        frame.lineWidth = 1;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);

        if (m_Indicator == ID_INDICATOR_CONNECTION) {
            // The connection image: a lamp, lit while a logger is connected.
            const QRect lamp = LampRect();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(palette().color(QPalette::Dark));
            p.setBrush(m_Bar->GetConnectionImage() == IDB_CONNECTED ? QColor(0, 170, 0) : QColor(160, 160, 160));
            p.drawEllipse(lamp);
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(TextRect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, ShownText());
    }
    void moveEvent(QMoveEvent*) override { m_Bar->PaneMoved(this); }
    void resizeEvent(QResizeEvent*) override { m_Bar->PaneMoved(this); }

private:
    static constexpr int kTextMargin = 3;
    // The status pane widens for a longer text while the bar has room, its
    // whole text in its tool tip; the others keep their widths.
    bool Grows() const { return m_Indicator == ID_INDICATOR_STATUS; }
    QRect LampRect() const
    {
        const QRect inside = rect().adjusted(kTextMargin, 1, -kTextMargin, -1);
        const int d = std::min(inside.height() - 4, 10);
        return {inside.left(), inside.center().y() - d / 2, d, d};
    }
    QRect TextRect() const
    {
        QRect text = rect().adjusted(kTextMargin, 1, -kTextMargin, -1);
        if (m_Indicator == ID_INDICATOR_CONNECTION)
            text.setLeft(LampRect().right() + 5);
        return text;
    }

    COwnerDrawStatusBar* m_Bar;
    int m_Indicator;
    int m_Width = 0;
    QString m_Text;
};

COwnerDrawStatusBar::COwnerDrawStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

bool COwnerDrawStatusBar::SetIndicators(const std::vector<int>& indicators)
{
    for (CStatusPane* pane : m_Panes)
        delete pane;
    m_Panes.clear();
    for (int id : indicators) {
        auto* pane = new CStatusPane(this, id);
        m_Panes.push_back(pane);
        if (id == 0)
            addWidget(pane, 1);
        else
            addPermanentWidget(pane);
    }
    return true;
}

void COwnerDrawStatusBar::SetPaneWidth(int index, int width)
{
    if (index >= 0 && index < GetCount())
        m_Panes[static_cast<std::size_t>(index)]->SetWidth(width);
}

QString COwnerDrawStatusBar::GetShownPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_Panes[static_cast<std::size_t>(index)]->ShownText() : QString();
}

int COwnerDrawStatusBar::CommandToIndex(int commandId) const
{
    for (std::size_t i = 0; i < m_Panes.size(); ++i)
        if (m_Panes[i]->Indicator() == commandId)
            return static_cast<int>(i);
    return -1;
}

QRect COwnerDrawStatusBar::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    const CStatusPane* pane = m_Panes[static_cast<std::size_t>(index)];
    if (pane->isHidden())
        return {};
    return pane->geometry().intersected(rect());
}

void COwnerDrawStatusBar::SetPaneText(int index, const QString& text)
{
    if (index >= 0 && index < GetCount())
        m_Panes[static_cast<std::size_t>(index)]->SetText(text);
}

QString COwnerDrawStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_Panes[static_cast<std::size_t>(index)]->Text() : QString();
}

void COwnerDrawStatusBar::SetConnectionImage(int id)
{
    m_ConnectionImage = id;
    for (CStatusPane* pane : m_Panes)
        pane->update();
    update();
}

void COwnerDrawStatusBar::PaneMoved(CStatusPane* pane)
{
    // A bar over the pane follows it when the window is resized.
    for (CPaneProgressCtrl* bar : findChildren<CPaneProgressCtrl*>(Qt::FindDirectChildrenOnly))
        if (bar->GetPaneCommand() == pane->Indicator()) {
            QRect rect;
            GetStatusPaneRect(this, pane->Indicator(), rect);
            bar->setGeometry(rect);
        }
}

int GetStatusPaneRect(COwnerDrawStatusBar* statusBar, int commandId, QRect& rect)
{
    const int index = statusBar->CommandToIndex(commandId);
    rect = statusBar->GetItemRect(index);
    statusBar->SetPaneText(index, QString());
    if (!rect.isEmpty())
        return 1;
    // One pixel wide, a pixel clear of the bar's right edge.
    rect = QRect(statusBar->width() + 1, 0, 1, statusBar->height());
    return 0;
}

CPaneProgressCtrl::CPaneProgressCtrl()
{
    setTextVisible(false);
}

bool CPaneProgressCtrl::CreateInPane(COwnerDrawStatusBar* statusBar, int commandId)
{
    if (!statusBar)
        return false;
    QRect rect;
    GetStatusPaneRect(statusBar, commandId, rect);
    m_Command = commandId;
    setParent(statusBar);
    plat::ui::setControlId(this, commandId);
    setGeometry(rect);
    show();
    return true;
}
