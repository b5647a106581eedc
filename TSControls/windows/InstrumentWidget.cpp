#include "InstrumentWidget.h"

#include "AnimatedPictureWindow.h"
#include "ControlCatalogue.h"
#include "ControlsApp.h"
#include "Instrument.h"
#include "InstrumentControl.h"
#include "InstrumentIds.h"
#include "ScrollingChartWnd.h"
#include "render/InstrumentRenderer.h"

#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace tsc {

namespace {

// The running instruments that step at one interval share one timer of the
// GUI thread, which goes when the last of them stops.
class AnimationBeats {
public:
    // Never destroyed, so that it outlives every window: the application
    // deletes the windows left on a page when the library is unloaded, from
    // a static destructor that may run after this object's would have. By
    // then the last window has left and no timer or node is held.
    static AnimationBeats& Instance()
    {
        alignas(AnimationBeats) static unsigned char storage[sizeof(AnimationBeats)];
        static AnimationBeats* const beats = new (storage) AnimationBeats;
        return *beats;
    }

    // Joins the beat of the interval, leaving another; a widget that keeps
    // its interval keeps its beat.
    void Join(CInstrumentWidget* widget, std::uint32_t interval)
    {
        const auto at = m_joined.find(widget);
        if (at != m_joined.end()) {
            if (at->second == interval)
                return;
            Leave(widget);
        }
        Beat& beat = m_beats[interval];
        if (!beat.timer) {
            beat.timer = std::make_unique<plat::ui::ClockTimer>();
            QObject::connect(beat.timer.get(), &plat::ui::ClockTimer::timeout, [this, interval] { tick(interval); });
            beat.timer->start(interval);
        }
        beat.widgets.push_back(widget);
        m_joined[widget] = interval;
    }

    void Leave(CInstrumentWidget* widget)
    {
        const auto at = m_joined.find(widget);
        if (at == m_joined.end())
            return;
        const auto beat = m_beats.find(at->second);
        m_joined.erase(at);
        std::erase(beat->second.widgets, widget);
        if (beat->second.widgets.empty())
            m_beats.erase(beat);
    }

    bool Has(const CInstrumentWidget* widget) const
    {
        return m_joined.count(const_cast<CInstrumentWidget*>(widget)) != 0;
    }

private:
    struct Beat {
        std::unique_ptr<plat::ui::ClockTimer> timer;
        std::vector<CInstrumentWidget*> widgets;
    };

    void tick(std::uint32_t interval)
    {
        const auto beat = m_beats.find(interval);
        if (beat == m_beats.end())
            return;
        // A step may not change who beats here, but a copy costs little.
        const std::vector<CInstrumentWidget*> widgets = beat->second.widgets;
        for (CInstrumentWidget* w : widgets)
            w->AnimationStep();
    }

    std::map<std::uint32_t, Beat> m_beats;
    std::map<CInstrumentWidget*, std::uint32_t> m_joined;
};

}  // namespace

CInstrumentWidget::CInstrumentWidget(QWidget* parent, CInstrument* instrument, std::string caption,
                                     const CVisualControl* control)
    : QWidget(parent), m_pInstrument(instrument), m_strCaption(std::move(caption)), m_pControl(control)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_OpaquePaintEvent, InstrumentPaintsOpaque(m_pInstrument));
    setAccessibleName(QString::fromStdString(m_strCaption));
    updateAnimation();
}

CInstrumentWidget::~CInstrumentWidget()
{
    AnimationBeats::Instance().Leave(this);
}

void CInstrumentWidget::InstrumentChanged()
{
    setAttribute(Qt::WA_OpaquePaintEvent, InstrumentPaintsOpaque(m_pInstrument));
    updateAnimation();
    update();
}

bool CInstrumentWidget::IsAnimating() const
{
    return AnimationBeats::Instance().Has(this);
}

void CInstrumentWidget::updateAnimation()
{
    if (!m_pInstrument || m_pInstrument->Kind().runningProperty == 0)
        return;
    if (m_pInstrument->IsAnimating())
        AnimationBeats::Instance().Join(this, static_cast<std::uint32_t>(m_pInstrument->AnimationInterval()));
    else
        AnimationBeats::Instance().Leave(this);
}

void CInstrumentWidget::AnimationStep()
{
    m_pInstrument->StepAnimation();
    update();
}

void CInstrumentWidget::mousePressEvent(QMouseEvent* event)
{
    const CControlsApp* app = m_pControl ? m_pControl->App() : nullptr;
    if (event->button() == Qt::LeftButton && app && !app->IsEditMode() && m_pInstrument &&
        ClickInstrument(*m_pInstrument, QRectF(rect()), event->position())) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CInstrumentWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintInstrument(painter, QRectF(rect()), m_pInstrument, m_strCaption);
}

CWidgetSurface::CWidgetSurface(QWidget* widget) : m_widget(widget)
{
    m_last = Geometry();
}

