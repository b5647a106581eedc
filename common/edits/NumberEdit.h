#pragma once
// The one rule of every number field, typed, pasted or dropped into and read
// back: a field never drops or reinterprets a character. It takes digits, a
// sign where a number has one, one decimal separator and an exponent ("1e3",
// "2.5E-2"); the decimal separator is the point, and under a user's locale
// that writes a decimal comma (QLocale(), as the desktop starts the
// program) the comma too, read as the point. No grouping separator is ever
// read: "1,500" is one and a half under a decimal comma and refused under
// any other; "1.500" one and a half, save under a locale that groups
// thousands with a point (de_DE, tr_TR), whose own writing reads it as
// fifteen hundred: there a text of that form is neither, and is refused at
// reading, naming the readings its field can take (a whole number's field
// fifteen hundred alone). Every other
// character, and one out of place (a second separator, a sign inside the
// number), is refused whole by the rule of the refusing edits
// (EditGuard.h), with a beep and one box that names it. A text the program
// gives the field is taken whole, and reads back as the number it was made
// of, untouched or edited digit by digit: the program writes a field's
// number as the user's locale writes a decimal, "1,875" under a decimal
// comma, never a text the field's own rule refuses, with every digit it
// needs to come back as itself (DoubleFieldText, FloatFieldText), and an
// untouched field gives back the number kept, bit for bit
// (ReadDoubleField, ReadFloatField). What
// files, frames and equations hold keeps the point (numbers/DecimalText.h).

#include "plat/ui/MessageBox.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

class QLineEdit;
class QWidget;

namespace plat::ui {
class DataExchange;
}

enum class NumberForm {
    Whole,        // digits alone
    SignedWhole,  // digits after a sign
    Hex,          // hexadecimal digits alone, of either case
    Unsigned,     // a decimal number without a minus
    Signed,       // a decimal number
};

// Whether the user's locale writes a decimal comma.
bool DecimalCommaLocale();

// Where the text stops being the beginning of a number of the form: the
// index of the first character no such number has there, the text's size
// when there is none.
qsizetype NumberTextBreak(QStringView text, NumberForm form);

// The number a field's text holds: a decimal number of either sign, with
// its decimal separator as above and blanks around it allowed; none for
// any other text, a value beyond a double, or a text the user's locale
// reads otherwise (below). For none, refusal (when given) becomes what the
// field says of the text: GroupedNumberMessage's box for a grouped number,
// else "Please enter a number.".
std::optional<double> ReadNumberText(QStringView text, QString* refusal = nullptr);

// The text a field shows of a number the program keeps, which reads back as
// that very number in the type it is kept in: the fewest digits that give
// back the same double (17 at most) or the same float (nine at most; not the
// digits of the double it widens to), as the standard library finds them,
// in "%g"'s layout (decimal::FormatGeneralShortest), the decimal point the
// user's decimal comma under a locale that writes one. A format of a set
// count of digits ("%g", "%f") is for what is only shown: a field of a kept
// number filled with it and read back on OK rounds what the user never
// touched.
QString DoubleFieldText(double value);
QString FloatFieldText(float value);

// The number a field of a kept number holds once its dialog is OK'd: the
// kept number itself, bit for bit, while the field still shows the text
// DoubleFieldText or FloatFieldText gave it (also a number no text reads
// back, infinite or not a number); else ReadNumberText of what the user
// made of it. A float field refuses a number beyond a float, saying so in
// refusal, and takes the float nearest the text (decimal::ParseFloat), not
// the float nearest its double.
std::optional<double> ReadDoubleField(QStringView text, double kept, QString* refusal = nullptr);
std::optional<float> ReadFloatField(QStringView text, float kept, QString* refusal = nullptr);

// The float a text typed for one holds, where no number is kept (a value
// to send): ReadFloatField's reading of a text the user made.
std::optional<float> ReadFloatText(QStringView text, QString* refusal = nullptr);

// Under a locale that groups thousands with a point, a text that its own
// writing reads as a whole number ("1.500", "-12.000"; not "0.250", "1.5"
// or "1.5000"): the box's text naming both readings; empty for any other
// text, or under any other locale.
QString GroupedNumberMessage(QStringView text);

// The whole number a field's text holds: digits after a sign, blanks around
// them allowed; none for any other text or a number beyond 64 bits. For
// none, refusal (when given) becomes, for a number the locale writes
// grouped (the user may have meant the thousands), a box that names its
// whole reading alone where GroupedNumberMessage's names both ("1.500"
// "can be read only as 1500 here"), else "Please enter an integer.".
std::optional<std::int64_t> ReadWholeText(QStringView text, QString* refusal = nullptr);

// ReadWholeText of a number for a destination that holds least to greatest
// (a field of a record, a byte of a frame): a whole number outside them,
// also one beyond 64 bits, is none, never cut or brought to the nearer
// end, and refusal becomes "Please enter an integer between least and
// greatest.", as it does for a number written grouped whose whole reading
// is outside them.
std::optional<std::int64_t> ReadWholeText(QStringView text, std::int64_t least, std::int64_t greatest,
                                          QString* refusal = nullptr);
