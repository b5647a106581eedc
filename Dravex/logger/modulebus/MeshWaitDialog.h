#pragma once
// "Waiting for Wireless Network to Awaken...": the countdown run modally
// before an ordered enumeration of the mesh nodes, while the wireless
// network wakes. It waits a random 0 to 49 seconds, one tick a second on
// the platform clock, stays hidden for its first three ticks (a short wait
// is never seen), and ends itself with OK once the count has run out; OK
// and Cancel end it at any time. It sends nothing.

#include "plat/ui/ClockTimer.h"

#include <QDialog>

#include <functional>

class QEventLoop;
class QPaintEvent;
class QProgressBar;

class CMeshWaitDialog final : public QDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_BUTTON1 = 1036,
        IDC_PROGRESS = 1350,
    };
    static constexpr int kTemplateId = 576;
    static constexpr std::uint32_t kTickMs = 1000;
    // The wait is the source's next number modulo this, in seconds.
    static constexpr int kWaitChoices = 50;
    // Ticks before the dialog shows itself.
    static constexpr int kHiddenTicks = 3;

    // The numbers the wait is drawn from; without one, a generator seeded
    // from the time.
    using RandomSource = std::function<unsigned()>;

    explicit CMeshWaitDialog(RandomSource random = {}, QWidget* parent = nullptr);

    // Draws the wait and starts the ticks, then runs the dialog modally.
    int exec() override;
    void done(int result) override;
    // Stays hidden until the fourth tick, however it is asked to show.
    void setVisible(bool visible) override;

    int GetTotalSeconds() const { return m_TotalSeconds; }
    int GetSecondsRemaining() const { return m_SecondsRemaining; }
    int GetTickCount() const { return m_TickCount; }
    bool IsShownFlagSet() const { return m_Shown; }
    int GetProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    void OnTimer();

    RandomSource m_Random;
    int m_TotalSeconds = 0;
    int m_SecondsRemaining = 0;
    bool m_Shown = false;
    int m_TickCount = 0;
    QProgressBar* m_Progress;
    plat::ui::ClockTimer m_Timer;
    QEventLoop* m_Loop = nullptr;
};
