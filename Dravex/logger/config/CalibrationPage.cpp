/*
 * Shows two calibration dates and a comment from the configuration image and writes them back on
 * OK. LoadFromImage remembers what each field showed; OnOK compares against that, so only changed
 * text is converted and untouched values keep their exact content. After a successful OK the
 * remembered values are renewed, which makes the stored state the new base for comparison.
 */
#include "CalibrationPage.h"

#include "ConfigSheet.h"
#include "LoggerTextEdit.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <chrono>
#include <limits>

#include "plat/Clock.h"

using plat::ui::withControlId;

namespace {

const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

}  // namespace

CCalibrationPage::CCalibrationPage(CConfigSheet& sheet) : CConfigPage(sheet, 459, QStringLiteral("Calibration"))
{
    m_LastDate = withControlId(new QLineEdit(this), IDC_LAST_DATE);
    m_DueDate = withControlId(new QLineEdit(this), IDC_DUE_DATE);
    m_Comments = withControlId(new QPlainTextEdit(this), IDC_COMMENTS);
    m_Comments->setFixedHeight(m_Comments->fontMetrics().lineSpacing() * 3 + 12);
    LimitLoggerText(m_Comments, LoggerTextLimits{static_cast<int>(kCalibCommentsTypedChars)});

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Last Calibration Date"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Calibration Due Date"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("MM/DD/YYYY"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("MM/DD/YYYY"), this), 1, 1);
    grid->addWidget(m_LastDate, 2, 0);
    grid->addWidget(m_DueDate, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Comments:"), this), 3, 0, 1, 2);
    grid->addWidget(m_Comments, 4, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
}

// Gives the calendar day in the PC's time zone; the time of day is lost, which is why FieldTime
// does not convert an unchanged field back.
QString CCalibrationPage::DateText(std::uint32_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).date().toString(kDateFormat);
}

// Takes the text as midnight local time of that day. In a UTC zone "01/02/1970" gives 86400, while
// "12/31/1969" gives -86400 and is refused, as the result must fit an unsigned 32-bit number.
std::optional<std::uint32_t> CCalibrationPage::DateSeconds(const QString& text)
{
    QDate date = QDate::fromString(text.trimmed(), kDateFormat);
    // The second format accepts a month and day without leading zeros, such as "3/5/2024".
    if (!date.isValid())
        date = QDate::fromString(text.trimmed(), QStringLiteral("M/d/yyyy"));
    if (!date.isValid())
        return std::nullopt;
    const qint64 seconds = QDateTime(date, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
    if (seconds < 0 || seconds > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(seconds);
}

void CCalibrationPage::OnSetActive()
{
    CConfigPage::OnSetActive();
    ApplyReadOnlySetting();
}

// Read again at each activation, so a change in the settings file shows the next time the page is
// opened. A missing entry counts as 0 and leaves the fields editable. Read-only fields still take
// the text that LoadFromImage sets.
void CCalibrationPage::ApplyReadOnlySetting()
{
    const bool readOnly =
        plat::GetPrivateProfileInt("Hidden", "MakeCalControlsReadOnly", 0, Sheet().SettingsFile().c_str()) != 0;
    m_LastDate->setReadOnly(readOnly);
    m_DueDate->setReadOnly(readOnly);
    m_Comments->setReadOnly(readOnly);
}

void CCalibrationPage::LoadFromImage()
{
    ConfigImage& image = Image();
    QLineEdit* fields[2] = {m_LastDate, m_DueDate};
    for (int which = 0; which < 2; ++which) {
        // The logger's times are signed: a negative one counts as 0, and 0
        // means no date.
        const auto raw = static_cast<std::int32_t>(image.CalibTime(which));
        if (raw > 0)
            fields[which]->setText(DateText(static_cast<std::uint32_t>(raw)));
        // Taken from the field after it was filled, so the comparison in FieldTime is between two
        // texts of the same widget.
        m_LoadedText[which] = fields[which]->text();
    }
    // Ends the comment array with a zero whatever the logger sent; this has to come before
    // CalibComments is called below.
    image.calib[ConfigImage::kCalibLength - 1] = 0;
    // The 21 characters the field holds are shown whole; left as shown they
    // go back with their own bytes, which the edit does not always give back
    // (it turns a carriage return into a line break).
    m_LoadedComments = image.CalibComments();
    SetLoggerText(m_Comments, m_LoadedComments);
    // Read back from the edit, not taken from the loaded comments, since the edit may have altered
    // the text and OnOK would then see a change nobody made.
    m_ShownComments = PlainEditText(m_Comments);
}

std::uint32_t CCalibrationPage::FieldTime(QLineEdit* field, int which)
{
    // A date left as shown keeps the logger's time, none (an empty field)
    // included.
    if (field->text() == m_LoadedText[which])
        return Image().CalibTime(which);
    if (const auto seconds = DateSeconds(field->text()))
        return *seconds;
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(plat::clock().wallNow().time_since_epoch()).count());
}

bool CCalibrationPage::OnOK()
{
    // The comments are settled first because they alone can fail here; returning at that point
    // leaves the image untouched, dates included.
    const QString shown = PlainEditText(m_Comments);
    const std::optional<LoggerText> comments =
        shown == m_ShownComments ? m_LoadedComments : TypedLoggerText(shown, m_Comments);
    if (!comments)
        return false;
    ConfigImage& image = Image();
    const std::uint32_t last = FieldTime(m_LastDate, 0);
    const std::uint32_t due = FieldTime(m_DueDate, 1);
    image.SetCalibTime(0, last);
    image.SetCalibTime(1, due);
    image.SetCalibComments(*comments);
    // Renews the base for comparison, so a second OK without further edits writes the same times
    // again instead of converting the texts.
    m_LoadedText[0] = m_LastDate->text();
    m_LoadedText[1] = m_DueDate->text();
    // Taken from the image, so that the copy matches what SetCalibComments stored.
    m_LoadedComments = image.CalibComments();
    m_ShownComments = shown;
    return true;
}