CWidgetSurface::~CWidgetSurface()
{
    if (m_widget && QCoreApplication::instance()) {
        if (QThread::currentThread() == m_widget->thread())
            delete m_widget.data();
        else
            m_widget->deleteLater();
    }
}

SurfaceRect CWidgetSurface::Geometry() const
{
    if (!m_widget)
        return m_last;
    const QRect g = m_widget->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void CWidgetSurface::SetGeometry(const SurfaceRect& rect)
{
    m_last = rect;
    if (!m_widget)
        return;
    const auto place = [widget = m_widget, rect] {
        if (widget)
            widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
    };
    if (QThread::currentThread() == m_widget->thread())
        place();
    else
        QMetaObject::invokeMethod(m_widget.data(), place, Qt::QueuedConnection);
}

void CWidgetSurface::Repaint()
{
    if (!m_widget)
        return;
    const auto repaint = [widget = m_widget] {
        if (auto* instrumentWidget = dynamic_cast<CInstrumentWidget*>(widget.data()))
            instrumentWidget->InstrumentChanged();
        else if (widget)
            widget->update();
    };
    if (QThread::currentThread() == m_widget->thread())
        repaint();
    else
        QMetaObject::invokeMethod(m_widget.data(), repaint, Qt::QueuedConnection);
}

std::unique_ptr<CControlSurface> MakeWidgetSurface(const SurfaceRequest& request)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    // The key must be a live widget: compare addresses before using one.
    QWidget* parent = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (reinterpret_cast<std::intptr_t>(w) == request.parent) {
            parent = w;
            break;
        }
    if (!parent)
        return nullptr;
    auto* widget = new CInstrumentWidget(parent, request.instrument, request.caption, request.control);
    widget->setProperty(plat::ui::kControlIdProperty, request.childId);
    widget->setGeometry(request.rect.left, request.rect.top, request.rect.width, request.rect.height);
    widget->show();
    return std::make_unique<CWidgetSurface>(widget);
}

namespace {

constexpr int kPaletteSize = 48;
// Not a widget: the palette's controls get no window.
constexpr std::intptr_t kNoWindow = 1;

// A control of the type as it is created, without a window; null for one
// without an instrument that is drawn.
std::unique_ptr<CVisualControl> createdControl(int type)
{
    const ControlTypeEntry* entry = FindControlType(type);
    if (!entry)
        return nullptr;
    std::unique_ptr<CVisualControl> control = entry->make(type);
    control->Create(kNoWindow, 601);
    auto* c = dynamic_cast<CInstrumentControl*>(control.get());
    if (!c || !c->Instrument() || !FindInstrumentPainter(c->Instrument()->Kind().name))
        return nullptr;
    return control;
}

// The control at its creation size, scaled into the box.
void paintCreated(QPainter& painter, const QRectF& box, CInstrumentControl& control)
{
    const QSizeF size(std::max(1, control.GetWidth()), std::max(1, control.GetHeight()));
    const double scale = std::min(box.width() / size.width(), box.height() / size.height());
    painter.save();
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-size.width() / 2, -size.height() / 2);
    PaintInstrument(painter, QRectF(QPointF(0, 0), size), control.Instrument(), {});
    painter.restore();
}

}  // namespace

std::intptr_t MakePalettePicture(int type)
{
    static std::mutex lock;
    static std::vector<QImage> pictures(ControlCatalogue().size() + 1);  // [0] is the library's
    if (type != -1 && !FindControlType(type))
        return 0;
    // Text needs a GUI application, and fonts its thread.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return 0;
    std::lock_guard guard(lock);
    QImage& picture = pictures[static_cast<std::size_t>(type == -1 ? 0 : type)];
    if (picture.isNull()) {
        QImage image(kPaletteSize, kPaletteSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QRectF box(1, 1, kPaletteSize - 2, kPaletteSize - 2);
        // Drawn from controls as they are created; the library's picture is
        // an angular gauge showing 65.
        const std::unique_ptr<CVisualControl> control = createdControl(type == -1 ? 1 : type);
        if (auto* c = dynamic_cast<CInstrumentControl*>(control.get())) {
            if (type == -1)
                c->Instrument()->PutProperty(dispid::angular::Position, 65.0);
            paintCreated(painter, box, *c);
        } else if (!PaintPaletteFace(painter, box, SetupOfType(type).paletteBitmap)) {
            PaintInstrument(painter, box, nullptr, SetupOfType(type).displayName);
        }
        painter.end();
        picture = image;
    }
    return reinterpret_cast<std::intptr_t>(&picture);
}

void InstallQtControlSurfaces()
{
    ControlSurfaces().Install(MakeWidgetSurface);
    SetPalettePictureProvider(MakePalettePicture);
    PictureWindows().Install(MakeAnimatedPictureWindow);
    InstallScrollingChartWindows();
}

}  // namespace tsc
