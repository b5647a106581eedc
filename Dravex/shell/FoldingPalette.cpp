#include "FoldingPalette.h"

#include "AppSettings.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>

#include <utility>

namespace {
constexpr const char* kKeepOpenSection = "Dravex2";
}

CFoldingPalette::CFoldingPalette(QWidget* parent, QSize openSize, QRect keepOpenRect, const char* keepOpenKey)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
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
}

CFoldingPalette::~CFoldingPalette() = default;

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
    if (m_KeepOpen && m_KeepOpen->isChecked())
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
    return QRect(mapToGlobal(QPoint(0, 0)), size());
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
    if (CursorInArea() || IsDragInProgress())
        return;
    if (m_HoverCount <= kAwayTicksToClose)
        ++m_HoverCount;
    if (m_HoverCount > kAwayTicksToClose)
        ClosePalette();
}
