#pragma once
// The dialogs' texts (captions, messages, channel names) are UTF-8 and their
// limits count characters as a user sees them: a character outside the
// Basic Multilingual Plane (an emoji) is one, though a QString holds it in
// two halves. A limit or a cut never parts the two, so no half of one is
// ever stored (as "?").

#include "WholeCharacters.h"

#include <QString>

class QLineEdit;

namespace plat::ui {
class DataExchange;
}

namespace tsc {

// The edit takes at most maxChars characters: a key typed past them is
// refused, and of a paste the whole characters that fit are kept.
void LimitCharacters(QLineEdit* edit, int maxChars);

// ddvMaxChars in characters: loading limits the last control (a line edit)
// with LimitCharacters; saving refuses a longer value with "Enter no more
// than %d characters.".
bool ddvMaxCharacters(plat::ui::DataExchange& dx, const QString& value, int maxChars);

}  // namespace tsc
