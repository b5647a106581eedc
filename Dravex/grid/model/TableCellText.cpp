// A cell's text and value: numbers, booleans, dates and currency in the
// user's locale (QLocale()). Numbers cross into and out of the runtime's
// conversions in the C locale, whatever the process locale is.

#include "TableCell.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// Precisions past this print nothing a double holds and only make the text
// longer than the locale step takes.
constexpr int kMaxCellPrecision = 400;
// The locale step writes into 256 characters; a longer text keeps the plain
// form with the locale's decimal separator.
constexpr int kLocaleNumberRoom = 255;

// Day 0 of the count: 1 January 1900 is day 2 and 29 December 1899 is day -1.
const QDate kDayZero(1899, 12, 30);
// The range of dates the day count holds: 1 January 100 to 31 December 9999.
constexpr double kFirstDay = -657434.0;
// Exclusive bound, the day after 31 December 9999. TableDateFromDays also maps infinite and NaN
// counts to it, so that its range check refuses them.
constexpr double kLastDay = 2958466.0;

locale_t cLocale()
{
    // Created at the first call and kept for the life of the process, as printfNumber and
    // ParseNumber use it again and again.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

QString printfNumber(const char* format, int precision, double value)
{
    // The process locale (set by Qt from the desktop) must not reach the
    // runtime's conversion: the text is read back as "." numbers.
    const locale_t previous = uselocale(cLocale());
    // A null buffer of size 0 makes snprintf report the length without writing. A large double
    // with many decimals runs to hundreds of characters, so no fixed buffer is assumed.
    const int length = std::snprintf(nullptr, 0, format, precision, value);
    QByteArray bytes(length > 0 ? length + 1 : 1, '\0');
    if (length > 0)
        std::snprintf(bytes.data(), static_cast<std::size_t>(length) + 1, format, precision, value);
    // uselocale switches the calling thread only, and the switch lasts until undone. It is put
    // back before either return, or later code on this thread would go on running in the C locale.
    uselocale(previous);
    if (length <= 0)
        return {};
    // Drops the extra byte that held the terminating zero, which must not become part of the text.
    bytes.resize(length);
    return QString::fromLatin1(bytes);
}

void chopAll(QString& text, QChar c)
{
    while (!text.isEmpty() && text.back() == c)
        text.chop(1);
}

// The locale's number format of a plain "-ddd.ddd" text with the given
// decimal places: grouping by 3, the locale's separators and sign. Null when
// the text is no such number.
QString localeNumberText(const QString& plain, int decimals)
{
    const QLocale locale;
    qsizetype i = 0;
    bool negative = false;
    if (i < plain.size() && plain[i] == u'-') {
        negative = true;
        ++i;
    }
    QString whole;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII 0 to 9.
    while (i < plain.size() && plain[i].isDigit() && plain[i].unicode() < 128)
        whole.append(plain[i++]);
    QString fraction;
    if (i < plain.size() && plain[i] == u'.') {
        ++i;
        while (i < plain.size() && plain[i].isDigit() && plain[i].unicode() < 128)
            fraction.append(plain[i++]);
    }
    // The whole text must have been read. "inf", "nan" and a lone "-" end here with a null text,
    // which makes TableNumberText use its fallback.
    if (i != plain.size() || (whole.isEmpty() && fraction.isEmpty()))
        return {};
    if (fraction.size() < decimals)
        fraction.append(QString(decimals - fraction.size(), u'0'));
    fraction.truncate(decimals);
    // TableNumberText strips leading zeros when no precision is set, so 0.5 arrives as ".5" and
    // gets its zero back here.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString grouped;
    const QString group = locale.groupSeparator();
    for (qsizetype d = 0; d < whole.size(); ++d) {
        // A separator goes before a digit when the count of digits from it to the end is a
        // multiple of 3: "1234567" gets one at d = 1 (6 left) and d = 4 (3 left).
        if (d > 0 && (whole.size() - d) % 3 == 0)
            grouped.append(group);
        grouped.append(whole[d]);
    }
    QString text = grouped;
    if (decimals > 0)
        text += locale.decimalPoint() + fraction;
    if (negative)
        text = locale.negativeSign() + text;
    return text;
}

// Tries the short, four-digit-year and long date forms in turn, and the first that fits the
// trimmed text wins. On failure out is left untouched. In a form with a two-digit year, 49 is read
// as 1949 and moved to 2049, while 50 stays 1950.
bool readDateText(const QString& text, QDateTime& out)
{
    const QLocale locale;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QString fullYearDate = shortDate;
    // A short form such as "M/d/yy" does not take "1/2/2024"; the widened copy "M/d/yyyy" does.
    // When the locale's form already has four digits, both entries are the same.
    if (!fullYearDate.contains(QStringLiteral("yyyy")))
        fullYearDate.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    const QString dateForms[] = {shortDate, fullYearDate, locale.dateFormat(QLocale::LongFormat)};
    const QString timeForms[] = {locale.timeFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat)};
    for (const QString& dateForm : dateForms) {
        QDateTime when;
        for (const QString& timeForm : timeForms) {
            when = locale.toDateTime(trimmed, dateForm + u' ' + timeForm);
            if (when.isValid())
                break;
        }
        if (!when.isValid()) {
            // No time form fitted, so the text is tried as a date alone, which counts as midnight.
            const QDate date = locale.toDate(trimmed, dateForm);
            if (date.isValid())
                when = QDateTime(date, QTime(0, 0));
        }
        if (!when.isValid())
            continue;
        // A two-digit year reads as 1950 to 2049, as the desktop's own dates do.
        if (!dateForm.contains(QStringLiteral("yyyy")) && when.date().year() < 1950)
            when = when.addYears(100);
        out = when;
        return true;
    }
    return false;
}

}  // namespace

