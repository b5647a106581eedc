#include "CharacterLimits.h"

#include "EditGuard.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace tsc {

void LimitCharacters(QLineEdit* edit, int maxChars)
{
    EditRules rules;
    rules.maxChars = maxChars;
    rules.tell = [maxChars, shown = QPointer<QLineEdit>(edit)](const EditRefusal&) {
        plat::ui::messageBox(plat::ui::tooLongMessage(maxChars), QApplication::applicationDisplayName(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, shown);
    };
    GuardEdit(edit, std::move(rules));
}

}  // namespace tsc
