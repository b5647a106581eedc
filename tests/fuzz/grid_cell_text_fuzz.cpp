// Any bytes as a cell's text in an English or a German locale: the parsers
// answer in range, a number's locale text reads back as its value, and every
// data type conversion of the text leaves a readable cell.

#include "TableCell.h"

#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void checkDateParts(int result, int second, int minute, int hour, int day, int month, int year)
{
    if (result != 0) {
        if (second != -1 || minute != -1 || hour != -1 || day != -1 || month != -1 || year != -1)
            std::abort();
        return;
    }
    if (second < 0 || second > 59 || minute < 0 || minute > 59 || hour < 0 || hour > 23 || day < 1 || day > 31 ||
        month < 1 || month > 12)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 11)
        return 0;
    QLocale::setDefault(QLocale((data[0] & 1) ? QStringLiteral("de_DE") : QStringLiteral("en_US")));
    const int precision = (data[1] & 0x80) ? -1 : data[1] % 40;
    const bool plain = (data[1] & 0x40) != 0;
    double value = 0;
    std::memcpy(&value, data + 2, sizeof value);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 10), static_cast<qsizetype>(size - 10));

    double parsed = 0;
    if (CTableCell::ParseNumber(text, parsed) != 0)
        std::abort();
    int flag = -1;
    if (CTableCell::ParseBool(text, flag) != 0 || (flag != 0 && flag != 1))
        std::abort();
    int s = 0, mi = 0, h = 0, d = 0, mo = 0, y = 0;
    checkDateParts(CTableCell::ParseDate(text, s, mi, h, d, mo, y), s, mi, h, d, mo, y);

    // The number's text; its locale form reads back as the value (to the
    // places printed).
    const QString shown = TableNumberText(value, precision, plain);
    if (shown.isEmpty())
        std::abort();
    if (!plain && std::isfinite(value)) {
        double back = 0;
        CTableCell::ParseNumber(shown, back);
        const double places = precision >= 0 ? 0.5 * std::pow(10.0, -precision) : 1e-20;
        if (!(std::fabs(back - value) <= places * 1.0000001 + std::fabs(value) * 1e-15))
            std::abort();
    }

    // Every conversion of the text, and of the number, leaves a cell whose
    // texts, numbers and dates can be read.
    for (short type = 1; type <= 5; ++type) {
        CTableCell cell;
        if (data[0] & 2)
            cell.SetNumber(value);
        else
            cell.SetText(text);
        if (precision >= 0)
            cell.SetPrecision(precision);
        cell.SetDataType(type);
        if (cell.GetDataType() != type)
            std::abort();
        const QString* display = cell.GetDisplayText();
        if (display != nullptr && display->size() != cell.GetTextLength())
            std::abort();
        (void)cell.GetNumber();
        (void)cell.GetBool();
        checkDateParts(cell.GetDate(s, mi, h, d, mo, y), s, mi, h, d, mo, y);
    }
    CTableCell date;
    if (date.SetDate(data[2] % 61, data[3] % 61, data[4] % 25, data[5] % 32, data[6] % 13,
                     1 + (data[7] | data[8] << 8) % 10000) == 0) {
        checkDateParts(date.GetDate(s, mi, h, d, mo, y), s, mi, h, d, mo, y);
        if (s != data[2] % 61 || y != 1 + (data[7] | data[8] << 8) % 10000)
            std::abort();
    }
    return 0;
}