// A negative precision means as many decimals as needed, up to 20; otherwise the decimals are
// fixed. With plain set the result is the C form with "." and no grouping, else it goes through
// localeNumberText.
QString TableNumberText(double value, int precision, bool plain)
{
    QString text;
    if (precision >= 0) {
        text = printfNumber("%1.*f", precision < kMaxCellPrecision ? precision : kMaxCellPrecision, value);
    } else {
        text = printfNumber("%.*f", 20, value);
        // Trailing zeros go first, then leading ones: 2.5 is printed with 20 decimals and becomes
        // "2.5", 0.5 becomes ".5". A zero shrinks to "." and, after the next two steps, is set
        // back to "0".
        chopAll(text, u'0');
        while (!text.isEmpty() && text.front() == u'0')
            text.remove(0, 1);
    }
    if (!text.isEmpty() && text.back() == u'.')
        text.chop(1);
    if (text.isEmpty())
        text = QStringLiteral("0");
    if (plain)
        return text;
    int decimals = 0;
    if (precision >= 0) {
        decimals = precision < kMaxCellPrecision ? precision : kMaxCellPrecision;
    } else {
        // Without a precision the decimals are counted from the trimmed text, so localeNumberText
        // neither pads nor cuts: "2.5" gives 3 - 1 - 1 = 1.
        const qsizetype dot = text.lastIndexOf(u'.');
        decimals = dot < 0 ? 0 : static_cast<int>(text.size() - dot - 1);
    }
    const QString formatted = localeNumberText(text, decimals);
    if (formatted.isNull() || formatted.size() > kLocaleNumberRoom) {
        QString fallback = text;
        fallback.replace(u'.', QLocale().decimalPoint());
        return fallback;
    }
    return formatted;
}

