#include "NumberEdit.h"

#include "DecimalText.h"
#include "EditGuard.h"
#include "LoggerString.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStackedWidget>

#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace {

bool IsNumberDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHexLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The forms of a whole number, which take no separator and no exponent.
bool IsWholeForm(NumberForm form)
{
    return form == NumberForm::Whole || form == NumberForm::SignedWhole || form == NumberForm::Hex;
}

QString NumberRefusalText(NumberForm form, char32_t character)
{
    if (form == NumberForm::Hex)
        return QStringLiteral("This field takes a hexadecimal number (digits 0 to 9 and A to F): the character %1 "
                              "has no place in it.")
            .arg(NameCharacter(character));
    if (IsWholeForm(form))
        return QStringLiteral("This field takes a whole number: the character %1 has no place in it.")
            .arg(NameCharacter(character));
    QString text = QStringLiteral("This field takes a number: the character %1 has no place there.")
                       .arg(NameCharacter(character));
    if (character == U',' && !DecimalCommaLocale())
        text += QStringLiteral("\n\nThe decimal separator is a point.");
    return text;
}

void TellNumberRefusal(QWidget* edit, NumberForm form, int maxChars, const EditRefusal& refusal)
{
    QString title = QStringLiteral("Unacceptable Character");
    QString text;
    if (refusal.kind == EditRefusal::Kind::Length) {
        title = QStringLiteral("Number Too Long");
        text = QStringLiteral("This field holds at most %1 characters.").arg(maxChars);
    } else {
        text = NumberRefusalText(form, refusal.character);
    }
    text += QStringLiteral("\n\nWhat was typed or pasted was not taken.");
    plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, edit);
}

QString NotWholeMessage()
{
    return QStringLiteral("Please enter an integer.");
}

QString NotPositiveWholeMessage()
{
    return QStringLiteral("Please enter a positive integer.");
}

// What a field of the form says of a text that holds no number yet.
QString NoNumberMessage(NumberForm form)
{
    switch (form) {
    case NumberForm::Whole: return NotPositiveWholeMessage();
    case NumberForm::SignedWhole: return NotWholeMessage();
    case NumberForm::Hex: return QStringLiteral("Please enter a hexadecimal number.");
    case NumberForm::Unsigned:
    case NumberForm::Signed: break;
    }
    return plat::ui::notNumberMessage();
}

// A number QString::number wrote (with a point) as a field shows it: the
// point the user's decimal comma under a locale that writes one, where the
// point would group thousands or be refused.
QString FieldShowsDecimal(QString text)
{
    if (DecimalCommaLocale())
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

}  // namespace

bool DecimalCommaLocale()
{
    return QLocale().decimalPoint() == QLatin1String(",");
}

qsizetype NumberTextBreak(QStringView text, NumberForm form)
{
    const bool comma = !IsWholeForm(form) && DecimalCommaLocale();
    bool digits = false;
    bool separator = false;
    bool exponent = false;
    bool exponentDigits = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsNumberDigit(c) || (form == NumberForm::Hex && IsHexLetter(c))) {
            (exponent ? exponentDigits : digits) = true;
            continue;
        }
        if (form == NumberForm::SignedWhole && i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-')))
            continue;
        if (IsWholeForm(form))
            return i;
        if (c == QLatin1Char('.') || (comma && c == QLatin1Char(','))) {
            if (separator || exponent)
                return i;
            separator = true;
        } else if (c == QLatin1Char('e') || c == QLatin1Char('E')) {
            if (exponent || !digits)
                return i;
            exponent = true;
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            // A sign begins the number or its exponent.
            const bool leads = exponent ? !exponentDigits && (text[i - 1] == QLatin1Char('e') ||
                                                              text[i - 1] == QLatin1Char('E'))
                                        : i == 0 && (c == QLatin1Char('+') || form == NumberForm::Signed);
            if (!leads)
                return i;
        } else {
            return i;
        }
    }
    return text.size();
}

namespace {

// A field's text as the file form of its number, with a point; none for a
// text the field's rule does not read as a number's.
std::optional<std::string> FieldNumberAscii(QStringView text)
{
    const QStringView number = text.trimmed();
    if (!GroupedNumberMessage(number).isEmpty() || NumberTextBreak(number, NumberForm::Signed) != number.size())
        return std::nullopt;
    // Only the characters of a number are left, all ASCII.
    std::string ascii = number.toLatin1().toStdString();
    for (char& c : ascii)
        if (c == ',')
            c = '.';
    return ascii;
}

}  // namespace

