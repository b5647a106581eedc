#include "BalloonTip.h"

#include "StatusBar.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

namespace {

constexpr int kMargin = 3;
constexpr qreal kCornerRadius = 1.5;  // corners rounded 3 x 3
const QColor kBalloonColour(255, 255, 222);

constexpr Qt::WindowFlags kBalloonFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

int virtualScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().width() : 0;
}

}  // namespace

CBalloonTip::CBalloonTip()
    : QWidget(nullptr, kBalloonFlags), m_Font(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    connect(&m_Timer, &plat::ui::ClockTimer::timeout, this, [this] { OnTimer(); });
}

CBalloonTip::~CBalloonTip() = default;

bool CBalloonTip::Create(QWidget* parent)
{
    setParent(parent, kBalloonFlags);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(m_Font);
    resize(0, 0);
    hide();
    return true;
}

void CBalloonTip::Show(const QString& text, std::optional<QPoint> point)
{
    m_Point = point ? *point : QCursor::pos();
    // The width is the last balloon's: a first balloon counts as 0 wide.
    m_Flipped = m_Point.x() + m_Width >= virtualScreenWidth();

    // A text without a line break is all description: the balloon then
    // shows the whole text, as it does for an empty title.
    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    const QString title = lineBreak < 0 ? QString() : text.left(lineBreak);
    SetStatusMessage(lineBreak < 0 ? text : text.mid(lineBreak));
    m_Text = (title.isEmpty() ? text : title) + QLatin1Char(' ');

    StartTimer(kShowTimer, m_ShowDelay);
}

void CBalloonTip::Hide()
{
    StopTimer();
    hide();
}

void CBalloonTip::StartTimer(int id, std::uint32_t periodMs)
{
    m_TimerId = id;
    m_Timer.start(periodMs);
}

void CBalloonTip::StopTimer()
{
    m_Timer.stop();
    m_TimerId = 0;
}

// A dialog opened over the picture, or a button held down, ends the balloon:
// it would otherwise stay on top of the dialog while the cursor rests.
bool CBalloonTip::IsInterrupted() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return QGuiApplication::mouseButtons() != Qt::NoButton || (modal && modal != window());
}

void CBalloonTip::OnTimer()
{
    if (IsInterrupted()) {
        Hide();
        return;
    }
    if (m_TimerId == kShowTimer) {
        StopTimer();
        LayOut();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, m_Width, m_Height), kCornerRadius, kCornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        const int x = m_Flipped ? m_Point.x() - m_Width + kMargin : m_Point.x() - kMargin;
        setGeometry(x, m_Point.y() + m_Height - 1, m_Width, m_Height);
        show();
        raise();
        update();
        StartTimer(kFollowTimer, kFollowPeriodMs);
    } else if (m_TimerId == kFollowTimer) {
        if (QCursor::pos() != m_Point)
            Hide();
    }
}

void CBalloonTip::LayOut()
{
    const QRect text = QFontMetrics(m_Font).boundingRect(QRect(), 0, m_Text);
    m_Width = text.width() + 2 * kMargin;
    m_Height = text.height() + 2 * kMargin;
}

void CBalloonTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, m_Width, m_Height), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, kBalloonColour);
    // The edge: a broad frame in the scroll-bar colour, then a thin one in the text colour.
    painter.setPen(QPen(palette().color(QPalette::Button), kMargin));
    painter.drawPath(shape);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, m_Width - 1, m_Height - 1), kCornerRadius, kCornerRadius);
    painter.setFont(m_Font);
    painter.drawText(rect().adjusted(kMargin, kMargin, 0, 0), 0, m_Text);
}