// Returns 1 and leaves days unchanged when the date or time does not exist or lies outside the
// range. Noon on 1 January 1900 gives 2 + 43200 / 86400 = 2.5.
int TableDaysFromDate(int second, int minute, int hour, int day, int month, int year, double& days)
{
    const QDate date(year, month, day);
    if (!date.isValid() || !QTime::isValid(hour, minute, second, 0))
        return 1;
    const double whole = static_cast<double>(kDayZero.daysTo(date));
    if (whole < kFirstDay || whole >= kLastDay)
        return 1;
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before day zero the fraction still counts forwards into the day.
    days = whole >= 0 ? whole + fraction : whole - fraction;
    return 0;
}

int TableDateFromDays(double days, int& second, int& minute, int& hour, int& day, int& month, int& year)
{
    // The whole days name the date (before day zero the fraction counts
    // forwards into the day, so -1.25 is 29 December 1899, 6:00).
    double whole = std::isfinite(days) ? std::trunc(days) : kLastDay;
    // For an infinite or NaN count this difference is not finite. whole is kLastDay then, so the
    // next step takes 0 seconds instead of rounding it.
    const double fraction = std::fabs(days - whole);
    // Round to the second, carrying a full day into the date.
    long long seconds = whole < kLastDay ? std::llround(fraction * 86400.0) : 0;
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += days >= 0 ? 1.0 : -1.0;
    }
    // Checked after the carry, because rounding up the last half second of 31 December 9999 moves
    // whole onto kLastDay.
    if (whole < kFirstDay || whole >= kLastDay) {
        second = minute = hour = day = month = year = -1;
        return 1;
    }
    const QDate date = kDayZero.addDays(static_cast<qint64>(whole));
    year = date.year();
    month = date.month();
    day = date.day();
    hour = static_cast<int>(seconds / 3600);
    minute = static_cast<int>(seconds / 60 % 60);
    second = static_cast<int>(seconds % 60);
    return 0;
}

// Reads the number at the start of the text and always returns 0. Text after the number is
// ignored, so "12 kg" gives 12, and a text with no number at its start gives 0.
int CTableCell::ParseNumber(const QString& text, double& value)
{
    const QLocale locale;
    QString plain = text;
    const QString group = locale.groupSeparator();
    const QString currency = locale.currencySymbol();
    // Grouping must go before the decimal separator is changed. With "." as group and "," as
    // decimal, "1.234,5" becomes "1234,5" and then "1234.5"; in the other order the new decimal
    // point would be removed as well.
    if (!group.isEmpty())
        plain.remove(group);
    if (!currency.isEmpty())
        plain.remove(currency);
    const QString decimal = locale.decimalPoint();
    if (!decimal.isEmpty() && decimal != QStringLiteral("."))
        plain.replace(decimal, QStringLiteral("."));
    const QByteArray bytes = plain.toUtf8();
    value = strtod_l(bytes.constData(), nullptr, cLocale());
    return 0;
}

int CTableCell::ParseBool(const QString& text, int& flag)
{
    // Only the first character counts: "0", "F" or "f" gives 0, and everything else, an empty text
    // included, gives 1.
    flag = (text.startsWith(u'0') || text.startsWith(u'F') || text.startsWith(u'f')) ? 0 : 1;
    return 0;
}

int CTableCell::ParseDate(const QString& text, int& second, int& minute, int& hour, int& day, int& month,
                          int& year)
{
    QDateTime when;
    if (!readDateText(text, when)) {
        second = minute = hour = day = month = year = -1;
        return 1;
    }
    year = when.date().year();
    month = when.date().month();
    day = when.date().day();
    hour = when.time().hour();
    minute = when.time().minute();
    second = when.time().second();
    return 0;
}

// --- text and value of a cell ---

int CTableCell::SetText(const QString& text)
{
    m_Text = text;
    m_DataType = CELLDATA_TEXT;
    // An empty text clears CELLPROP_TEXT, so the getters treat the cell as having no content. The
    // datatype bit stays as it was.
    if (!text.isEmpty())
        m_PropertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    else
        m_PropertyMask &= ~CELLPROP_TEXT;
    return 0;
}

