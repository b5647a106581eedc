#include "SetLoggerTimeDialog.h"

#include "DialogChores.h"
#include "DialogHelpers.h"
#include "LoggerClock.h"
#include "LoggerReply.h"
#include "LoggerRights.h"
#include "LoggerSession.h"
#include "LoggerState.h"
#include "MainWindowHandle.h"
#include "ReplyErrors.h"
#include "StatusBar.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <span>

namespace {

const QString kTitle = QStringLiteral("Set Logger Clock");
const QString kSetTimeTitle = QStringLiteral("Set Time");

// The range of the logger's unsigned 32-bit clock, as wall-clock dates.
const QDate kFirstDate(1970, 1, 1);
const QDate kLastDate(2106, 2, 7);

// The locale's short date, always with four-digit years: the clock spans
// two centuries.
QString DateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

// The locale's time with seconds, without a time zone: the fields are the
// logger's wall time, which has none.
QString TimeFormat()
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])")));
    return format.trimmed();
}

// Maps a dialog template's units to pixels with the dialog's font, as the
// template's own 8-point font would be: a quarter of the average character
// width across, an eighth of the line height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFontMetrics& metrics)
        : m_BaseX((metrics.horizontalAdvance(
                       QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2),
          m_BaseY(metrics.height())
    {
    }
    int X(int units) const { return units * m_BaseX / 4; }
    int Y(int units) const { return units * m_BaseY / 8; }
    QRect Rect(int x, int y, int width, int height) const { return {X(x), Y(y), X(width), Y(height)}; }

private:
    int m_BaseX;
    int m_BaseY;
};

QPushButton* MakeButton(QWidget* parent, const QString& text, int id)
{
    auto* button = plat::ui::withControlId(new QPushButton(text, parent), id);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CSetLoggerTimeDialog::CSetLoggerTimeDialog(CLoggerSession& session, QWidget* parent)
    : CCommsDialog(parent), m_Session(session)
{
    plat::ui::InstallHelpKey(this, [this] { OnHelp(); });
    setWindowTitle(kTitle);

    m_TimePicker = plat::ui::withControlId(new QTimeEdit(this), IDC_TIME_PICKER);
    m_DatePicker = plat::ui::withControlId(new QDateEdit(this), IDC_DATE_PICKER);
    // The fields are taken as they stand: no local time, so no summer-time
    // gap or repeat can move them.
    for (QDateTimeEdit* picker : std::initializer_list<QDateTimeEdit*>{m_TimePicker, m_DatePicker}) {
        picker->setTimeSpec(Qt::UTC);
        picker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_TimePicker->setDisplayFormat(TimeFormat());
    m_DatePicker->setDisplayFormat(DateFormat());
    m_DatePicker->setCalendarPopup(true);
    m_DatePicker->setDateRange(kFirstDate, kLastDate);

    m_SetButton = MakeButton(this, QStringLiteral("Set Logger Time"), IDC_SET_LOGGER_TIME);
    auto* getSystemTime = MakeButton(this, QStringLiteral("Get System Time"), IDC_GET_SYSTEM_TIME);
    const DialogButtons made =
        MakeOkCancelButtons(this, IDC_OK, IDC_CANCEL, [this] { accept(); }, IDC_HELP, [this] { OnHelp(); });
    QPushButton* ok = made.ok;
    QPushButton* cancel = made.cancel;
    QPushButton* help = made.help;
    // Enter runs OK whichever button has the focus.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* line = plat::ui::withControlId(new QFrame(this), IDC_STATIC_LINE);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    connect(m_SetButton, &QPushButton::clicked, this, [this] { OnSetLoggerTime(); });
    connect(getSystemTime, &QPushButton::clicked, this, [this] { OnGetSystemTime(); });

    // 230 x 151 dialog units.
    const DialogUnits du(fontMetrics());
    m_DatePicker->setGeometry(du.Rect(37, 22, 68, 15));
    m_TimePicker->setGeometry(du.Rect(127, 23, 73, 15));
    getSystemTime->setGeometry(du.Rect(75, 58, 81, 14));
    m_SetButton->setGeometry(du.Rect(78, 93, 76, 14));
    line->setGeometry(du.Rect(7, 118, 216, 1).adjusted(0, 0, 0, 1));
    ok->setGeometry(du.Rect(16, 128, 50, 14));
    cancel->setGeometry(du.Rect(91, 128, 50, 14));
    help->setGeometry(du.Rect(166, 128, 50, 14));
    setFixedSize(du.X(230), du.Y(151));

    // Time 0 until the logger's clock comes; nothing to send before that.
    std::tm epoch{};
    epoch.tm_year = 70;
    epoch.tm_mday = 1;
    ShowWallTime(epoch);
    m_SetButton->setEnabled(false);
    EnablePickers(false);

    // Tab order as the template lists its controls.
    setTabOrder(m_TimePicker, m_DatePicker);
    setTabOrder(m_DatePicker, m_SetButton);
    setTabOrder(m_SetButton, getSystemTime);
    setTabOrder(getSystemTime, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, help);
    ok->setFocus();
}

void CSetLoggerTimeDialog::OnInitDialog()
{
    // A request that cannot go out leaves the pickers disabled, as a time-out does.
    CxStateGet(GetCommsWindow());
}

void CSetLoggerTimeDialog::EnablePickers(bool enable)
{
    m_TimePicker->setEnabled(enable);
    m_DatePicker->setEnabled(enable);
}

void CSetLoggerTimeDialog::ShowWallTime(const std::tm& fields)
{
    m_DatePicker->setDate(QDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday));
    // A leap second shows as the second before it.
    m_TimePicker->setTime(QTime(fields.tm_hour, fields.tm_min, std::min(fields.tm_sec, 59)));
}

void CSetLoggerTimeDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded())
        return;
    switch (reply.m_MessageCode) {
    case TSM_STATEGET:
        OnStateReply(reply);
        break;
    case TSM_TIMESET:
        OnTimeSetReply(reply);
        break;
    default:
        break;
    }
}

