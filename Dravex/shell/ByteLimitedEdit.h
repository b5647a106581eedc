#pragma once
// Edits whose text goes into a fixed number of bytes (UTF-8): a field of a
// logger's record, a chip's string. They refuse what would pass the bytes
// and never take part of a character.

class QLineEdit;
class QPlainTextEdit;

// The edit takes at most maxBytes bytes of UTF-8: a keystroke or a paste
// that would pass them is refused.
void LimitFieldBytes(QLineEdit* edit, int maxBytes);
// Of what is typed or pasted into a plain text edit, the whole characters
// that fit stay (as a paste into a full line edit), the rest is refused.
void LimitFieldBytes(QPlainTextEdit* edit, int maxBytes);
