#include "EditGuard.h"

#include "WholeCharacters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace {

// Whether the edit's last change was the program's: setText, setPlainText
// and clear leave it nothing to undo or redo, a change of the user's (an
// undo among them) always something.
bool GivenByProgram(const QLineEdit* edit)
{
    return !edit->isUndoAvailable() && !edit->isRedoAvailable();
}

bool GivenByProgram(const QPlainTextEdit* edit)
{
    return !edit->document()->isUndoAvailable() && !edit->document()->isRedoAvailable();
}

// An edit's rule: the texts it has held since the program gave its last,
// what it refuses, and the one box that tells a refusal.
class EditGuard final : public QObject {
public:
    EditGuard(QWidget* edit, EditRules rules, const QString& text) : QObject(edit), m_Rules(std::move(rules))
    {
        Give(text);
    }

    const QString& Kept() const { return m_Kept; }
    bool Holds(const QString& text) const { return m_Held.contains(text); }

    // The program gave the edit text: the texts held before are past.
    void Give(const QString& text)
    {
        m_Held = {text};
        m_Kept = text;
    }

    void Keep(const QString& text)
    {
        m_Held.insert(text);
        m_Kept = text;
    }

    // Whether a box is on its way: until it has been seen, nothing more is
    // taken.
    bool Telling() const { return m_Telling; }

    // Only what a change put in is checked, so that a text the program gave
    // (with a character no one could type) stays editable.
    std::optional<EditRefusal> Check(QStringView text) const
    {
        if (m_Rules.refuses) {
            const auto [head, tail] = EditedPartOf(m_Kept, text);
            const QStringView put = text.mid(head, text.size() - head - tail);
            for (qsizetype i = 0; i < put.size(); ++i) {
                char32_t c = put[i].unicode();
                if (put[i].isHighSurrogate() && i + 1 < put.size() && put[i + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(put[i], put[i + 1]);
                    ++i;
                }
                if (m_Rules.refuses(c))
                    return EditRefusal{EditRefusal::Kind::Character, c};
            }
        }
        if (m_Rules.maxChars > 0 &&
            CharacterCount(text) > std::max<qsizetype>(m_Rules.maxChars, CharacterCount(m_Kept)))
            return EditRefusal{EditRefusal::Kind::Length, 0};
        return std::nullopt;
    }

    // Beeps now and tells the refusal once the edit's own handling of the
    // key or the paste is over.
    void Refuse(const EditRefusal& refusal)
    {
        if (m_Telling)
            return;
        m_Telling = true;
        QApplication::beep();
        QPointer<EditGuard> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, refusal] {
                if (!self)
                    return;
                if (self->m_Rules.tell)
                    self->m_Rules.tell(refusal);
                if (self)
                    self->m_Telling = false;
            },
            Qt::QueuedConnection);
    }

private:
    EditRules m_Rules;
    QSet<QString> m_Held;
    QString m_Kept;
    bool m_Telling = false;
};

// A line edit's refusals come before the edit takes the text: the edit
// itself undoes a refused change whole, cursor and undo with it.
class GuardValidator final : public QValidator {
public:
    GuardValidator(QLineEdit* edit, EditGuard* guard) : QValidator(edit), m_Edit(edit), m_Guard(guard) {}

    State validate(QString& input, int&) const override
    {
        // A change Qt does not undo when refused (setText, an undo) must
        // never be refused: the edit would then take the next refused
        // change too.
        if (GivenByProgram(m_Edit) || m_Guard->Holds(input))
            return Acceptable;
        if (m_Guard->Telling())
            return Invalid;
        if (const std::optional<EditRefusal> refusal = m_Guard->Check(input)) {
            m_Guard->Refuse(*refusal);
            return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* m_Edit;
    EditGuard* m_Guard;
};

}  // namespace

void GuardEdit(QLineEdit* edit, EditRules rules)
{
    auto* guard = new EditGuard(edit, std::move(rules), edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, guard, [edit, guard](const QString& text) {
        if (GivenByProgram(edit))
            guard->Give(text);
        else
            guard->Keep(text);
    });
    // The validator measures: a maximum of the edit's own would cut a paste
    // silently, in halves of a pair, before the validator saw it.
    edit->setMaxLength(32767);
    edit->setValidator(new GuardValidator(edit, guard));
}

// A plain text edit takes no validator: what a change put in is taken back
// once it is there.
void GuardEdit(QPlainTextEdit* edit, EditRules rules)
{
    auto* guard = new EditGuard(edit, std::move(rules), PlainEditText(edit));
    QObject::connect(edit, &QPlainTextEdit::textChanged, guard, [edit, guard] {
        const QString text = PlainEditText(edit);
        if (text == guard->Kept())
            return;
        if (GivenByProgram(edit)) {
            guard->Give(text);
            return;
        }
        if (guard->Holds(text)) {
            guard->Keep(text);
            return;
        }
        // Anything is refused while a box is due.
        const std::optional<EditRefusal> refusal =
            guard->Telling() ? EditRefusal{} : guard->Check(text);
        if (!refusal) {
            guard->Keep(text);
            return;
        }
        const QString kept = guard->Kept();
        const int cursor = std::min(edit->textCursor().position(), static_cast<int>(kept.size()));
        edit->setPlainText(kept);
        guard->Give(kept);  // the edit's undo starts anew from it
        QTextCursor restored = edit->textCursor();
        restored.setPosition(cursor);
        edit->setTextCursor(restored);
        guard->Refuse(*refusal);
    });
}

QString PlainEditText(const QPlainTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
