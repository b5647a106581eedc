/*
 * Loads a clip whole into memory, derives its frame time and draw rectangle from the flags, and
 * paints its frames on a timer. Open and OpenResource both end in OpenBytes, which keeps the bytes
 * in m_ClipBytes and has the clip parse them there; its frames are views into that string, so it
 * must not change while the clip is open. OnTimer moves m_CurrentFrame and asks for a repaint, and
 * paintEvent decodes that frame afresh.
 */
#include "AviAnimWnd.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>


namespace {

// A clip is small; a file larger than this is not one.
constexpr qint64 kAnimClipLimit = 64 * 1024 * 1024;

}  // namespace

CAviAnimWnd::CAviAnimWnd(QWidget* parent) : QWidget(parent)
{
    connect(&m_Timer, &plat::ui::ClockTimer::timeout, this, &CAviAnimWnd::OnTimer);
}

CAviAnimWnd::~CAviAnimWnd()
{
    Close();
}

std::int32_t CAviAnimWnd::Open(const std::string& path, std::uint32_t flags, std::uint32_t transparentColour)
{
    Close();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kAnimClipLimit)
        return kFileOpenError;
    const QByteArray bytes = file.readAll();
    return OpenBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), flags,
                     transparentColour);
}

std::int32_t CAviAnimWnd::OpenResource(const QString& resource, std::uint32_t flags, std::uint32_t transparentColour)
{
    Close();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kAnimClipLimit)
        return kFail;
    const QByteArray bytes = file.readAll();
    return OpenBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), flags,
                     transparentColour);
}

std::int32_t CAviAnimWnd::OpenBytes(std::string_view bytes, std::uint32_t flags, std::uint32_t transparentColour)
{
    m_ClipBytes.assign(bytes);
    if (!m_Clip.Open(m_ClipBytes)) {
        m_ClipBytes.clear();
        return kBadFormat;
    }
    m_Flags = flags;
    m_TransparentColor = transparentColour;
    const AviClipInfo& info = m_Clip.Info();
    m_FrameCount = info.frameCount;
    // The mean time of a frame in milliseconds: 20 frames at scale 1 and rate 10, starting at 0,
    // last 2000, so 100 each. The clip refuses a frame count of 0, so the division holds. With
    // both speed flags set, half speed wins.
    m_FrameTime = static_cast<std::uint32_t>(m_Clip.SampleToTime(info.frameCount) / m_FrameCount);
    if (flags & kHalfSpeed)
        m_FrameTime *= 2;
    else if (flags & kDoubleSpeed)
        m_FrameTime /= 2;

    const int cw = width();
    const int ch = height();
    const int fw = info.frameWidth;
    const int fh = info.frameHeight;
    const int x = fw < cw ? (cw - fw) / 2 : 0;
    const int y = fh < ch ? (ch - fh) / 2 : 0;
    m_DrawX = 0;
    m_DrawY = 0;
    m_DrawWidth = cw;
    m_DrawHeight = ch;
    // kCentre wins over kKeepSize, which alone leaves the rectangle at the window's full size, so
    // that the frame is stretched to it.
    if (flags & kCentre) {
        m_DrawX = x;
        m_DrawY = y;
        m_DrawWidth = fw;
        m_DrawHeight = fh;
    } else if (!(flags & kKeepSize)) {
        resize(fw, fh);
        m_DrawWidth = fw;
        m_DrawHeight = fh;
        // The offset comes from the size before the resize, so the middle stays put: a window 100
        // wide at left 10, with a clip 40 wide, moves to left 40 and keeps its middle at 60.
        if (flags & kKeepCentred)
            move(pos() + QPoint(x, y));
    }
    if (!(flags & kWindowColour) && (flags & kFirstPixelTransparent))
        m_TransparentColor = m_Clip.FirstPixelColour();
    if (flags & kPlayAtOnce)
        Play(false);
    update();
    return 0;
}

int CAviAnimWnd::Play(bool once)
{
    if (!m_Clip.IsOpen())
        return 0;
    // Set before the running test, so that a call during a looping play can still make it end
    // after this pass.
    m_bPlayOnce = once;
    if (m_bTimerRunning) {
        m_CurrentFrame = 0;
        return 0;
    }
    update();
    // Double speed halves a frame time of 1 to 0, hence the floor of 1. The play goes on from
    // m_CurrentFrame, where Stop(false) left it.
    m_Timer.start(m_FrameTime == 0 ? 1 : m_FrameTime);
    m_bTimerRunning = true;
    return 1;
}

int CAviAnimWnd::Stop(bool rewind)
{
    if (rewind) {
        m_CurrentFrame = 0;
        update();
    }
    if (m_bTimerRunning) {
        m_Timer.stop();
        m_bTimerRunning = false;
    }
    return 1;
}

void CAviAnimWnd::Close()
{
    m_Timer.stop();
    m_bTimerRunning = false;
    // The clip goes before the bytes its frames point into.
    m_Clip = CAviClip();
    m_ClipBytes.clear();
    m_CurrentFrame = 0;
    m_FrameCount = 0;
    m_FrameTime = 0;
    m_DrawX = m_DrawY = m_DrawWidth = m_DrawHeight = 0;
    update();
}

void CAviAnimWnd::OnTimer()
{
    // Three frames run 0, 1, 2, 0. A single play ends at the wrap, back on the first frame and not
    // on the last.
    if (++m_CurrentFrame >= m_FrameCount) {
        m_CurrentFrame = 0;
        if (m_bPlayOnce) {
            Stop(true);
            return;
        }
    }
    update();
}

void CAviAnimWnd::paintEvent(QPaintEvent* e)
{
    (void)e;
    if (!m_Clip.IsOpen())
        return;
    std::vector<std::uint32_t> pixels;
    if (!m_Clip.DecodeFrame(m_CurrentFrame, pixels))
        return;
    const int w = m_Clip.BitmapWidth();
    const int h = m_Clip.BitmapHeight();
    // The transparent colour is 0x00BBGGRR; the pixels are 0x00RRGGBB.
    const std::uint32_t clear = ((m_TransparentColor & 0xFF) << 16) | (m_TransparentColor & 0xFF00) |
                                ((m_TransparentColor >> 16) & 0xFF);
    QImage frame(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x];
            // Decoded pixels have a zero top byte, so they compare directly with the swapped
            // colour: 0x0000FF, red as callers give it, matches 0xFF0000 here. A match gets alpha
            // 0, any other pixel full alpha.
            line[x] = rgb == clear ? 0u : (0xFF000000u | rgb);
        }
    }
    QPainter painter(this);
    if (m_Flags & kWindowColour)
        painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.drawImage(QRect(m_DrawX, m_DrawY, m_DrawWidth, m_DrawHeight), frame);
}