int CTableCell::AppendText(const QString& text)
{
    if (!(m_PropertyMask & CELLPROP_TEXT))
        return 1;
    m_Text += text;
    m_DataType = CELLDATA_TEXT;
    m_PropertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

int CTableCell::GetText(QString& out)
{
    const QString* text = GetDisplayText();
    if (text == nullptr)
        return 1;
    out = *text;
    return 0;
}

// -1 stands for no precision set. A negative precision that was set counts as 0 decimals.
void CTableCell::buildNumberText()
{
    const int precision = (m_PropertyMask & CELLPROP_PRECISION) ? (m_Precision >= 0 ? m_Precision : 0) : -1;
    m_Text = TableNumberText(m_Value, precision, (m_PropertyMask & CELLPROP_PLAINNUMBER) != 0);
}

// Returns null for a cell without content. A number's text is rebuilt at each call, so a changed
// precision or plain flag shows at once. The pointer refers to m_Text and its content changes with
// the cell.
const QString* CTableCell::GetDisplayText()
{
    if (!(m_PropertyMask & CELLPROP_TEXT))
        return nullptr;
    if (m_DataType == CELLDATA_NUMBER)
        buildNumberText();
    return &m_Text;
}

int CTableCell::GetTextLength() const
{
    return (m_PropertyMask & CELLPROP_TEXT) ? static_cast<int>(m_Text.size()) : 0;
}

int CTableCell::SetNumber(double value)
{
    // The text is left empty until GetDisplayText builds it. CELLPROP_TEXT is still set below, as
    // that bit marks content and not a filled m_Text.
    m_Text.clear();
    m_Value = value;
    m_DataType = CELLDATA_NUMBER;
    m_PropertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

double CTableCell::GetNumber() const
{
    if (!(m_PropertyMask & CELLPROP_TEXT))
        return 0.0;
    // These three types keep their amount in m_Value. Text and booleans are read from m_Text,
    // which is why SetBool stores "1" or "0" and no word.
    if (m_DataType == CELLDATA_NUMBER || m_DataType == CELLDATA_DATE || m_DataType == CELLDATA_CURRENCY)
        return m_Value;
    double value = 0.0;
    ParseNumber(m_Text, value);
    return value;
}

namespace {

// Truncation towards zero that saturates instead of overflowing.
template <typename Int>
Int truncatedCellNumber(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    // The largest 64-bit long rounds up to 2^63 as a double, a value the type cannot hold; with >=
    // that value saturates too and never reaches the cast.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

}  // namespace

// Unlike the overload that returns a double and answers 0.0, the overloads with an out parameter
// report a cell without content by returning 1, and leave out unchanged.
int CTableCell::GetNumber(int& out) const
{
    if (!(m_PropertyMask & CELLPROP_TEXT))
        return 1;
    out = truncatedCellNumber<int>(GetNumber());
    return 0;
}

int CTableCell::GetNumber(long& out) const
{
    if (!(m_PropertyMask & CELLPROP_TEXT))
        return 1;
    out = truncatedCellNumber<long>(GetNumber());
    return 0;
}

int CTableCell::GetNumber(float& out) const
{
    if (!(m_PropertyMask & CELLPROP_TEXT))
        return 1;
    out = static_cast<float>(GetNumber());
    return 0;
}

int CTableCell::GetNumber(double& out) const
{
    if (!(m_PropertyMask & CELLPROP_TEXT))
        return 1;
    out = GetNumber();
    return 0;
}

int CTableCell::SetBool(int flag)
{
    m_Text = flag != 0 ? QStringLiteral("1") : QStringLiteral("0");
    m_DataType = CELLDATA_BOOL;
    m_PropertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

// True for a number above zero or a text starting with "T" or "t". This is narrower than
// ParseBool: "yes" gives 1 there but 0 here.
int CTableCell::GetBool() const
{
    if (GetNumber() > 0)
        return 1;
    if ((m_PropertyMask & CELLPROP_TEXT) && (m_Text.startsWith(u'T') || m_Text.startsWith(u't')))
        return 1;
    return 0;
}

int CTableCell::SetDate(int second, int minute, int hour, int day, int month, int year)
{
    double days = 0.0;
    // Checked before any member is written, so a refused date leaves the cell as it was.
    if (TableDaysFromDate(second, minute, hour, day, month, year, days) != 0)
        return 1;
    const QDateTime when(QDate(year, month, day), QTime(hour, minute, second));
    // The locale's short form usually shows no seconds; m_Value keeps them, and GetDate reads them
    // back from there.
    m_Text = QLocale().toString(when, QLocale::ShortFormat);
    m_Value = days;
    m_DataType = CELLDATA_DATE;
    m_PropertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

int CTableCell::GetDate(int& second, int& minute, int& hour, int& day, int& month, int& year)
{
    // A cell declared as a date answers from its day count. Other cells have their display text
    // parsed, and all six values are -1 when that fails.
    if (m_DataType == CELLDATA_DATE && (m_PropertyMask & CELLPROP_DATATYPE))
        return TableDateFromDays(m_Value, second, minute, hour, day, month, year);
    const QString* text = GetDisplayText();
    if (text == nullptr) {
        second = minute = hour = day = month = year = -1;
        return 1;
    }
    return ParseDate(*text, second, minute, hour, day, month, year);
}

int CTableCell::SetDataType(short type)
{
    // The type must also have been declared: m_DataType without its property bit is no reason to
    // skip the conversion.
    if (type == m_DataType && (m_PropertyMask & CELLPROP_DATATYPE))
        return 0;
    if (m_PropertyMask & CELLPROP_TEXT) {
        const short current = GetDataType();
        switch (type) {
        case CELLDATA_NUMBER: {
            double value = 0.0;
            ParseNumber(*GetDisplayText(), value);
            m_Value = value;
            m_Text.clear();
            break;
        }
        case CELLDATA_DATE: {
            int second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
            double days = 0.0;
            // A text that is no date, or one out of range, becomes day 0, 30 December 1899. The
            // displayed text stays as it is.
            if (ParseDate(*GetDisplayText(), second, minute, hour, day, month, year) != 0 ||
                TableDaysFromDate(second, minute, hour, day, month, year, days) != 0)
                days = 0.0;
            m_Value = days;
            break;
        }
        case CELLDATA_CURRENCY:
            // A number keeps its exact m_Value and only the text is fixed to two decimals: 12.5
            // shows "12.50".
            if (current == CELLDATA_NUMBER) {
                m_Text = printfNumber("%.*f", 2, m_Value);
            } else {
                // The amount keeps its fraction: 12.75 stays 12.75.
                double value = 0.0;
                ParseNumber(*GetDisplayText(), value);
                m_Value = value;
            }
            break;
        default:
            break;
        }
    }
    // Set after the conversion, because GetDisplayText goes by the current type. Were it already
    // CELLDATA_NUMBER, the text would be rebuilt from the old m_Value before it could be parsed.
    m_DataType = type;
    m_PropertyMask |= CELLPROP_DATATYPE;
    return 0;
}

short CTableCell::GetDataType() const
{
    return (m_PropertyMask & CELLPROP_DATATYPE) ? m_DataType : static_cast<short>(CELLDATA_TEXT);
}

int CTableCell::SetPrecision(int places)
{
    m_Precision = places;
    m_PropertyMask |= CELLPROP_PRECISION;
    return 0;
}

int CTableCell::GetPrecision() const
{
    // 0 is also the answer when no precision is set, although buildNumberText then shows up to 20
    // decimals.
    return (m_PropertyMask & CELLPROP_PRECISION) ? m_Precision : 0;
}
