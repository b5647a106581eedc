/*
 * Drives a start and a stop picker, each a date, a 24-hour time and an am/pm pair, for any dialog
 * that places them. Times are stored as the seconds that the shown wall-clock fields would have in
 * UTC, so Show and Stored undo each other whatever the local time zone. The hour and the radio
 * buttons follow each other: FollowHour sets the buttons from the time, and ApplyAmPm moves the
 * time to suit the buttons.
 */
#include "StartStopPickers.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimeZone>

#include <algorithm>
#include <chrono>

namespace {

// What the logger's 32-bit clock holds.
const QDate kPickerFirstDate(1970, 1, 1);
// 32 bits of seconds run out during 7 February 2106, so the 6th is the last day that fits whole.
const QDate kPickerLastDate(2106, 2, 6);

}  // namespace

CStartStopPickers::CStartStopPickers(QWidget* dialog)
{
    const int dates[2] = {IDC_START_DATE, IDC_STOP_DATE};
    const int times[2] = {IDC_START_TIME, IDC_STOP_TIME};
    const int ams[2] = {IDC_START_AM, IDC_STOP_AM};
    const int pms[2] = {IDC_START_PM, IDC_STOP_PM};
    for (int i = 0; i < 2; ++i) {
        m_Date[i] = plat::ui::withControlId(new QDateEdit(dialog), dates[i]);
        m_Date[i]->setCalendarPopup(true);
        m_Date[i]->setAlignment(Qt::AlignRight);
        m_Date[i]->setMinimumWidth(120);
        m_Date[i]->setDateRange(kPickerFirstDate, kPickerLastDate);
        m_Time[i] = plat::ui::withControlId(new QTimeEdit(dialog), times[i]);
        m_Time[i]->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        m_Am[i] = plat::ui::withControlId(new QRadioButton(QStringLiteral("am"), dialog), ams[i]);
        m_Pm[i] = plat::ui::withControlId(new QRadioButton(QStringLiteral("pm"), dialog), pms[i]);
        // Each pair needs its own group; radio buttons under one parent would otherwise exclude
        // each other across start and stop.
        auto* pair = new QButtonGroup(dialog);
        pair->addButton(m_Am[i]);
        pair->addButton(m_Pm[i]);
        const Which which = static_cast<Which>(i);
        // The handlers keep a pointer to this object, so it must stay at the same address while
        // the controls can signal.
        QObject::connect(m_Time[i], &QTimeEdit::timeChanged, dialog, [this, which] { FollowHour(which); });
        // Uses clicked, which setChecked does not emit, so FollowHour can set the buttons without
        // starting ApplyAmPm.
        for (QRadioButton* button : {m_Am[i], m_Pm[i]})
            QObject::connect(button, &QRadioButton::clicked, dialog, [this] { ApplyAmPm(); });
    }
    m_Now = plat::ui::withControlId(new QPushButton(QStringLiteral("Now"), dialog), IDC_NOW);
    // Keeps Enter in a dialog from pressing Now and overwriting both times.
    m_Now->setAutoDefault(false);
    QObject::connect(m_Now, &QPushButton::clicked, dialog, [this] {
        ShowNow(kStart);
        ShowNow(kStop);
    });
}

void CStartStopPickers::AddTo(QGridLayout* grid, Which which, int row, int column) const
{
    grid->addWidget(m_Date[which], row, column);
    grid->addWidget(m_Time[which], row, column + 1);
    grid->addWidget(m_Am[which], row, column + 2);
    grid->addWidget(m_Pm[which], row, column + 3);
}

void CStartStopPickers::SetDateRange(QDate first, QDate last)
{
    // A date edit holds no date outside its range, so the range is to be set before a stored time
    // is shown.
    for (QDateEdit* date : m_Date)
        date->setDateRange(first, last);
}

QDateTime CStartStopPickers::WallNow()
{
    const auto now = std::chrono::system_clock::to_time_t(plat::clock().wallNow());
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(now)).toLocalTime();
}

void CStartStopPickers::SetPicker(Which which, const QDateTime& wall)
{
    m_Date[which]->setDate(wall.date());
    m_Time[which]->setTime(wall.time());
    m_HasTime[which] = true;
    // Called directly because an unchanged time emits no signal: showing 00:00:00 on a new picker
    // would leave both buttons off.
    FollowHour(which);
}

void CStartStopPickers::Show(Which which, std::uint32_t stored)
{
    // The logger's seconds read as UTC give the wall-clock fields back.
    SetPicker(which, QDateTime::fromSecsSinceEpoch(stored, QTimeZone::utc()));
}

void CStartStopPickers::ShowNow(Which which, int days)
{
    SetPicker(which, WallNow().addDays(days));
}

std::uint32_t CStartStopPickers::Stored(Which which) const
{
    // Midnight on 2 January 1970 gives 86400 in every time zone. The clamp keeps the cast from
    // wrapping a value outside 32 bits.
    const qint64 seconds = QDateTime(m_Date[which]->date(), m_Time[which]->time(), QTimeZone::utc()).toSecsSinceEpoch();
    return static_cast<std::uint32_t>(std::clamp<qint64>(seconds, 0, 0xFFFFFFFF));
}

void CStartStopPickers::FollowHour(Which which)
{
    // Noon counts as pm and midnight as am.
    const bool pm = m_Time[which]->time().hour() >= 12;
    m_Pm[which]->setChecked(pm);
    m_Am[which]->setChecked(!pm);
}

void CStartStopPickers::ApplyAmPm()
{
    for (QTimeEdit* time : m_Time) {
        const int i = time == m_Time[0] ? 0 : 1;
        const int hour = time->time().hour();
        // With pm chosen 03:15 becomes 15:15, and with am chosen 12:30 becomes 00:30. A time that
        // already agrees is left alone, so repeated calls change nothing.
        if (m_Pm[i]->isChecked() && hour < 12)
            time->setTime(time->time().addSecs(12 * 3600));
        else if (m_Am[i]->isChecked() && hour >= 12)
            time->setTime(time->time().addSecs(-12 * 3600));
    }
}

void CStartStopPickers::SetVisible(bool shown)
{
    for (int i = 0; i < 2; ++i)
        for (QWidget* control : {static_cast<QWidget*>(m_Date[i]), static_cast<QWidget*>(m_Time[i]),
                                 static_cast<QWidget*>(m_Am[i]), static_cast<QWidget*>(m_Pm[i])})
            control->setVisible(shown);
    m_Now->setVisible(shown);
}

void CStartStopPickers::SetStopEnabled(bool enabled)
{
    for (QWidget* control : {static_cast<QWidget*>(m_Date[kStop]), static_cast<QWidget*>(m_Time[kStop]),
                             static_cast<QWidget*>(m_Am[kStop]), static_cast<QWidget*>(m_Pm[kStop])})
        control->setEnabled(enabled);
}
