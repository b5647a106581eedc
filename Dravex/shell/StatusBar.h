#pragma once
// The status bar of the main frame as every part of Dravex drives it: pane 0
// message text, pane 1 status text, the progress bar over pane 2 with its
// 250 ms animation, and pane 3, the connection. The main frame implements
// IStatusFrame and registers itself; without a registered frame the functions
// do nothing.

#include <QString>

class IStatusFrame {
public:
    virtual void SetMessagePaneText(const QString& text) = 0;  // pane 0
    virtual void SetStatusPaneText(const QString& text) = 0;   // pane 1
    // On: the animation timer runs; off: it stops and the progress bar is removed.
    virtual void AnimateProgress(bool on) = 0;
    // Sets the bar's position when it exists; otherwise creates it (range
    // 0..10, position 0) and pos is not used.
    virtual void SetProgressPos(int pos) = 0;
    // Range 0..upper (16-bit) when the bar exists.
    virtual void SetProgressRange(int upper) = 0;
    // Pane 3, drawn at once (the frame otherwise refreshes it when idle).
    virtual void SetConnectionPaneText(const QString& text) { (void)text; }

protected:
    ~IStatusFrame() = default;
};

void SetStatusFrame(IStatusFrame* frame);
IStatusFrame* GetStatusFrame();

void SetStatusMessage(const QString& text);
void SetStatusText(const QString& text);
void SetConnectionStatusText(const QString& text);
// Low byte of on not 0: the progress animation runs; 0: it stops and the bar goes.
void SetStatusProgressPos(int on);
void ShowStatusProgress(int pos);
void SetStatusProgressRange(int upper);
// Starts (busy 1, or a percentage) or ends (busy 0) an operation shown in
// pane 1 with the progress animation.
void SetStatus(const QString& text, int busy);
