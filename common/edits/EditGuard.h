#pragma once
// The one rule of the edits that refuse a typing, paste or drop whole: the
// logger's texts in Dravex (Dravex/shell/LoggerTextEdit) and the limits of
// TSControls' dialogs (TSControls/dialogs/CharacterLimits) both keep it,
// each with its own box.
//
// What the user puts in is checked: a character the edit refuses, or more
// characters than the edit holds (a pair of halves counting once), refuses
// the change whole. The edit keeps its text, cursor and undo as they were,
// the machine beeps, and the kit's box tells why once the edit's own
// handling of the change is over; until the box has been seen the edit
// takes nothing more, so that keys typed behind a refused one are not taken
// as if it had not been there.
//
// A text the program gives the edit (setText, setPlainText, clear, the data
// exchange: each starts the edit's undo anew) is taken whole, however long
// and whatever it holds, and told nothing; it stays as given until the user
// edits it, and may then be shortened but never lengthened past the limit.
// A text the edit has held since the program gave its last comes back whole
// too (an undo, a redo).

#include <QString>
#include <QStringView>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Why a change was refused: the first character it put in that the edit
// refuses, or its length.
struct EditRefusal {
    enum class Kind { Character, Length } kind = Kind::Length;
    char32_t character = 0;
};

struct EditRules {
    // At most this many characters; 0: no limit.
    int maxChars = 0;
    // Whether the edit refuses a character where a change puts it in; empty:
    // it takes every one.
    std::function<bool(char32_t)> refuses;
    // Where a text stops being one the edit takes: the index of the first
    // character out of place in it, its size when none is; empty: a
    // character may go anywhere. It must judge a character by what comes
    // before it alone, as the form of a number does. A change is refused
    // when what it puts in brings a character out of place sooner than the
    // text held one; the refusal names the character put in that did.
    std::function<qsizetype(QStringView)> outOfPlace;
    // Shows the kit's box for a refusal, once the edit's handling of the
    // change is over and the beep has sounded.
    std::function<void(const EditRefusal&)> tell;
};

void GuardEdit(QLineEdit* edit, EditRules rules);
// A plain text edit takes no validator: a refused change is taken back by
// giving the edit its text again, which starts its undo anew.
void GuardEdit(QPlainTextEdit* edit, EditRules rules);

// How many texts the edit keeps for an undo or a redo back to them (0 for
// an edit no rule guards).
qsizetype HeldEditTexts(const QWidget* edit);

// A plain text edit's text as it holds it: a no-break space stays one
// (QPlainTextEdit::toPlainText makes it a blank, which would rewrite a text
// no one edited), and lines end in '\n'.
QString PlainEditText(const QPlainTextEdit* edit);
