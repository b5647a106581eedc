#pragma once
// The splash window shown over the main frame while start-up completes. It
// closes after 1750 ms on the platform clock, or at the first key or mouse
// press, which it consumes.

#include <QPixmap>
#include <QWidget>

class QEvent;

namespace plat::ui {
class ClockTimer;
}

class CSplashWindow : public QWidget {
public:
    static constexpr int kDisplayMs = 1750;

    static void EnableSplashScreen(bool enable);
    static bool IsEnabled() { return s_bEnabled; }
    // When enabled and none is shown, shows one centred over parent.
    static void ShowSplashScreen(QWidget* parent);
    // True when the event was a key or mouse press that closed the window.
    static bool PreTranslateAppMessage(QEvent* event);
    static CSplashWindow* Current() { return s_pSplashWnd; }
    // Destroys the window and repaints the main window.
    void HideSplashScreen();

    ~CSplashWindow() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    explicit CSplashWindow(QWidget* parent);
    static QPixmap MakeBitmap();

    static inline bool s_bEnabled = false;
    static inline CSplashWindow* s_pSplashWnd = nullptr;
    QPixmap m_Bitmap;
    plat::ui::ClockTimer* m_Timer;
};
