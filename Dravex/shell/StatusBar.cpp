/*
 * Forwards status bar requests to the one registered frame, which is borrowed and never deleted
 * here. SetStatus combines the single-pane calls.
 */
#include "StatusBar.h"

namespace {
// Touched on the GUI thread only.
IStatusFrame* g_frame = nullptr;
}

void SetStatusFrame(IStatusFrame* frame)
{
    g_frame = frame;
}

IStatusFrame* GetStatusFrame()
{
    return g_frame;
}

void SetStatusMessage(const QString& text)
{
    if (g_frame)
        g_frame->SetMessagePaneText(text);
}

void SetStatusText(const QString& text)
{
    if (g_frame)
        g_frame->SetStatusPaneText(text);
}

void SetConnectionStatusText(const QString& text)
{
    if (g_frame)
        g_frame->SetConnectionPaneText(text);
}

void SetStatusProgressPos(int on)
{
    if (g_frame)
        g_frame->AnimateProgress((on & 0xFF) != 0);
}

void ShowStatusProgress(int pos)
{
    if (g_frame)
        g_frame->SetProgressPos(pos);
}

void SetStatusProgressRange(int upper)
{
    if (g_frame)
        g_frame->SetProgressRange(upper);
}

// The position goes first because it may create the bar with range 0..10, which the next call
// widens to 100. Only the low byte of busy counts: 45 gives position 1, not 45, and 256 means off.
void SetStatus(const QString& text, int busy)
{
    const bool on = (busy & 0xFF) != 0;
    ShowStatusProgress(on ? 1 : 0);
    SetStatusProgressRange(100);
    SetStatusProgressPos(busy);
    SetStatusText(text);
}
