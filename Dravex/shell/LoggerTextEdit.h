#pragma once
// Edits whose text the logger keeps (Windows-1252, a character a byte). A
// typing, paste or drop that would put in a character the logger cannot
// keep, a character the field refuses, or more than the field holds, is
// refused whole: the text stays as it was, with a beep and a box that names
// what was refused. Until that box has been seen, the edit takes nothing
// more, so keys typed behind a refused one are not taken as if it had not
// been there.
//
// A text given to the edit that is longer than the field holds (a logger's
// own over-long name) stays whole until it is edited, and may be shortened;
// give it with SetLoggerText, so that the edit knows it is not typed. A
// text the program sets otherwise (QLineEdit::setText) is kept unchecked,
// as a line edit keeps it, and told nothing; ddxLoggerText refuses it at OK
// if the logger cannot keep it.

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

// A plain text edit's text as it holds it: a no-break space stays one
// (QPlainTextEdit::toPlainText makes it a blank, which would rewrite a
// logger's text that no one edited), and lines end in '\n'.
QString PlainEditText(const QPlainTextEdit* edit);

// Shows a logger's text in a limited edit, over-long or not.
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
