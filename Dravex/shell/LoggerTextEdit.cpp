#include "LoggerTextEdit.h"

#include "Cp1252.h"
#include "LoggerString.h"
#include "WholeCharacters.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>

namespace {

// The rules an edit is limited by, found among its children by this name.
const char* const kRulesName = "loggerTextRules";

// Why a text was refused: the first character the field cannot hold, or
// its length.
struct LoggerTextRefusal {
    enum class Kind { None, Character, Length } kind = Kind::None;
    char32_t c = 0;
};

bool IsControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// Owns a limited edit's rules: what it refuses, the text it holds, and the
// one box that tells a refusal.
class LoggerTextRules final : public QObject {
public:
    LoggerTextRules(QWidget* edit, LoggerTextLimits limits, bool multiline, QString kept)
        : QObject(edit), m_Edit(edit), m_Limits(std::move(limits)), m_Multiline(multiline), m_Kept(std::move(kept))
    {
        setObjectName(QLatin1String(kRulesName));
    }

    static LoggerTextRules* Of(QWidget* edit)
    {
        return edit ? edit->findChild<LoggerTextRules*>(QLatin1String(kRulesName), Qt::FindDirectChildrenOnly)
                    : nullptr;
    }

    const QString& Kept() const { return m_Kept; }
    void Keep(const QString& text) { m_Kept = text; }

    // The program gives the edit a text: taken as it is, however long.
    template <typename F>
    void Give(const QString& text, F&& set)
    {
        m_Giving = true;
        m_Kept = text;
        set();
        m_Giving = false;
    }

    // Only what a change put in is checked, so that a text the program gave
    // (a logger's, with a character no one could type) stays editable.
    LoggerTextRefusal Check(QStringView text) const
    {
        if (m_Giving)
            return {};
        const auto [head, tail] = EditedPartOf(m_Kept, text);
        const QStringView put = text.mid(head, text.size() - head - tail);
        for (qsizetype i = 0; i < put.size(); ++i) {
            char32_t c = put[i].unicode();
            if (put[i].isHighSurrogate() && i + 1 < put.size() && put[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(put[i], put[i + 1]);
                ++i;
            }
            const bool control = m_Limits.refuseControls && IsControl(c) && !(m_Multiline && c == u'\n');
            if (!Cp1252Byte(c) || control || IsOwnRefusal(c))
                return {LoggerTextRefusal::Kind::Character, c};
        }
        if (m_Limits.maxChars > 0 && text.size() > std::max<qsizetype>(m_Limits.maxChars, m_Kept.size()))
            return {LoggerTextRefusal::Kind::Length, 0};
        return {};
    }

    // Whether a box is on its way: until it has been seen, nothing more is
    // taken.
    bool Telling() const { return m_Telling; }

    // Tells the refusal of refused, the text a change would have made. A
    // line edit keeps a text the program sets even when its validator
    // refuses it: such a text was no one's typing, and is told nothing here
    // (the data exchange refuses it at OK).
    void Tell(const LoggerTextRefusal& refusal, const QString& refused)
    {
        if (m_Telling)
            return;
        m_Telling = true;
        QPointer<LoggerTextRules> self(this);
        // Not from inside the edit's own handling of the key or the paste.
        QMetaObject::invokeMethod(
            this,
            [self, refusal, refused] {
                if (!self)
                    return;
                auto* line = qobject_cast<QLineEdit*>(self->m_Edit.data());
                if (line && line->text() == refused) {
                    self->m_Telling = false;
                    return;
                }
                self->ShowBox(refusal);
            },
            Qt::QueuedConnection);
    }

private:
    bool IsOwnRefusal(char32_t c) const
    {
        return c < 0x10000 && m_Limits.refusedChars.contains(QChar(static_cast<char16_t>(c)));
    }

    void ShowBox(const LoggerTextRefusal& refusal)
    {
        QApplication::beep();
        QString title = QStringLiteral("Unacceptable Character");
        QString text;
        if (refusal.kind == LoggerTextRefusal::Kind::Length) {
            title = QStringLiteral("Text Too Long");
            text = QStringLiteral("This field holds at most %1 characters.").arg(m_Limits.maxChars);
        } else if (IsOwnRefusal(refusal.c) && !m_Limits.refusedMessage.isEmpty()) {
            text = m_Limits.refusedMessage.arg(NameCharacter(refusal.c));
        } else if (Cp1252Byte(refusal.c)) {
            text = QStringLiteral("This field cannot hold the character %1.").arg(NameCharacter(refusal.c));
        } else {
            text = LoggerCannotKeepMessage(refusal.c);
        }
        text += QStringLiteral("\n\nWhat was typed or pasted was not taken.");
        plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, m_Edit);
        m_Telling = false;
    }

