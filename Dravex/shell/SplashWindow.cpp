/*
 * Shows at most one start-up window, tracked by s_pSplashWnd, which the constructor sets and both
 * closing and destruction clear. EnableSplashScreen(true) must come before ShowSplashScreen, since
 * the switch starts off. The one-shot timer and the application's event filtering both end in
 * HideSplashScreen, so whichever comes first closes the window.
 */
#include "SplashWindow.h"

#include "VersionInfo.h"
#include "plat/ui/ClockTimer.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

void CSplashWindow::EnableSplashScreen(bool enable)
{
    s_bEnabled = enable;
}

void CSplashWindow::ShowSplashScreen(QWidget* parent)
{
    if (!s_bEnabled || s_pSplashWnd)
        return;
    auto* splash = new CSplashWindow(parent);
    // The constructor has already registered the window and started its timer; deleting it here
    // undoes both, because the destructor clears the pointer and the timer is a child.
    if (splash->m_Bitmap.isNull()) {
        delete splash;
        return;
    }
    splash->show();
}

bool CSplashWindow::PreTranslateAppMessage(QEvent* event)
{
    if (!s_pSplashWnd)
        return false;
    // Releases and mouse moves pass through; true tells the caller that the press has been used
    // up.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        s_pSplashWnd->HideSplashScreen();
        return true;
    default:
        return false;
    }
}

CSplashWindow::CSplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_Bitmap(MakeBitmap()),
      m_Timer(new plat::ui::ClockTimer(this))
{
    s_pSplashWnd = this;
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::ArrowCursor);
    setFixedSize(m_Bitmap.size());
    // Centred over the owner, or the screen when the owner is not shown yet.
    QRect area = parent && parent->isVisible() ? parent->frameGeometry() : QRect();
    // An unshown parent still supplies its screen. With no parent the area stays empty and the
    // window is not moved.
    if (area.isEmpty())
        if (QScreen* screen = (parent ? parent->screen() : nullptr))
            area = screen->availableGeometry();
    if (!area.isEmpty())
        move(area.center() - rect().center());
    m_Timer->setSingleShot(true);
    connect(m_Timer, &plat::ui::ClockTimer::timeout, this, [this] { HideSplashScreen(); });
    m_Timer->start(kDisplayMs);
}

CSplashWindow::~CSplashWindow()
{
    if (s_pSplashWnd == this)
        s_pSplashWnd = nullptr;
}

void CSplashWindow::HideSplashScreen()
{
    QWidget* owner = parentWidget();
    // Cleared before the deferred deletion, so further presses pass through and a new splash can
    // be shown meanwhile. The destructor compares the pointer with this so as not to clear that
    // newer window's entry.
    s_pSplashWnd = nullptr;
    m_Timer->stop();
    hide();
    // Deletion waits for the event loop because this can run inside the timer's own timeout
    // signal.
    deleteLater();
    if (owner)
        owner->update();
}

void CSplashWindow::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_Bitmap);
}

QPixmap CSplashWindow::MakeBitmap()
{
    QPixmap bitmap(420, 240);
    bitmap.fill(QColor(0x01, 0x48, 0xB2));
    QPainter p(&bitmap);
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSize(28);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 50, bitmap.width(), 60), Qt::AlignCenter, QStringLiteral("Dravex"));
    QFont small = p.font();
    small.setPointSize(10);
    small.setBold(false);
    p.setFont(small);
    const QString version = QString::fromStdString(CProgramVersionInfo().GetValue("ProductVersion"));
    p.drawText(QRect(0, 115, bitmap.width(), 24), Qt::AlignCenter,
               QStringLiteral("Tallisor logger configuration  %1").arg(QString(version).replace(QStringLiteral(", "), QStringLiteral("."))));
    p.drawText(QRect(0, 190, bitmap.width(), 24), Qt::AlignCenter, QStringLiteral("Brackwen"));
    return bitmap;
}
