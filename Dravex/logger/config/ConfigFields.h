#pragma once
// Text and number fields of the configuration pages and their dialogs. A
// text field holds the logger's text (LoggerTextEdit.h): it refuses, and
// says so, a character the logger cannot keep or more characters than the
// page takes, and shows a longer text the logger holds whole.

#include "LoggerText.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

// Limits a text edit to maxChars characters of the logger's text.
void LimitConfigText(QLineEdit* edit, std::size_t maxChars);
void LimitConfigText(QPlainTextEdit* edit, std::size_t maxChars);

// The logger's text an edit holds; none, after the box that names the
// character, when it holds one the logger cannot keep.
std::optional<LoggerText> EditedConfigText(QLineEdit* edit);
std::optional<LoggerText> EditedConfigText(QPlainTextEdit* edit);

// The number a field shows.
void SetNumberField(QLineEdit* edit, std::uint32_t value);
