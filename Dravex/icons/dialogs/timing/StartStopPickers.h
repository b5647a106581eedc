#pragma once
// The start and stop of the start-stop clock's and the scheduler's
// dialogs: a date and a time picker each with its am/pm pair, and "Now".
// The pickers hold wall-clock fields; stored, they are the logger's clock
// (seconds since 1970 of that wall time counted as UTC), so a summer time
// stays what the user picked in any time zone.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

class QDateEdit;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QWidget;

class CStartStopPickers {
public:
    enum ControlId {
        IDC_NOW = 4,
        IDC_START_AM = 1295,
        IDC_START_PM = 1296,
        IDC_STOP_AM = 1297,
        IDC_STOP_PM = 1298,
        IDC_START_DATE = 11013,
        IDC_STOP_DATE = 11014,
        IDC_START_TIME = 11015,
        IDC_STOP_TIME = 11016,
    };
    enum Which { kStart = 0, kStop = 1 };

    // The controls, children of dialog, with their behaviour: a time
    // change moves its am/pm pair; am or pm moves both times by twelve
    // hours where they disagree; "Now" sets all four pickers.
    explicit CStartStopPickers(QWidget* dialog);

    // Places the pickers of which in row of grid from column: date, time, am, pm.
    void AddTo(QGridLayout* grid, Which which, int row, int column) const;
    QPushButton* NowButton() const { return m_Now; }
    void SetDateRange(QDate first, QDate last);

    // Shows a stored time; false leaves the picker without a time.
    void Show(Which which, std::uint32_t stored);
    // Sets the picker to the current wall-clock time plus days.
    void ShowNow(Which which, int days = 0);
    bool HasTime(Which which) const { return m_HasTime[which]; }
    // The picked date and time as the logger's clock.
    std::uint32_t Stored(Which which) const;
    // The am/pm choices applied to both times.
    void ApplyAmPm();
    void SetVisible(bool shown);
    void SetStopEnabled(bool enabled);

    // The wall-clock time now (the program's clock, in the local zone).
    static QDateTime WallNow();

private:
    void FollowHour(Which which);
    void SetPicker(Which which, const QDateTime& wall);

    QDateEdit* m_Date[2];
    QTimeEdit* m_Time[2];
    QRadioButton* m_Am[2];
    QRadioButton* m_Pm[2];
    QPushButton* m_Now;
    bool m_HasTime[2] = {false, false};
};
