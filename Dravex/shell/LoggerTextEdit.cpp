#include "LoggerTextEdit.h"

#include "Cp1252.h"
#include "LoggerString.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

bool IsControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

bool IsOwnRefusal(const LoggerTextLimits& limits, char32_t c)
{
    return c < 0x10000 && limits.refusedChars.contains(QChar(static_cast<char16_t>(c)));
}

// The field's rules: what the logger cannot keep and the field refuses, and
// the box that names it.
EditRules LoggerTextRules(QWidget* edit, const LoggerTextLimits& limits, bool multiline)
{
    EditRules rules;
    rules.maxChars = limits.maxChars;
    rules.refuses = [limits, multiline](char32_t c) {
        const bool control = limits.refuseControls && IsControl(c) && !(multiline && c == u'\n');
        return !Cp1252Byte(c) || control || IsOwnRefusal(limits, c);
    };
    rules.tell = [limits, shown = QPointer<QWidget>(edit)](const EditRefusal& refusal) {
        QString title = QStringLiteral("Unacceptable Character");
        QString text;
        if (refusal.kind == EditRefusal::Kind::Length) {
            title = QStringLiteral("Text Too Long");
            text = QStringLiteral("This field holds at most %1 characters.").arg(limits.maxChars);
        } else if (IsOwnRefusal(limits, refusal.character) && !limits.refusedMessage.isEmpty()) {
            text = limits.refusedMessage.arg(NameCharacter(refusal.character));
        } else if (Cp1252Byte(refusal.character)) {
            text = QStringLiteral("This field cannot hold the character %1.").arg(NameCharacter(refusal.character));
        } else {
            text = LoggerCannotKeepMessage(refusal.character);
        }
        text += QStringLiteral("\n\nWhat was typed or pasted was not taken.");
        plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, shown);
    };
    return rules;
}

}  // namespace

void LimitLoggerText(QLineEdit* edit, const LoggerTextLimits& limits)
{
    GuardEdit(edit, LoggerTextRules(edit, limits, false));
}

void LimitLoggerText(QPlainTextEdit* edit, const LoggerTextLimits& limits)
{
    GuardEdit(edit, LoggerTextRules(edit, limits, true));
}

void SetLoggerText(QLineEdit* edit, const LoggerText& text)
{
    edit->setText(FromLoggerText(text));
}

void SetLoggerText(QPlainTextEdit* edit, const LoggerText& text)
{
    edit->setPlainText(FromLoggerText(text));
}

bool ddxLoggerText(plat::ui::DataExchange& dx, int id, LoggerText& value)
{
    QLineEdit* edit = dx.prepareLineEdit(id);
    if (!edit)
        return false;
    if (!dx.saving()) {
        SetLoggerText(edit, value);
        return true;
    }
    const std::optional<LoggerText> typed = TypedLoggerText(edit->text(), dx.dialog());
    if (!typed) {
        dx.fail();
        return false;
    }
    value = *typed;
    return true;
}

std::optional<LoggerText> TypedLoggerText(const QString& text, QWidget* parent)
{
    char32_t refused = 0;
    std::optional<LoggerText> encoded = ToLoggerText(text, &refused);
    if (!encoded)
        plat::ui::messageBox(LoggerCannotKeepMessage(refused), QStringLiteral("Unacceptable Character"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
    return encoded;
}