std::optional<double> ReadNumberText(QStringView text, QString* refusal)
{
    const std::optional<std::string> ascii = FieldNumberAscii(text);
    const std::optional<double> value = ascii ? decimal::Parse(*ascii) : std::nullopt;
    if (!value && refusal) {
        QString grouped = GroupedNumberMessage(text.trimmed());
        *refusal = grouped.isEmpty() ? plat::ui::notNumberMessage() : std::move(grouped);
    }
    return value;
}

QString DoubleFieldText(double value)
{
    return FieldShowsDecimal(QString::fromStdString(decimal::FormatGeneralShortest(value)));
}

QString FloatFieldText(float value)
{
    return FieldShowsDecimal(QString::fromStdString(decimal::FormatGeneralShortest(value)));
}

std::optional<double> ReadDoubleField(QStringView text, double kept, QString* refusal)
{
    if (text == DoubleFieldText(kept))
        return kept;
    return ReadNumberText(text, refusal);
}

std::optional<float> ReadFloatField(QStringView text, float kept, QString* refusal)
{
    if (text == FloatFieldText(kept))
        return kept;
    return ReadFloatText(text, refusal);
}

std::optional<float> ReadFloatText(QStringView text, QString* refusal)
{
    if (!ReadNumberText(text, refusal))
        return std::nullopt;
    // The text read again as a float, not through its double: the double's
    // rounding can end on the midpoint of two floats, from where the nearer
    // is no longer known, the one half a step past the largest float too.
    const std::optional<float> value = decimal::ParseFloat(*FieldNumberAscii(text));
    if (!value && refusal) {
        constexpr float kLargest = std::numeric_limits<float>::max();
        *refusal = QStringLiteral("Please enter a number from %1 to %2.")
                       .arg(FloatFieldText(-kLargest), FloatFieldText(kLargest));
    }
    return value;
}

namespace {

// A text the user's locale writes as a whole number with its thousands
// point, in its two readings.
struct GroupedNumber {
    QString typed;      // without the blanks around it
    QString whole;      // as the locale writes it: "1500"
    QString asRead;     // the point a decimal one: "1.5"
    QString asWritten;  // that number as the locale writes a decimal: "1,5"
};

std::optional<GroupedNumber> ReadGroupedNumber(QStringView text)
{
    if (QLocale().groupSeparator() != QLatin1String("."))
        return std::nullopt;
    const QStringView typed = text.trimmed();
    const bool hasSign = typed.startsWith(QLatin1Char('-')) || typed.startsWith(QLatin1Char('+'));
    const QStringView digits = typed.mid(hasSign ? 1 : 0);
    // One to three digits, the first no zero, a point and three digits:
    // the form the locale writes a thousand to 999 999 in.
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point < 1 || point > 3 || digits.size() != point + 4 || digits.front() == QLatin1Char('0'))
        return std::nullopt;
    for (qsizetype i = 0; i < digits.size(); ++i)
        if (i != point && !IsNumberDigit(digits[i]))
            return std::nullopt;
    const QString sign = typed.startsWith(QLatin1Char('-')) ? QStringLiteral("-") : QString();
    QString fraction = digits.mid(point + 1).toString();
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString units = sign + digits.left(point).toString();
    return GroupedNumber{typed.toString(), units + digits.mid(point + 1).toString(),
                         fraction.isEmpty() ? units : units + QLatin1Char('.') + fraction,
                         fraction.isEmpty() ? units : units + QLocale().decimalPoint() + fraction};
}

}  // namespace

QString GroupedNumberMessage(QStringView text)
{
    const std::optional<GroupedNumber> grouped = ReadGroupedNumber(text);
    if (!grouped)
        return {};
    return QStringLiteral("\u201C%1\u201D can be read as %2 or as %3. Please write it without the thousands "
                          "separator, as %3 or %4.")
        .arg(grouped->typed, grouped->asRead, grouped->whole, grouped->asWritten);
}

