#pragma once
// A progress bar fed once per block of a transfer. QProgressBar paints at
// once whenever its value moves visibly, which costs more than a block's
// round trip on a fast link: this keeps the position and shows it from the
// event loop, at most every 50 ms, so the bar never slows the transfer it
// shows. A new range is shown at once.

#include <QElapsedTimer>
#include <QTimer>

class QProgressBar;

class ThrottledProgress {
public:
    explicit ThrottledProgress(QProgressBar* bar);

    void SetRange(int upper);
    void SetPos(int position);
    int Pos() const { return m_Pos; }
    int Upper() const { return m_Upper; }

private:
    void Show();

    QProgressBar* m_Bar;
    int m_Pos = 0;
    int m_Upper = 100;
    QElapsedTimer m_SinceShown;
    QTimer m_Flush;
};
