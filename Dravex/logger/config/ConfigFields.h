#pragma once
// Text and number fields of the configuration pages and their dialogs. A
// text bound for a fixed field of the image is limited in bytes (UTF-8),
// since that is what the field holds.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;

// The edit takes at most maxBytes bytes of UTF-8: a keystroke or a paste
// that would pass them is refused.
void LimitFieldBytes(QLineEdit* edit, int maxBytes);
void LimitFieldBytes(QPlainTextEdit* edit, int maxBytes);

// A field's text as an edit limited to maxBytes shows it: the whole
// characters of it that fit, which is what a commit keeps.
QString FieldEditText(std::string_view text, std::size_t maxBytes);

// The number a field shows.
void SetNumberField(QLineEdit* edit, std::uint32_t value);