void CSetLoggerTimeDialog::OnStateReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        ShowReplyError(this, reply);
        return;
    }
    const std::optional<LoggerState> state =
        LoggerState::FromPayload(ReplyPayload(reply));
    if (!state) {
        plat::ui::messageBox(QStringLiteral("Reply with insufficient data received"),
                             QStringLiteral("Bad Reply From Logger"), plat::ui::Buttons::Ok, plat::ui::Icon::Error,
                             this);
        return;
    }
    const std::uint32_t clock = state->Clock();
    const std::time_t wall = clock;
    std::tm fields{};
    gmtime_r(&wall, &fields);
    EnablePickers(true);
    m_Time = LoggerClockToLocalTime(clock);
    ShowWallTime(fields);
    m_SetButton->setEnabled(true);
}

void CSetLoggerTimeDialog::OnTimeSetReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        // The code as the logger sent it (Comweave hands it over in host order).
        const ReplyError error = ReadReplyError(reply);
        plat::ui::messageBox(
            QString::asprintf("Error (0x%04X) encountered while setting clock\n\n", unsigned{error.code}) + error.text,
            QStringLiteral("Error Setting Clock"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
        return;
    }
    SetStatusText(QStringLiteral("Clock Set"));
}

void CSetLoggerTimeDialog::OnCommsTimeout(std::uint16_t, std::uint16_t)
{
    if (IsEnded())
        return;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
}

void CSetLoggerTimeDialog::OnSetLoggerTime()
{
    if (!m_Session.IsOperationAllowed(TSM_TIMESET)) {
        plat::ui::messageBox(QString::fromLatin1(kNoRightsText), kSetTimeTitle, plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
        return;
    }
    const QDate date = m_DatePicker->date();
    const QTime time = m_TimePicker->time();
    const std::optional<std::uint32_t> value =
        WallTimeToLoggerClock(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
    if (!value) {
        // Past 06:28:15 on the last day: the clock would wrap round to 1970.
        plat::ui::messageBox(QStringLiteral("The logger's clock cannot be set to this date.\n\nChoose a time from "
                                            "1 January 1970, 00:00:00\nto 7 February 2106, 06:28:15."),
                             kSetTimeTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    // The reply comes to OnTimeSetReply.
    CxTimeSet(GetCommsWindow(), *value);
}

void CSetLoggerTimeDialog::OnGetSystemTime()
{
    const std::int64_t now = std::chrono::system_clock::to_time_t(plat::clock().wallNow());
    const std::time_t time = now;
    std::tm fields{};
    if (!localtime_r(&time, &fields))
        return;
    m_Time = now;
    ShowWallTime(fields);
    m_SetButton->setEnabled(true);
}

void CSetLoggerTimeDialog::OnHelp()
{
    OpenHelpFile(this, kDialogHelpContextBase + IDD, kTitle);
}
