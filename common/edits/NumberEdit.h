#pragma once
// The one rule of every number field, typed, pasted or dropped into and read
// back: a field never drops or reinterprets a character. It takes digits, a
// sign where a number has one, one decimal separator and an exponent ("1e3",
// "2.5E-2"); the decimal separator is the point, and under a user's locale
// that writes a decimal comma (QLocale(), as the desktop starts the
// program) the comma too, read as the point. No grouping separator is ever
// read: "1.500" is one and a half under every locale, "1,500" one and a
// half under a decimal comma and refused under any other. Every other
// character, and one out of place (a second separator, a sign inside the
// number), is refused whole by the rule of the refusing edits
// (EditGuard.h), with a beep and one box that names it. A text the program
// gives the field (always with a point) is taken whole.

#include <QString>
#include <QStringView>

#include <optional>

class QLineEdit;

namespace plat::ui {
class DataExchange;
}

enum class NumberForm {
    Whole,     // digits alone
    Unsigned,  // a decimal number without a minus
    Signed,    // a decimal number
};

// Whether the user's locale writes a decimal comma.
bool DecimalCommaLocale();

// Where the text stops being the beginning of a number of the form: the
// index of the first character no such number has there, the text's size
// when there is none.
qsizetype NumberTextBreak(QStringView text, NumberForm form);

// The number a field's text holds: a decimal number of either sign, with
// its decimal separator as above and blanks around it allowed; none for
// any other text or a value beyond a double.
std::optional<double> ReadNumberText(QStringView text);

// Holds the edit to the rule for numbers of the form, and to at most
// maxChars characters (0: no limit).
void GuardNumberEdit(QLineEdit* edit, NumberForm form, int maxChars = 0);

// The data exchange of a field of a decimal number: on loading, the number
// with a point and up to 15 significant digits; on saving, ReadNumberText
// of the edit's text, or "Please enter a number." and the exchange fails,
// the value as it was.
bool ddxNumber(plat::ui::DataExchange& dx, int id, double& value);
