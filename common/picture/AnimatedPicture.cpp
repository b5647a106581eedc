#include "AnimatedPicture.h"

#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"

#include <QFile>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr QRgb kTransparentColour = 0xFFFF00FF;  // magenta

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

CAnimatedPicture::CAnimatedPicture(QWidget* parent, CPictureStore& store)
    : QWidget(parent), m_Store(store), m_Timer(new plat::ui::ClockTimer(this))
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

bool CAnimatedPicture::LoadFile(const QString& path, bool counted)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return LoadData(data, counted);
}

bool CAnimatedPicture::LoadFromFile(const QString& path)
{
    return LoadFile(path, true);
}

bool CAnimatedPicture::LoadFromResource(const QString& name, const QString& type)
{
    return LoadFile(QStringLiteral(":/%1/%2").arg(type, name), false);
}

bool CAnimatedPicture::Load(const QByteArray& data)
{
    return LoadData(data, true);
}

bool CAnimatedPicture::LoadData(const QByteArray& data, bool counted)
{
    // The picture shown until now stays decoded while the new one is taken
    // only when it is the same: the same bytes again are not decoded again.
    // Any other goes first, so that the pixels it held leave room for the new.
    std::shared_ptr<const DecodedPicture> same;
    if (m_Held && m_Held->key == CPictureStore::KeyOf(data))
        same = m_Held.Shared();
    Unload();
    m_LoadError.clear();
    QString why;
    m_Held = m_Store.Take(data, counted, why);
    if (!m_Held)
        return Fail(why);
    m_Size = m_Held->size;
    PrepareCanvas();
    return true;
}

void CAnimatedPicture::PrepareCanvas()
{
    resize(m_Size);
    m_Background = palette().color(QPalette::Button);
    m_Fill = palette().color(QPalette::Window);
    m_StillDrawn = false;
    if (m_Held->IsAnimated()) {
        m_Canvas = QImage(m_Size, QImage::Format_RGB32);
        m_Canvas.fill(m_Fill);
    }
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
    m_StillDrawn = true;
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
    painter.drawImage(rect, m_Held->still);
    return true;
}

QImage CAnimatedPicture::CanvasPart(const QRect& part) const
{
    if (IsAnimated())
        return m_Canvas.copy(part);
    QImage image(part.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect canvas(QPoint(0, 0), m_Size);
    QPainter painter(&image);
    painter.translate(-part.topLeft());
    painter.setClipRect(canvas & part);
    painter.fillRect(canvas, m_Fill);
    if (m_StillDrawn)
        painter.drawImage(canvas, m_Held->still);
    return image;
}

void CAnimatedPicture::ShowFrame()
{
    const PictureFrame& f = m_Held->frames[static_cast<std::size_t>(m_FrameIndex)];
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
    const PictureFrame& f = m_Held->frames[static_cast<std::size_t>(m_FrameIndex)];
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
    if (++m_FrameIndex >= static_cast<int>(m_Held->frames.size())) {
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
    m_Held = CHeldPicture();
    m_Canvas = QImage();
    m_Saved = QImage();
    m_StillDrawn = false;
    m_PaintRect = QRect();
    m_FrameIndex = 0;
    m_Loaded = false;
    m_Size = QSize();
    m_Background = Qt::white;
}

void CAnimatedPicture::SetBackgroundColor(const QColor& colour)
{
    if (!m_Loaded)
        return;
    m_Background = colour;
    // The canvas is filled: a still picture shows again at the next Draw().
    if (IsAnimated()) {
        m_Canvas.fill(colour);
    } else {
        m_Fill = colour;
        m_StillDrawn = false;
    }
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

void CAnimatedPicture::paintEvent(QPaintEvent* event)
{
    if (!m_Loaded)
        return;
    QPainter p(this);
    if (m_PaintRect.width() >= 1 && m_Stretch) {
        // The whole canvas stretched over the control, magenta and all.
        if (IsAnimated()) {
            p.drawImage(rect(), m_Canvas);
        } else {
            p.fillRect(rect(), m_Fill);
            if (m_StillDrawn)
                p.drawImage(rect(), m_Held->still);
        }
        return;
    }
    // The canvas, or its paint rectangle's part, at the top left: only what
    // this paint shows of it is made.
    const QRect source = m_PaintRect.width() < 1 ? QRect(QPoint(0, 0), m_Size) : m_PaintRect;
    const QRect area = event->rect() & QRect(QPoint(0, 0), source.size());
    if (!area.isEmpty())
        p.drawImage(area.topLeft(), withoutMagenta(CanvasPart(area.translated(source.topLeft()))));
}

void CAnimatedPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit notify(plat::ui::controlId(this), kClickNotification);
    QWidget::mousePressEvent(event);
}
