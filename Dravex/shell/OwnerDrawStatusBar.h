#pragma once
// The main frame's status bar: four owner-drawn panes (message text,
// status text, the place of the progress bar, the connection text with the
// connection image) and the progress bar that is placed over a pane.

#include <QProgressBar>
#include <QRect>
#include <QStatusBar>

#include <vector>

class CStatusPane;

// Indicator ids of the panes after the first.
constexpr int ID_INDICATOR_STATUS = 122;
constexpr int ID_INDICATOR_CONNECTION = 123;
constexpr int ID_INDICATOR_PROGRESS = 124;

// Bitmap ids of the connection image.
constexpr int IDB_NOT_CONNECTED = 285;
constexpr int IDB_CONNECTED = 286;

class COwnerDrawStatusBar : public QStatusBar {
public:
    explicit COwnerDrawStatusBar(QWidget* parent = nullptr);

    // indicators: 0 for the stretching message pane, else a command id.
    bool SetIndicators(const std::vector<int>& indicators);
    // Width of pane index: fixed, but the status pane's least width, from
    // which it widens for a longer text while the bar has room.
    void SetPaneWidth(int index, int width);
    int GetCount() const { return static_cast<int>(m_Panes.size()); }
    // -1 when no pane has that indicator.
    int CommandToIndex(int commandId) const;
    // The pane's rectangle in the bar; empty when the pane cannot be seen.
    QRect GetItemRect(int index) const;
    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    // The pane's text as drawn: cut to the pane's width.
    QString GetShownPaneText(int index) const;

    // 285 or 286; repaints the bar. The image is drawn at the left of the
    // connection pane.
    void SetConnectionImage(int id);
    int GetConnectionImage() const { return m_ConnectionImage; }

private:
    friend class CStatusPane;
    void PaneMoved(CStatusPane* pane);

    std::vector<CStatusPane*> m_Panes;
    int m_ConnectionImage = IDB_NOT_CONNECTED;
};

// The pane's rectangle for a control placed over it: 1 and the pane's
// rectangle when it can be seen; otherwise 0 and a one-pixel rectangle just
// right of the bar, where a control is not seen. The pane's text is cleared.
int GetStatusPaneRect(COwnerDrawStatusBar* statusBar, int commandId, QRect& rect);

class CPaneProgressCtrl : public QProgressBar {
public:
    CPaneProgressCtrl();
    // Makes the bar a child of statusBar over the pane of commandId, with
    // commandId as its control id, and shows it.
    bool CreateInPane(COwnerDrawStatusBar* statusBar, int commandId);
    int GetPaneCommand() const { return m_Command; }

private:
    int m_Command = 0;
};
