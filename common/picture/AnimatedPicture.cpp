#include "AnimatedPicture.h"

#include "GifBlocks.h"

#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Canvases and decoded frames are held in memory whole; beyond this a GIF is
// refused, or its further frames left out. Decoding all of a GIF's frames
// stops at the second limit.
constexpr qint64 kMaxPixels = qint64{64} * 1024 * 1024;
constexpr qint64 kMaxDecodedPixels = 4 * kMaxPixels;

constexpr QRgb kTransparentColour = 0xFFFF00FF;  // magenta

QImage decode(const QByteArray& data, const char* format)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

QImage withoutMagenta(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000) == kTransparentColour)
                line[x] = 0;
    }
    return image;
}

}  // namespace

CAnimatedPicture::CAnimatedPicture(QWidget* parent) : QWidget(parent), m_Timer(new plat::ui::ClockTimer(this))
{
    m_Timer->setSingleShot(true);
    connect(m_Timer, &plat::ui::ClockTimer::timeout, this, &CAnimatedPicture::NextFrame);
}

CAnimatedPicture::~CAnimatedPicture()
{
    Unload();
}

int CAnimatedPicture::FrameDelayMs(int delay)
{
    return delay >= 5 ? delay * 10 : 100;
}

bool CAnimatedPicture::Fail(const QString& why)
{
    Unload();
    m_LoadError = why;
    return false;
}

bool CAnimatedPicture::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return Load(data);
}

bool CAnimatedPicture::LoadFromResource(const QString& name, const QString& type)
{
    return LoadFromFile(QStringLiteral(":/%1/%2").arg(type, name));
}

bool CAnimatedPicture::Load(const QByteArray& data)
{
    Unload();
    m_LoadError.clear();
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                 static_cast<std::size_t>(data.size()));
    if (GifBlocks::HasGifSignature(bytes))
        return LoadGif(data);
    // Anything else, a "GIF" of another version included, goes to the image readers as it is.
    return LoadStill(data, nullptr);
}

bool CAnimatedPicture::LoadStill(const QByteArray& data, const char* format)
{
    QImage image = decode(data, format);
    if (image.isNull())
        return Fail(QStringLiteral("The data is not a picture that can be read"));
    if (qint64{image.width()} * image.height() > kMaxPixels)
        return Fail(QStringLiteral("The picture is too large"));
    if (m_Size.isEmpty())
        m_Size = image.size();
    m_Still = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PrepareCanvas();
    return true;
}

bool CAnimatedPicture::LoadGif(const QByteArray& data)
{
    m_IsGif = true;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                 static_cast<std::size_t>(data.size()));
    GifBlocks gif;
    if (!gif.Open(bytes))
        return Fail(QStringLiteral("The GIF's header or colour table is incomplete"));
    if (gif.GetScreenWidth() == 0 || gif.GetScreenHeight() == 0)
        return Fail(QStringLiteral("The GIF's picture area is empty"));
    if (qint64{gif.GetScreenWidth()} * gif.GetScreenHeight() > kMaxPixels)
        return Fail(QStringLiteral("The GIF's picture area is too large"));

    const int count = gif.CountFrames();
    if (count == 0)
        return Fail(QStringLiteral("The GIF has no frame"));
    m_Size = QSize(gif.GetScreenWidth(), gif.GetScreenHeight());
    if (count == 1)
        return LoadStill(data, "gif");

    const QRect screen(QPoint(0, 0), m_Size);
    // Each frame decodes to a picture of the whole screen, however small
    // its own area: the decoding is what a GIF of many small frames on a
    // large screen costs, so that is what is counted.
    const qint64 screenPixels = qint64{m_Size.width()} * m_Size.height();
    qint64 decoded = 0;
    while (auto frame = gif.NextFrame()) {
        // A plain text frame has no picture to decode; it is left out, as is
        // any frame that does not decode.
        if (!frame->hasImage)
            continue;
        decoded += screenPixels;
        if (decoded > kMaxDecodedPixels)
            break;
        const QImage whole = decode(QByteArray(reinterpret_cast<const char*>(frame->data.data()),
                                               static_cast<qsizetype>(frame->data.size())),
                                    "gif");
        const QRect area = QRect(frame->left, frame->top, frame->width, frame->height).intersected(screen);
        if (whole.isNull() || area.isEmpty())
            continue;
        const QImage image =
            whole.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(area.intersected(whole.rect()));
        m_Frames.push_back({image, area.topLeft(), frame->delay, frame->disposal});
    }
    if (m_Frames.empty())
        return Fail(QStringLiteral("No frame of the GIF could be decoded"));
    if (m_Frames.size() == 1) {
        // One usable frame: shown still, where it stands on the screen.
        m_Still = QImage(m_Size, QImage::Format_ARGB32_Premultiplied);
        m_Still.fill(Qt::transparent);
        QPainter(&m_Still).drawImage(m_Frames[0].pos, m_Frames[0].image);
        m_Frames.clear();
    }
    PrepareCanvas();
    return true;
}

