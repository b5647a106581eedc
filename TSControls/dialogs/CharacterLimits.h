#pragma once
// The dialogs' texts (captions, messages, channel names) are UTF-8 and their
// limits count characters as a user sees them: a character outside the
// Basic Multilingual Plane (an emoji) is one, though a QString holds it in
// two halves. A limit never parts the two, so no half of one is ever
// stored (as "?"). The check at OK is the platform's plat::ui::ddvMaxChars,
// which counts the same way.

#include "WholeCharacters.h"

class QLineEdit;

namespace tsc {

// The edit takes at most maxChars characters, by the rule every refusing
// edit keeps (common/edits/EditGuard.h): a typing or paste that would put
// more in is refused whole, with a beep and a box ("Enter no more than %1
// characters."), and until the box has been seen the edit takes nothing
// more. A text the program gives the edit (setText, the data exchange),
// before or after, stays whole however long until it is edited, and may be
// shortened.
void LimitCharacters(QLineEdit* edit, int maxChars);

}  // namespace tsc