    QPointer<QWidget> m_Edit;
    LoggerTextLimits m_Limits;
    bool m_Multiline;
    QString m_Kept;
    bool m_Giving = false;
    bool m_Telling = false;
};

// A line edit's refusals come before the edit takes the text: the edit
// itself undoes a refused change whole.
class LoggerTextValidator final : public QValidator {
public:
    LoggerTextValidator(LoggerTextRules* rules, QObject* parent) : QValidator(parent), m_Rules(rules) {}

    State validate(QString& input, int&) const override
    {
        if (input == m_Rules->Kept())
            return Acceptable;
        if (m_Rules->Telling())
            return Invalid;
        const LoggerTextRefusal refusal = m_Rules->Check(input);
        if (refusal.kind == LoggerTextRefusal::Kind::None)
            return Acceptable;
        m_Rules->Tell(refusal, input);
        return Invalid;
    }

private:
    LoggerTextRules* m_Rules;
};

// A plain text edit takes no validator: what a change put in is taken back
// once it is there.
void GuardPlainText(QPlainTextEdit* edit, LoggerTextRules* rules)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, rules, [edit, rules] {
        const QString text = PlainEditText(edit);
        if (text == rules->Kept())
            return;
        // Anything is refused while a box is due.
        const LoggerTextRefusal refusal =
            rules->Telling() ? LoggerTextRefusal{LoggerTextRefusal::Kind::Length, 0} : rules->Check(text);
        if (refusal.kind == LoggerTextRefusal::Kind::None) {
            rules->Keep(text);
            return;
        }
        const int cursor = std::min(edit->textCursor().position(), static_cast<int>(rules->Kept().size()));
        const QString kept = rules->Kept();
        edit->setPlainText(kept);
        QTextCursor restored = edit->textCursor();
        restored.setPosition(cursor);
        edit->setTextCursor(restored);
        rules->Tell(refusal, text);
    });
}

}  // namespace

void LimitLoggerText(QLineEdit* edit, const LoggerTextLimits& limits)
{
    auto* rules = new LoggerTextRules(edit, limits, false, edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, rules, [rules](const QString& text) { rules->Keep(text); });
    // The validator measures the length: a maximum of the edit's own would
    // cut a paste silently before the validator saw it.
    edit->setMaxLength(32767);
    edit->setValidator(new LoggerTextValidator(rules, edit));
}

void LimitLoggerText(QPlainTextEdit* edit, const LoggerTextLimits& limits)
{
    GuardPlainText(edit, new LoggerTextRules(edit, limits, true, PlainEditText(edit)));
}

QString PlainEditText(const QPlainTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void SetLoggerText(QLineEdit* edit, const LoggerText& text)
{
    const QString shown = FromLoggerText(text);
    if (LoggerTextRules* rules = LoggerTextRules::Of(edit))
        rules->Give(shown, [&] { edit->setText(shown); });
    else
        edit->setText(shown);
}

void SetLoggerText(QPlainTextEdit* edit, const LoggerText& text)
{
    const QString shown = FromLoggerText(text);
    if (LoggerTextRules* rules = LoggerTextRules::Of(edit))
        rules->Give(shown, [&] { edit->setPlainText(shown); });
    else
        edit->setPlainText(shown);
}

bool ddxLoggerText(plat::ui::DataExchange& dx, int id, LoggerText& value)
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
