#include "CharacterLimits.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace tsc {
namespace {

// Refuses what would pass the limit: of what an edit put in (what lies
// between the parts the text shares with the text before it, never between
// the halves of a pair), the whole characters that fit stay. A change that
// does not lengthen the text is always taken, so that a text set longer
// than the limit can still be shortened.
class CharacterLimitValidator final : public QValidator {
public:
    CharacterLimitValidator(QLineEdit* edit, int maxChars)
        : QValidator(edit), m_MaxChars(maxChars), m_Kept(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_Kept = text; });
    }

    State validate(QString& input, int& pos) const override
    {
        const qsizetype count = CharacterCount(input);
        if (count <= m_MaxChars || count <= CharacterCount(m_Kept))
            return Acceptable;
        const auto [head, tail] = EditedPartOf(m_Kept, input);
        const QString before = input.left(head);
        const QString after = input.right(tail);
        const qsizetype room = m_MaxChars - CharacterCount(before) - CharacterCount(after);
        const QString put = input.mid(head, input.size() - head - tail);
        const QString fitted = LeftCharacters(put, std::max<qsizetype>(room, 0));
        if (fitted.isEmpty())
            return Invalid;
        input = before + fitted + after;
        pos = static_cast<int>(head + fitted.size());
        return Acceptable;
    }

private:
    int m_MaxChars;
    QString m_Kept;
};

}  // namespace

void LimitCharacters(QLineEdit* edit, int maxChars)
{
    edit->setValidator(new CharacterLimitValidator(edit, maxChars));
}

bool ddvMaxCharacters(plat::ui::DataExchange& dx, const QString& value, int maxChars)
{
    if (!dx.succeeded())
        return false;
    if (!dx.saving()) {
        if (auto* edit = qobject_cast<QLineEdit*>(dx.lastControl()))
            LimitCharacters(edit, maxChars);
        return true;
    }
    if (CharacterCount(value) <= maxChars)
        return true;
    plat::ui::messageBox(QStringLiteral("Enter no more than %1 characters.").arg(maxChars),
                         QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         dx.dialog());
    dx.fail();
    return false;
}

}  // namespace tsc