void CAnimatedPicture::PrepareCanvas()
{
    resize(m_Size);
    m_Canvas = QImage(m_Size, QImage::Format_RGB32);
    m_Background = palette().color(QPalette::Button);
    m_Canvas.fill(palette().color(QPalette::Window));
    m_Loaded = true;
}

bool CAnimatedPicture::Draw()
{
    if (!m_Loaded)
        return false;
    if (IsAnimated()) {
        if (!m_Playing) {
            m_Playing = true;
            ShowFrame();
        }
        return false;
    }
    QPainter(&m_Canvas).drawImage(QRect(QPoint(0, 0), m_Size), m_Still);
    update();
    return true;
}

bool CAnimatedPicture::DrawTo(QPainter& painter, const QRect& rect)
{
    if (!m_Loaded)
        return false;
    if (IsAnimated()) {
        Draw();
        return false;
    }
    painter.drawImage(rect, m_Still);
    return true;
}

void CAnimatedPicture::ShowFrame()
{
    const Frame& f = m_Frames[m_FrameIndex];
    const QRect area(f.pos, f.image.size());
    if (f.disposal == 3)
        m_Saved = m_Canvas.copy(area);
    QPainter(&m_Canvas).drawImage(f.pos, f.image);
    m_FrameShown = true;
    update();
    m_Timer->start(FrameDelayMs(f.delay));
}

void CAnimatedPicture::DisposeFrame()
{
    const Frame& f = m_Frames[m_FrameIndex];
    const QRect area(f.pos, f.image.size());
    if (f.disposal == 2) {
        QPainter(&m_Canvas).fillRect(area, m_Background);
    } else if (f.disposal == 3 && !m_Saved.isNull()) {
        QPainter p(&m_Canvas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(f.pos, m_Saved);
    }
    m_Saved = QImage();
    m_FrameShown = false;
    if (++m_FrameIndex >= static_cast<int>(m_Frames.size())) {
        m_FrameIndex = 0;
        m_Canvas.fill(m_Background);
    }
}

void CAnimatedPicture::NextFrame()
{
    if (!m_Playing)
        return;
    DisposeFrame();
    ShowFrame();
}

void CAnimatedPicture::Stop()
{
    m_Timer->stop();
    // The frame on show is disposed of, so that playing again goes on from the next one.
    if (m_Playing && m_FrameShown)
        DisposeFrame();
    m_Playing = false;
}

void CAnimatedPicture::Unload()
{
    Stop();
    m_Frames.clear();
    m_Canvas = QImage();
    m_Saved = QImage();
    m_Still = QImage();
    m_PaintRect = QRect();
    m_FrameIndex = 0;
    m_IsGif = false;
    m_Loaded = false;
    m_Size = QSize();
    m_Background = Qt::white;
}

void CAnimatedPicture::SetBackgroundColor(const QColor& colour)
{
    if (!m_Loaded)
        return;
    m_Background = colour;
    m_Canvas.fill(colour);
    update();
}

void CAnimatedPicture::SetPaintRect(const QRect& rect)
{
    m_PaintRect = rect;
    update();
}

void CAnimatedPicture::SetStretch(bool stretch)
{
    m_Stretch = stretch;
    update();
}

void CAnimatedPicture::paintEvent(QPaintEvent*)
{
    if (m_Canvas.isNull())
        return;
    QPainter p(this);
    if (m_PaintRect.width() < 1)
        p.drawImage(QPoint(0, 0), withoutMagenta(m_Canvas));
    else if (m_Stretch)
        p.drawImage(rect(), m_Canvas);
    else
        p.drawImage(QPoint(0, 0), withoutMagenta(m_Canvas.copy(m_PaintRect)));
}

void CAnimatedPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit notify(plat::ui::controlId(this), kClickNotification);
    QWidget::mousePressEvent(event);
}
