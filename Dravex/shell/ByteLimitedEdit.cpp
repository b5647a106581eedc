#include "ByteLimitedEdit.h"

#include "Utf8Fit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

#include <algorithm>

namespace {

class Utf8LengthValidator final : public QValidator {
public:
    Utf8LengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_MaxBytes(maxBytes) {}
    State validate(QString& input, int&) const override
    {
        return input.toUtf8().size() <= m_MaxBytes ? Acceptable : Invalid;
    }

private:
    int m_MaxBytes;
};

qsizetype Utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// A plain text edit takes no validator: of what an edit put in, the whole
// characters that fit stay (as a paste into a full line edit), the rest is
// refused.
class Utf8LengthGuard final : public QObject {
public:
    Utf8LengthGuard(QPlainTextEdit* edit, int maxBytes)
        : QObject(edit), m_Edit(edit), m_MaxBytes(maxBytes), m_Kept(edit->toPlainText())
    {
        connect(edit, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    }

private:
    void OnTextChanged()
    {
        const QString text = m_Edit->toPlainText();
        if (text == m_Kept)
            return;
        if (Utf8Size(text) <= m_MaxBytes) {
            m_Kept = text;
            return;
        }
        // What the edit put in lies between what the text shares with the
        // text before it at either end, never between two halves of a pair.
        qsizetype head = 0;
        while (head < m_Kept.size() && head < text.size() && m_Kept[head] == text[head])
            ++head;
        if (head > 0 && text[head - 1].isHighSurrogate())
            --head;
        qsizetype tail = 0;
        while (tail < m_Kept.size() - head && tail < text.size() - head &&
               m_Kept[m_Kept.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        if (tail > 0 && text[text.size() - tail].isLowSurrogate())
            --tail;
        const QStringView before = QStringView(text).left(head);
        const QStringView after = QStringView(text).right(tail);
        const QByteArray put = QStringView(text).mid(head, text.size() - head - tail).toUtf8();
        const qsizetype room = std::max<qsizetype>(0, m_MaxBytes - Utf8Size(before) - Utf8Size(after));
        const std::string_view kept = FitUtf8({put.constData(), static_cast<std::size_t>(put.size())},
                                              static_cast<std::size_t>(room)).text;
        const QString fitted = QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size()));
        m_Kept = before.toString() + fitted + after.toString();
        m_Edit->setPlainText(m_Kept);
        QTextCursor cursor = m_Edit->textCursor();
        cursor.setPosition(static_cast<int>(head + fitted.size()));
        m_Edit->setTextCursor(cursor);
    }

    QPlainTextEdit* m_Edit;
    int m_MaxBytes;
    QString m_Kept;
};

}  // namespace

void LimitFieldBytes(QLineEdit* edit, int maxBytes)
{
    edit->setMaxLength(maxBytes);
    edit->setValidator(new Utf8LengthValidator(maxBytes, edit));
}

void LimitFieldBytes(QPlainTextEdit* edit, int maxBytes)
{
    new Utf8LengthGuard(edit, maxBytes);
}
