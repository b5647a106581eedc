#include "FoldingPalette.h"

#include "AppSettings.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"

#include <QCheckBox>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

constexpr const char* kKeepOpenSection = "Dravex2";

// The strip above a docked or floating palette that its dock is dragged
// by: the mouse on it is the dock's, which moves, floats and docks.
class FoldingPaletteCaption : public QWidget {
public:
    explicit FoldingPaletteCaption(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(CFoldingPalette::kCaptionHeight);
        setCursor(Qt::SizeAllCursor);
    }
    // The dock takes its title area from this: without it there is none.
    QSize sizeHint() const override { return {CFoldingPalette::kCaptionHeight, CFoldingPalette::kCaptionHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        // Two grooves along it, as a tool bar's handle has.
        painter.setPen(palette().color(QPalette::Light));
        for (int y : {4, 7})
            painter.drawLine(3, y, width() - 4, y);
    }
    void mousePressEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->ignore(); }
};

QMainWindow* MainWindowOf(QWidget* parent)
{
    return parent ? qobject_cast<QMainWindow*>(parent->window()) : nullptr;
}

}  // namespace

CFoldingPalette::CFoldingPalette(QWidget* parent, QSize openSize, QRect keepOpenRect, const char* keepOpenKey)
    : QWidget(MainWindowOf(parent) ? nullptr : parent,
              MainWindowOf(parent) ? Qt::Widget : Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_OpenSize(openSize),
      m_KeepOpenRect(keepOpenRect),
      m_KeepOpenKey(keepOpenKey),
      m_OpenTimer(new plat::ui::ClockTimer(this)),
      m_HoverTimer(new plat::ui::ClockTimer(this))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    connect(m_OpenTimer, &plat::ui::ClockTimer::timeout, this, [this] { OnOpenTimer(); });
    connect(m_HoverTimer, &plat::ui::ClockTimer::timeout, this, [this] { OnHoverTimer(); });
    setFixedSize(kCollapsedSize);
    if (QMainWindow* main = MainWindowOf(parent)) {
        m_pDock = new QDockWidget(main);
        m_pDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        m_pDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        m_pDock->setTitleBarWidget(new FoldingPaletteCaption(m_pDock));
        m_pDock->setWidget(this);
        m_pDock->hide();
        main->addDockWidget(Qt::RightDockWidgetArea, m_pDock);
        connect(m_pDock, &QDockWidget::topLevelChanged, this, [this](bool floating) { OnDockChanged(floating); });
    }
}

CFoldingPalette::~CFoldingPalette() = default;

bool CFoldingPalette::IsDocked() const
{
    return m_pDock && !m_pDock->isFloating();
}

QWidget* CFoldingPalette::PaletteWindow()
{
    return m_pDock ? static_cast<QWidget*>(m_pDock) : this;
}

void CFoldingPalette::ShowPalette(bool show)
{
    PaletteWindow()->setVisible(show);
}

void CFoldingPalette::Settle()
{
    if (IsDocked())
        OpenPalette();
    else
        ClosePalette();
}

void CFoldingPalette::OnDockChanged(bool floating)
{
    if (!floating) {
        OpenPalette();
        return;
    }
    // Floated open: it folds once the cursor has stayed away from it.
    m_HoverCount = 0;
}

void CFoldingPalette::OpenPalette()
{
    m_Collapsed = false;
    m_OpenTimer->start(kOpenTimerMs);
    setFixedSize(m_OpenSize);
    OnOpening();
    if (!m_KeepOpen) {
        m_KeepOpen = new QCheckBox(QStringLiteral("&Keep Palette Open"), this);
        plat::ui::setControlId(m_KeepOpen, kKeepOpenId);
        m_KeepOpen->setGeometry(m_KeepOpenRect);
        m_KeepOpen->setChecked(
            plat::GetPrivateProfileInt(kKeepOpenSection, m_KeepOpenKey, 0, kDravexSettingsFile) != 0);
        // Written at once, so another palette or a later start finds it.
        connect(m_KeepOpen, &QCheckBox::clicked, this, [this](bool checked) {
            plat::WritePrivateProfileString(kKeepOpenSection, m_KeepOpenKey, checked ? "1" : "0",
                                            kDravexSettingsFile);
        });
        m_KeepOpen->show();
    }
    update();
}

void CFoldingPalette::ClosePalette()
{
    if ((m_KeepOpen && m_KeepOpen->isChecked()) || IsDocked())
        return;
    m_Collapsed = true;
    m_OpenTimer->stop();
    OnClosing();
    setFixedSize(kCollapsedSize);
    delete std::exchange(m_KeepOpen, nullptr);
    update();
}

bool CFoldingPalette::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::MouseMove:
        if (m_Collapsed && !m_Hovering) {
            m_Hovering = true;
            m_HoverCount = 0;
            m_HoverTimer->start(kHoverTimerMs);
        }
        break;
    default: break;
    }
    return QWidget::event(e);
}

QRect CFoldingPalette::SensitiveArea() const
{
    // With the caption of its dock, which the user takes to drag it.
    return QRect(mapToGlobal(QPoint(0, 0)), size()).adjusted(0, m_pDock ? -kCaptionHeight : 0, 0, 0);
}

bool CFoldingPalette::CursorInArea() const
{
    return SensitiveArea().contains(QCursor::pos());
}

void CFoldingPalette::StopHovering()
{
    m_Hovering = false;
    m_HoverTimer->stop();
}

void CFoldingPalette::OnHoverTimer()
{
    if (!CursorInArea()) {
        StopHovering();
        return;
    }
    if (++m_HoverCount >= kHoverTicksToOpen) {
        StopHovering();
        OpenPalette();
    }
}

void CFoldingPalette::OnOpenTimer()
{
    if (m_Collapsed) {
        m_OpenTimer->stop();
        return;
    }
    // The count goes on from the hover and is not cleared while the palette
    // stays open: time spent away adds up. Past the limit it stays there,
    // however long "&Keep Palette Open" holds the palette.
    if (CursorInArea() || IsDragInProgress() || IsDocked())
        return;
    if (m_HoverCount <= kAwayTicksToClose)
        ++m_HoverCount;
    if (m_HoverCount > kAwayTicksToClose)
        ClosePalette();
}