// That box's text.
QString WholeRangeMessage(std::int64_t least, std::int64_t greatest);

// Where a text stands against a destination of least to greatest, as
// ReadWholeText reads it.
enum class WholeTextPlace {
    Within,    // a whole number from least to greatest
    NoNumber,  // no whole number at all
    Below,     // a whole number under least, one beyond 64 bits too
    Above,     // a whole number over greatest, one beyond 64 bits too
};
// Where text stands, and its number (when given) while it is within.
WholeTextPlace PlaceWholeText(QStringView text, std::int64_t least, std::int64_t greatest,
                              std::int64_t* value = nullptr);

// How a field of a whole number tells, in a box, a text it refuses, in its
// own words: a number outside the range in the range's words, a text that
// holds no whole number in "Please enter a positive integer." under the
// program's name with the warning icon, or as the range when it says so.
struct WholeRefusal {
    // The field the range's words name: "<name> must be between <least>
    // and <greatest>"; without one, WholeRangeMessage's words.
    QString name;
    // The range box's title (empty: the program's name) and icon.
    QString title;
    plat::ui::Icon icon = plat::ui::Icon::Warning;
    // The field's own words for a number under least, or over greatest, in
    // place of the range's.
    QString below;
    QString above;
    // A text that holds no whole number is told as the range is.
    bool noNumberAsRange = false;
};
// The range's words that name a field.
QString NamedRangeMessage(const QString& name, std::int64_t least, std::int64_t greatest);

// The number a field's text holds from least to greatest; none, after the
// box refusal makes of the text over parent, for any other text. A number
// the locale writes grouped ("1.500") is offered in the box as the whole
// number it may mean where the field holds that, as ReadWholeText's box
// offers it; else it is told as that number would be.
std::optional<std::int64_t> ReadWholeField(QStringView text, std::int64_t least, std::int64_t greatest,
                                           const WholeRefusal& refusal, QWidget* parent);
// Whether a whole field keeps the number given it (what its destination
// stores) at OK, unread and never refused, however far outside the range
// it lies: a field the user cannot see (hidden, itself or a widget between
// it and its page: the window, or a page of a stack or tab), or one that
// still shows the given number. A value the user cannot see or did not
// change never keeps OK from closing; it is kept as stored.
bool KeepsGivenWhole(const QLineEdit* edit, std::int64_t given);
// ReadWholeField of the edit's text, or the number given while the field
// keeps it (KeepsGivenWhole).
std::optional<std::int64_t> ReadGivenWholeField(const QLineEdit* edit, std::int64_t given, std::int64_t least,
                                                std::int64_t greatest, const WholeRefusal& refusal, QWidget* parent);
// That box, for a text that stands at place (not within), where the range
// is decided elsewhere (a model's check of what a page holds).
void TellWholeRefusal(WholeTextPlace place, std::int64_t least, std::int64_t greatest, const WholeRefusal& refusal,
                      QWidget* parent);

// Holds the edit to the rule for numbers of the form, and to at most
// maxChars characters (0: no limit).
void GuardNumberEdit(QLineEdit* edit, NumberForm form, int maxChars = 0);

// Whether the edit's text is a number of the form. A text with a character
// out of place is told in the box that refuses it at typing, naming it;
// one that holds no number yet (empty, a lone sign) as the data exchange
// tells it. The edit then has the focus and its text is selected.
bool CheckNumberEdit(QLineEdit* edit, NumberForm form);

// The data exchange of a field of a decimal number kept as a double or a
// float: on loading, the number's DoubleFieldText or FloatFieldText; on
// saving, ReadDoubleField or ReadFloatField of the edit's text (the number
// as it was while the field is untouched), or the box of its refusal and
// the exchange fails, the value as it was.
bool ddxNumber(plat::ui::DataExchange& dx, int id, double& value);
bool ddxNumber(plat::ui::DataExchange& dx, int id, float& value);

// The data exchange of a field of a whole number its destination holds
// least to greatest (a record's 16 bits, four bits of a flags word, what a
// setting takes): on loading, the number; on saving, ReadWholeField within
// them, or the box of its refusal and the exchange fails, the value as it
// was. Every whole-number field of a dialog reads through it, or, off a
// data exchange, through ReadWholeField.
bool ddxWhole(plat::ui::DataExchange& dx, int id, std::uint32_t& value, std::uint32_t least,
              std::uint32_t greatest, const WholeRefusal& refusal = {});
// ddxWhole of a field hidden in some mode of its dialog: on saving, the
// value stays as it was while the field keeps it (KeepsGivenWhole).
bool ddxGivenWhole(plat::ui::DataExchange& dx, int id, std::uint32_t& value, std::uint32_t least,
                   std::uint32_t greatest, const WholeRefusal& refusal = {});
