#pragma once
// Edits whose text the logger keeps (Windows-1252, a character a byte). A
// typing, paste or drop that would put in a character the logger cannot
// keep, a character the field refuses, or more than the field holds, is
// refused whole, by the rule every refusing edit keeps (common/edits/
// EditGuard.h): the text stays as it was, with a beep and a box that names
// what was refused, and until that box has been seen the edit takes nothing
// more.
//
// A text the program gives the edit (SetLoggerText, the data exchange, or
// setText) is taken whole, however long and whatever it holds, and told
// nothing: a logger's own over-long name stays whole until it is edited,
// and may be shortened. ddxLoggerText refuses at OK a text the logger
// cannot keep.

#include "EditGuard.h"
#include "LoggerText.h"

#include <QString>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace plat::ui {
class DataExchange;
}

struct LoggerTextLimits {
    // At most this many characters (bytes); 0: no limit beyond the code page.
    int maxChars = 0;
    // Characters the field refuses beyond those the logger cannot keep, and
    // the message for one of them (%1 names it).
    QString refusedChars;
    QString refusedMessage;
    // Whether control characters are refused too (a plain text edit's line
    // breaks are not).
    bool refuseControls = true;
};

void LimitLoggerText(QLineEdit* edit, const LoggerTextLimits& limits);
void LimitLoggerText(QPlainTextEdit* edit, const LoggerTextLimits& limits);
inline void LimitLoggerText(QLineEdit* edit, int maxChars)
{
    LimitLoggerText(edit, LoggerTextLimits{maxChars});
}

// Shows a logger's text in an edit, over-long or not; a plain text edit's
// text is read back with PlainEditText (EditGuard.h), which keeps every
// character it showed.
void SetLoggerText(QLineEdit* edit, const LoggerText& text);
void SetLoggerText(QPlainTextEdit* edit, const LoggerText& text);

// The data exchange of a field the logger keeps: on loading, the edit shows
// value; on saving, value takes the edit's text, or the exchange fails with
// the box naming the character the logger cannot keep (a text the program
// set past the limits). An unedited text gives back the bytes it was shown
// with.
bool ddxLoggerText(plat::ui::DataExchange& dx, int id, LoggerText& value);

// The logger's text for a string a user typed into an edit that is not
// limited (a list's item, a combo box): none, after the box naming the
// character, when the logger cannot keep it.
std::optional<LoggerText> TypedLoggerText(const QString& text, QWidget* parent);
