#include "CharacterLimits.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace tsc {
namespace {

// Refuses a change of the user's that would pass the limit, whole: the edit
// itself keeps its text, cursor and undo as they were. A change the user did
// not make (the edit's modified flag is down: setText puts it down before it
// validates) is the program's, taken however long.
class CharacterLimitValidator final : public QValidator {
public:
    CharacterLimitValidator(QLineEdit* edit, int maxChars)
        : QValidator(edit), m_Edit(edit), m_MaxChars(maxChars), m_Kept(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_Kept = text; });
    }

    State validate(QString& input, int&) const override
    {
        if (input == m_Kept || !m_Edit->isModified())
            return Acceptable;
        if (m_Telling)
            return Invalid;
        // A longer text the program gave may be edited without growing.
        if (CharacterCount(input) <= std::max(qsizetype{m_MaxChars}, CharacterCount(m_Kept)))
            return Acceptable;
        Tell();
        return Invalid;
    }

private:
    void Tell() const
    {
        m_Telling = true;
        QApplication::beep();
        // Not from inside the edit's own handling of the key or the paste.
        QMetaObject::invokeMethod(
            m_Edit,
            [this] {
                plat::ui::messageBox(plat::ui::tooLongMessage(m_MaxChars), QApplication::applicationDisplayName(),
                                     plat::ui::Buttons::Ok, plat::ui::Icon::Warning, m_Edit);
                m_Telling = false;
            },
            Qt::QueuedConnection);
    }

    QLineEdit* m_Edit;
    int m_MaxChars;
    QString m_Kept;
    // A box is on its way: nothing more is taken until it has been seen.
    mutable bool m_Telling = false;
};

}  // namespace

void LimitCharacters(QLineEdit* edit, int maxChars)
{
    // The validator measures: a maximum of the edit's own would cut a paste
    // silently, in halves of a pair, before the validator saw it.
    edit->setMaxLength(32767);
    edit->setValidator(new CharacterLimitValidator(edit, maxChars));
}

}  // namespace tsc
