#pragma once
// The yellow balloon the communications window shows over parts of its
// logger picture. Show(text) takes a title line and a description: the
// title goes into the balloon, the description into the status bar's
// message pane. The balloon appears after a short delay below the point,
// and goes as soon as the cursor leaves the point. Its timers run on
// plat::clock(), captured when the balloon is made.

#include "plat/ui/ClockTimer.h"

#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QIcon;

class CBalloonTip : public QWidget {
public:
    static constexpr std::uint32_t kShowDelayMs = 500;
    static constexpr int kShowTimer = 100;    // the delay before the balloon appears
    static constexpr int kFollowTimer = 101;  // watches the cursor while it is shown
    static constexpr std::uint32_t kFollowPeriodMs = 500;

    CBalloonTip();
    ~CBalloonTip() override;

    // Makes the balloon a hidden popup of no size, owned by parent.
    bool Create(QWidget* parent);
    // Shows text at point, or at the cursor; a new call starts the delay anew.
    void Show(const QString& text, std::optional<QPoint> point = std::nullopt);
    // Hides the balloon and stops its timer.
    void Hide();
    // Balloons show no icon; the communications view hands one anyway.
    void SetIcon(const QIcon&) {}

    QPoint GetPoint() const { return m_Point; }
    bool IsFlipped() const { return m_Flipped; }
    QString GetBalloonText() const { return m_Text; }
    // The size as last laid out (0 x 0 until the balloon first appears).
    QSize GetBalloonSize() const { return {m_Width, m_Height}; }
    int GetTimerId() const { return m_TimerId; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void StartTimer(int id, std::uint32_t periodMs);
    void StopTimer();
    void OnTimer();
    bool IsInterrupted() const;
    void LayOut();

    std::uint32_t m_ShowDelay = kShowDelayMs;
    QPoint m_Point;
    bool m_Flipped = false;
    QString m_Text;
    QFont m_Font;
    int m_TimerId = 0;
    int m_Width = 0;
    int m_Height = 0;
    plat::ui::ClockTimer m_Timer;
};
