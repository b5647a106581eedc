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

#include <string>

namespace {

bool IsNumberDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void TellNumberRefusal(QWidget* edit, NumberForm form, int maxChars, const EditRefusal& refusal)
{
    QString title = QStringLiteral("Unacceptable Character");
    QString text;
    if (refusal.kind == EditRefusal::Kind::Length) {
        title = QStringLiteral("Number Too Long");
        text = QStringLiteral("This field holds at most %1 characters.").arg(maxChars);
    } else if (form == NumberForm::Whole) {
        text = QStringLiteral("This field takes a whole number: the character %1 has no place in it.")
                   .arg(NameCharacter(refusal.character));
    } else {
        text = QStringLiteral("This field takes a number: the character %1 has no place there.")
                   .arg(NameCharacter(refusal.character));
        if (refusal.character == U',' && !DecimalCommaLocale())
            text += QStringLiteral("\n\nThe decimal separator is a point.");
    }
    text += QStringLiteral("\n\nWhat was typed or pasted was not taken.");
    plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, edit);
}

}  // namespace

bool DecimalCommaLocale()
{
    return QLocale().decimalPoint() == QLatin1String(",");
}

qsizetype NumberTextBreak(QStringView text, NumberForm form)
{
    const bool comma = form != NumberForm::Whole && DecimalCommaLocale();
    bool digits = false;
    bool separator = false;
    bool exponent = false;
    bool exponentDigits = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsNumberDigit(c)) {
            (exponent ? exponentDigits : digits) = true;
            continue;
        }
        if (form == NumberForm::Whole)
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

std::optional<double> ReadNumberText(QStringView text)
{
    const QStringView number = text.trimmed();
    if (NumberTextBreak(number, NumberForm::Signed) != number.size())
        return std::nullopt;
    // Only the characters of a number are left, all ASCII.
    std::string ascii = number.toLatin1().toStdString();
    for (char& c : ascii)
        if (c == ',')
            c = '.';
    return decimal::Parse(ascii);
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

bool ddxNumber(plat::ui::DataExchange& dx, int id, double& value)
{
    QWidget* control = dx.prepareControl(id);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit) {
        if (control) {
            qWarning("data exchange: control %d is no line edit", id);
            dx.fail();
        }
        return false;
    }
    if (!dx.saving()) {
        edit->setText(QString::number(value, 'g', 15));
        return true;
    }
    const std::optional<double> read = ReadNumberText(edit->text());
    if (!read) {
        plat::ui::messageBox(plat::ui::notNumberMessage(), QGuiApplication::applicationDisplayName(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, dx.dialog());
        dx.fail();
        return false;
    }
    value = *read;
    return true;
}
