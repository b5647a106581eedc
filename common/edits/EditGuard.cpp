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

// An edit's rule: what it refuses, the one box that tells a refusal, and
// the texts it has held since the program gave its last that an undo or a
// redo may bring back. A text that keeps the rules on its own passes the
// check whatever the edit held before, so only those that break one are
// kept: the program's text (longer than the limit, or with a character the
// edit refuses) and the user's changes of it that still do.
class EditGuard final : public QObject {
public:
    EditGuard(QWidget* edit, EditRules rules, const QString& text) : QObject(edit), m_Rules(std::move(rules))
    {
        Give(text);
    }

    const QString& Kept() const { return m_Kept; }
    bool Holds(const QString& text) const
    {
        return m_Held.contains(text) || (m_Telling && text == m_LeftByRefusal);
    }
    qsizetype HeldCount() const { return m_Held.size() + (m_LeftByRefusal.isNull() ? 0 : 1); }

    // The program gave the edit text: the texts held before are past.
    void Give(const QString& text)
    {
        m_Held.clear();
        m_LeftByRefusal = QString();
        Keep(text);
    }

    void Keep(const QString& text)
    {
        if (!KeepsRules(text))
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
        const auto [head, tail] = EditedPartOf(m_Kept, text);
        if (const std::optional<char32_t> c = FirstRefused(text.mid(head, text.size() - head - tail)))
            return EditRefusal{EditRefusal::Kind::Character, *c};
        if (const std::optional<char32_t> c = FirstOutOfPlace(text, head, tail))
            return EditRefusal{EditRefusal::Kind::Character, *c};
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
        // A redo while the box is due may bring back the text the refused
        // change left.
        m_LeftByRefusal = m_Kept;
        QApplication::beep();
        QPointer<EditGuard> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, refusal] {
                if (!self)
                    return;
                if (self->m_Rules.tell)
                    self->m_Rules.tell(refusal);
                if (self) {
                    self->m_Telling = false;
                    self->m_LeftByRefusal = QString();
                }
            },
            Qt::QueuedConnection);
    }

private:
    std::optional<char32_t> FirstRefused(QStringView text) const
    {
        if (!m_Rules.refuses)
            return std::nullopt;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            if (m_Rules.refuses(c))
                return c;
        }
        return std::nullopt;
    }

    // The character put in between head and tail that first brings one out
    // of place sooner than the text without it had one. The rule judges a
    // character by what comes before it, so a place inside head is the
    // text's own and never the change's.
    std::optional<char32_t> FirstOutOfPlace(QStringView text, qsizetype head, qsizetype tail) const
    {
        if (!m_Rules.outOfPlace)
            return std::nullopt;
        QString without = text.left(head).toString();
        without += text.right(tail);
        const qsizetype before = m_Rules.outOfPlace(without);
        // Where the text without the change has its first character out of
        // place, in a text that holds put characters of the change.
        const auto limit = [&](qsizetype put) { return before < head ? before : before + put; };
        const qsizetype put = text.size() - head - tail;
        if (m_Rules.outOfPlace(text) >= limit(put))
            return std::nullopt;
        for (qsizetype n = 1; n <= put; ++n) {
            if (text[head + n - 1].isHighSurrogate() && n < put && text[head + n].isLowSurrogate())
                ++n;
            QString partial = text.left(head + n).toString();
            partial += text.right(tail);
            if (m_Rules.outOfPlace(partial) < limit(n)) {
                const QChar last = text[head + n - 1];
                if (last.isLowSurrogate() && n >= 2 && text[head + n - 2].isHighSurrogate())
                    return QChar::surrogateToUcs4(text[head + n - 2], last);
                return last.unicode();
            }
        }
        return std::nullopt;
    }

    bool KeepsRules(QStringView text) const
    {
        return !FirstRefused(text) && (!m_Rules.outOfPlace || m_Rules.outOfPlace(text) >= text.size()) &&
               (m_Rules.maxChars <= 0 || CharacterCount(text) <= m_Rules.maxChars);
    }

    EditRules m_Rules;
    QSet<QString> m_Held;
    QString m_Kept;
    QString m_LeftByRefusal;
    bool m_Telling = false;
};

// A line edit's refusals come before the edit takes the text: the edit
// itself undoes a refused change whole, cursor and undo with it.
class GuardValidator final : public QValidator {
public:
    GuardValidator(QLineEdit* edit, EditGuard* guard) : QValidator(edit), m_Edit(edit), m_Guard(guard) {}

    State validate(QString& input, int&) const override
    {
        // A change Qt does not undo when refused (setText, an undo, a redo)
        // must never be refused: the edit would then take the next refused
        // change too.
        if (GivenByProgram(m_Edit) || m_Guard->Holds(input))
            return Acceptable;
        // While a box is due only an undo or a redo is taken: an undo leaves
        // something to redo, which a typing, paste or drop never does, and
        // the last redo comes back to the text the refusal left, held.
        if (m_Guard->Telling())
            return m_Edit->isRedoAvailable() ? Acceptable : Invalid;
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

qsizetype HeldEditTexts(const QWidget* edit)
{
    for (QObject* child : edit->children())
        if (const auto* guard = dynamic_cast<const EditGuard*>(child))
            return guard->HeldCount();
    return 0;
}

QString PlainEditText(const QPlainTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
