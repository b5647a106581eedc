#pragma once
// A child window that plays a small video clip frame by frame on a timer of
// the platform clock: the main frame's globe. Pixels of the clip in the
// transparent colour are left unpainted, so the parent shows through them
// (Qt draws a child over its parent's own pixels).

#include "AviClip.h"

#include "plat/ui/ClockTimer.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>

class CAviAnimWnd : public QWidget {
    Q_OBJECT
public:
    // Open flags.
    static constexpr std::uint32_t kHalfSpeed = 0x01;
    static constexpr std::uint32_t kDoubleSpeed = 0x02;
    static constexpr std::uint32_t kCentre = 0x04;
    static constexpr std::uint32_t kKeepSize = 0x08;
    static constexpr std::uint32_t kKeepCentred = 0x10;
    static constexpr std::uint32_t kPlayAtOnce = 0x20;
    static constexpr std::uint32_t kWindowColour = 0x40;
    static constexpr std::uint32_t kFirstPixelTransparent = 0x80;
    // Answers of a failed open.
    static constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
    static constexpr std::int32_t kFileOpenError = static_cast<std::int32_t>(0x80044067u);
    static constexpr std::int32_t kBadFormat = static_cast<std::int32_t>(0x80044066u);
    static constexpr int kTimerId = 111;

    explicit CAviAnimWnd(QWidget* parent = nullptr);
    ~CAviAnimWnd() override;

    // Opens the clip file at path; 0, or a negative code.
    std::int32_t Open(const std::string& path, std::uint32_t flags, std::uint32_t transparentColour);
    // Opens a clip held as a Qt resource (":/..."); kFail when there is none.
    std::int32_t OpenResource(const QString& resource, std::uint32_t flags, std::uint32_t transparentColour);
    // 1 when started; 0 without a clip or when it played already (it then
    // starts again from its first frame).
    int Play(bool once);
    // Ends the play, back on the first frame with rewind; 1.
    int Stop(bool rewind);
    void Close();

    bool IsOpen() const { return m_Clip.IsOpen(); }
    bool IsPlaying() const { return m_bTimerRunning; }
    std::uint32_t GetFrameTime() const { return m_FrameTime; }
    std::uint32_t GetFrameCount() const { return m_FrameCount; }
    std::uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    std::uint32_t GetTransparentColour() const { return m_TransparentColor; }
    QRect GetDrawRect() const { return QRect(m_DrawX, m_DrawY, m_DrawWidth, m_DrawHeight); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::int32_t OpenBytes(std::string_view bytes, std::uint32_t flags, std::uint32_t transparentColour);
    void OnTimer();

    std::uint32_t m_Flags = 0;
    int m_DrawHeight = 0;
    int m_DrawWidth = 0;
    int m_DrawY = 0;
    int m_DrawX = 0;
    bool m_bPlayOnce = false;
    std::uint32_t m_TransparentColor = 0;
    std::uint32_t m_FrameTime = 0;
    std::uint32_t m_FrameCount = 0;
    std::uint32_t m_CurrentFrame = 0;
    bool m_bTimerRunning = false;
    CAviClip m_Clip;
    std::string m_ClipBytes;
    plat::ui::ClockTimer m_Timer;
};
