/*
 * Counts a randomly drawn number of seconds down in a modal loop of its own. exec draws the wait
 * and starts the timer, OnTimer counts, reveals the dialog and finally calls done, and done stops
 * the timer and leaves the loop. m_Shown is the gate between them: until OnTimer sets it,
 * setVisible swallows each request to show, including the one exec makes itself.
 */
#include "MeshWaitDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"

#include <QEventLoop>
#include <QFont>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <random>

namespace {

// Where the two lines are drawn: they run past these rectangles, unclipped.
const QRect kMeshWaitTitleRect(25, 55, 300, 50);
const QRect kMeshWaitCountRect(25, 125, 300, 50);

// The generator is held by a shared_ptr so that copies of the returned function draw from one
// sequence instead of each repeating the same numbers.
CMeshWaitDialog::RandomSource TimeSeededMeshWaitSource()
{
    auto generator = std::make_shared<std::minstd_rand>(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    return [generator] { return static_cast<unsigned>((*generator)()); };
}

}  // namespace

CMeshWaitDialog::CMeshWaitDialog(RandomSource random, QWidget* parent)
    : QDialog(parent), m_Random(random ? std::move(random) : TimeSeededMeshWaitSource())
{
    setWindowTitle(QStringLiteral("Dialog"));
    // The buttons keep clear of the two lines, which run on past their
    // rectangles.
    setFixedSize(928, 348);
    const auto [ok, cancel] =
        plat::ui::MakeDialogButtons(this, {plat::ui::OkButton(IDC_OK), plat::ui::CancelButton(IDC_CANCEL)});
    ok->setGeometry(703, 307, 104, 30);
    cancel->setGeometry(813, 307, 104, 30);
    auto* button1 = plat::ui::withControlId(new QPushButton(QStringLiteral("Button1"), this), IDC_BUTTON1);
    button1->setGeometry(11, 307, 104, 30);
    m_Progress = plat::ui::withControlId(new QProgressBar(this), IDC_PROGRESS);
    m_Progress->setGeometry(213, 258, 556, 23);
    m_Progress->setTextVisible(false);
    m_Timer.setSingleShot(false);
    connect(&m_Timer, &plat::ui::ClockTimer::timeout, this, [this] { OnTimer(); });
}

// The modal run's own loop: QDialog's would end only when a shown dialog
// hides, and this one may end before it is ever shown.
int CMeshWaitDialog::exec()
{
    OnInitDialog();
    setAttribute(Qt::WA_ShowModal, true);
    setResult(0);
    show();
    QEventLoop loop;
    // Lets done end the loop. It is cleared after the run because the loop is a local, and a later
    // done must not reach it.
    m_Loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_Loop = nullptr;
    return result();
}

void CMeshWaitDialog::OnInitDialog()
{
    m_Progress->setRange(0, 100);
    m_Progress->setValue(0);
    // A draw of 137 gives 137 % 50 = 37 seconds.
    m_TotalSeconds = static_cast<int>(m_Random() % kWaitChoices);
    m_SecondsRemaining = m_TotalSeconds;
    m_TickCount = 0;
    m_Shown = false;
    m_Timer.start(kTickMs);
}

void CMeshWaitDialog::setVisible(bool visible)
{
    if (visible && !m_Shown)
        return;
    QDialog::setVisible(visible);
}

void CMeshWaitDialog::done(int result)
{
    // Stopped first, so no tick arrives after the end and calls done again.
    m_Timer.stop();
    QDialog::done(result);
    if (m_Loop != nullptr)
        m_Loop->exit();
}

int CMeshWaitDialog::GetProgress() const
{
    return m_Progress->value();
}

void CMeshWaitDialog::OnTimer()
{
    ++m_TickCount;
    if (m_TickCount > kHiddenTicks && !m_Shown) {
        m_Shown = true;
        show();
    }
    // The run ends below zero, one tick after the count reaches 0. With a total of 10, tick 4
    // shows the dialog with 6 left, tick 10 gives 100 percent and tick 11 ends it; the 110
    // computed then is out of range and QProgressBar ignores it. A total of 0 skips the division
    // and ends on the first tick.
    --m_SecondsRemaining;
    if (m_TotalSeconds > 0)
        m_Progress->setValue((m_TotalSeconds - m_SecondsRemaining) * 100 / m_TotalSeconds);
    update();
    if (m_SecondsRemaining < 0)
        done(QDialog::Accepted);
}

void CMeshWaitDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(36);
    painter.setFont(font);
    painter.setPen(QColor(255, 0, 0));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
    painter.drawText(kMeshWaitTitleRect, flags, QStringLiteral("Waiting for Wireless Network to Awaken..."));
    painter.drawText(kMeshWaitCountRect, flags, QString::asprintf("%d Seconds Remaining", m_SecondsRemaining));
}