namespace {

struct WholeText {
    std::optional<std::int64_t> value;
    bool beyond64Bits = false;  // a whole number, too large for any destination
    bool negative = false;
};

WholeText WholeTextValue(QStringView text)
{
    const QStringView number = text.trimmed();
    if (NumberTextBreak(number, NumberForm::SignedWhole) != number.size())
        return {};
    const bool negative = number.startsWith(QLatin1Char('-'));
    const QStringView digits = number.mid(negative || number.startsWith(QLatin1Char('+')) ? 1 : 0);
    if (digits.isEmpty())
        return {};
    // Counted towards the sign, so that the least number fits too.
    std::int64_t value = 0;
    for (const QChar c : digits) {
        const int digit = c.unicode() - u'0';
        if (negative ? value < (std::numeric_limits<std::int64_t>::min() + digit) / 10
                     : value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return {std::nullopt, true, negative};
        value = value * 10 + (negative ? -digit : digit);
    }
    return {value, false, negative};
}

// What the whole reader says of a text that holds no whole number. One the
// locale writes with its thousands point is offered as its whole reading
// alone, which no decimal reading can give, where the destination holds it.
QString NoWholeMessage(QStringView text, std::int64_t least, std::int64_t greatest)
{
    const std::optional<GroupedNumber> grouped = ReadGroupedNumber(text);
    if (!grouped)
        return NotWholeMessage();
    // At most seven characters: always a whole number.
    const std::int64_t whole = WholeTextValue(grouped->whole).value.value();
    if (whole < least || whole > greatest)
        return WholeRangeMessage(least, greatest);
    return QStringLiteral("\u201C%1\u201D can be read only as %2 here. Please write it without the thousands "
                          "separator, as %2.")
        .arg(grouped->typed, grouped->whole);
}

}  // namespace

std::optional<std::int64_t> ReadWholeText(QStringView text, QString* refusal)
{
    const std::optional<std::int64_t> value = WholeTextValue(text).value;
    if (!value && refusal)
        *refusal = NoWholeMessage(text, std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max());
    return value;
}

WholeTextPlace PlaceWholeText(QStringView text, std::int64_t least, std::int64_t greatest, std::int64_t* value)
{
    const WholeText read = WholeTextValue(text);
    if (read.beyond64Bits)
        return read.negative ? WholeTextPlace::Below : WholeTextPlace::Above;
    if (!read.value)
        return WholeTextPlace::NoNumber;
    if (*read.value < least)
        return WholeTextPlace::Below;
    if (*read.value > greatest)
        return WholeTextPlace::Above;
    if (value)
        *value = *read.value;
    return WholeTextPlace::Within;
}

std::optional<std::int64_t> ReadWholeText(QStringView text, std::int64_t least, std::int64_t greatest,
                                          QString* refusal)
{
    std::int64_t value = 0;
    const WholeTextPlace place = PlaceWholeText(text, least, greatest, &value);
    if (place == WholeTextPlace::Within)
        return value;
    if (refusal)
        *refusal = place == WholeTextPlace::NoNumber ? NoWholeMessage(text, least, greatest)
                                                     : WholeRangeMessage(least, greatest);
    return std::nullopt;
}

QString WholeRangeMessage(std::int64_t least, std::int64_t greatest)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(least).arg(greatest);
}

QString NamedRangeMessage(const QString& name, std::int64_t least, std::int64_t greatest)
{
    return QStringLiteral("%1 must be between %2 and %3").arg(name).arg(least).arg(greatest);
}

std::optional<std::int64_t> ReadWholeField(QStringView text, std::int64_t least, std::int64_t greatest,
                                           const WholeRefusal& refusal, QWidget* parent)
{
    std::int64_t value = 0;
    WholeTextPlace place = PlaceWholeText(text, least, greatest, &value);
    if (place == WholeTextPlace::Within)
        return value;
    // A number the locale writes grouped may mean its thousands: the box
    // offers that reading where the field holds it, else the field's words
    // for where it stands.
    if (const std::optional<GroupedNumber> grouped =
            place == WholeTextPlace::NoNumber ? ReadGroupedNumber(text) : std::nullopt) {
        place = PlaceWholeText(grouped->whole, least, greatest);
        if (place == WholeTextPlace::Within) {
            plat::ui::messageBox(NoWholeMessage(text, least, greatest),
                                 refusal.title.isEmpty() ? QGuiApplication::applicationDisplayName() : refusal.title,
                                 plat::ui::Buttons::Ok, refusal.icon, parent);
            return std::nullopt;
        }
    }
    TellWholeRefusal(place, least, greatest, refusal, parent);
    return std::nullopt;
}

namespace {

// The page a field stands on: its window, or a page of a stack (a tab's),
// which is hidden while another page is in front and shown again.
const QWidget* FieldPageOf(const QWidget* field)
{
    const QWidget* w = field;
    while (!w->isWindow() && w->parentWidget() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

}  // namespace

bool KeepsGivenWhole(const QLineEdit* edit, std::int64_t given)
{
    const QWidget* page = FieldPageOf(edit);
    return (page != edit && !edit->isVisibleTo(page)) || edit->text() == QString::number(given);
}

std::optional<std::int64_t> ReadGivenWholeField(const QLineEdit* edit, std::int64_t given, std::int64_t least,
                                                std::int64_t greatest, const WholeRefusal& refusal, QWidget* parent)
{
    if (KeepsGivenWhole(edit, given))
        return given;
    return ReadWholeField(edit->text(), least, greatest, refusal, parent);
}

void TellWholeRefusal(WholeTextPlace place, std::int64_t least, std::int64_t greatest, const WholeRefusal& refusal,
                      QWidget* parent)
{
    QString words =
        refusal.name.isEmpty() ? WholeRangeMessage(least, greatest) : NamedRangeMessage(refusal.name, least, greatest);
    QString title = refusal.title;
    plat::ui::Icon icon = refusal.icon;
    if (place == WholeTextPlace::Below && !refusal.below.isEmpty()) {
        words = refusal.below;
    } else if (place == WholeTextPlace::Above && !refusal.above.isEmpty()) {
        words = refusal.above;
    } else if (place == WholeTextPlace::NoNumber && !refusal.noNumberAsRange) {
        words = NotPositiveWholeMessage();
        title.clear();
        icon = plat::ui::Icon::Warning;
    }
    if (title.isEmpty())
        title = QGuiApplication::applicationDisplayName();
    plat::ui::messageBox(words, title, plat::ui::Buttons::Ok, icon, parent);
}

void GuardNumberEdit(QLineEdit* edit, NumberForm form, int maxChars)
{
    EditRules rules;
    rules.maxChars = maxChars;
    rules.outOfPlace = [form](QStringView text) { return NumberTextBreak(text, form); };
    rules.tell = [form, maxChars, shown = QPointer<QWidget>(edit)](const EditRefusal& refusal) {
        TellNumberRefusal(shown, form, maxChars, refusal);
    };
    GuardEdit(edit, std::move(rules));
}

bool CheckNumberEdit(QLineEdit* edit, NumberForm form)
{
    const QString text = edit->text().trimmed();
    const qsizetype at = NumberTextBreak(text, form);
    bool number = at == text.size() && !text.isEmpty();
    if (number && form == NumberForm::SignedWhole)
        number = ReadWholeText(text).has_value();  // not a sign alone
    else if (number && !IsWholeForm(form))
        number = ReadNumberText(text).has_value();
    if (number)
        return true;
    if (const QString grouped = IsWholeForm(form) ? QString() : GroupedNumberMessage(text); !grouped.isEmpty()) {
        plat::ui::messageBox(grouped, QGuiApplication::applicationDisplayName(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, edit->window());
    } else if (at < text.size()) {
        const QList<uint> characters = text.mid(at).toUcs4();
        plat::ui::messageBox(NumberRefusalText(form, characters.front()), QStringLiteral("Unacceptable Character"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, edit);
    } else {
        plat::ui::messageBox(NoNumberMessage(form), QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, edit->window());
    }
    edit->setFocus();
    edit->selectAll();
    return false;
}

namespace {

template <typename Number>
bool ExchangeKeptNumber(plat::ui::DataExchange& dx, int id, Number& value)
{
    QLineEdit* edit = dx.prepareLineEdit(id);
    if (!edit)
        return false;
    if (!dx.saving()) {
        if constexpr (std::is_same_v<Number, float>)
            edit->setText(FloatFieldText(value));
        else
            edit->setText(DoubleFieldText(value));
        return true;
    }
    QString refusal;
    std::optional<Number> read;
    if constexpr (std::is_same_v<Number, float>)
        read = ReadFloatField(edit->text(), value, &refusal);
    else
        read = ReadDoubleField(edit->text(), value, &refusal);
    if (!read) {
        plat::ui::messageBox(refusal, QGuiApplication::applicationDisplayName(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, dx.dialog());
        dx.fail();
        return false;
    }
    value = *read;
    return true;
}

}  // namespace

bool ddxNumber(plat::ui::DataExchange& dx, int id, double& value)
{
    return ExchangeKeptNumber(dx, id, value);
}

bool ddxNumber(plat::ui::DataExchange& dx, int id, float& value)
{
    return ExchangeKeptNumber(dx, id, value);
}

bool ddxWhole(plat::ui::DataExchange& dx, int id, std::uint32_t& value, std::uint32_t least,
              std::uint32_t greatest, const WholeRefusal& refusal)
{
    QLineEdit* edit = dx.prepareLineEdit(id);
    if (!edit)
        return false;
    if (!dx.saving()) {
        edit->setText(QString::number(value));
        return true;
    }
    const std::optional<std::int64_t> read = ReadWholeField(edit->text(), least, greatest, refusal, dx.dialog());
    if (!read) {
        dx.fail();
        return false;
    }
    value = static_cast<std::uint32_t>(*read);
    return true;
}

bool ddxGivenWhole(plat::ui::DataExchange& dx, int id, std::uint32_t& value, std::uint32_t least,
                   std::uint32_t greatest, const WholeRefusal& refusal)
{
    if (dx.saving())
        if (const QLineEdit* edit = dx.prepareLineEdit(id); edit && KeepsGivenWhole(edit, value))
            return true;
    return ddxWhole(dx, id, value, least, greatest, refusal);
}
