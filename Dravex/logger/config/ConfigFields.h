#pragma once
// Text and number fields of the configuration pages and their dialogs. A
// text bound for a fixed field of the image is limited in bytes (UTF-8),
// since that is what the field holds.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

class QLineEdit;

// The edit takes at most maxBytes bytes of UTF-8.
void LimitFieldBytes(QLineEdit* edit, int maxBytes);
// The text's UTF-8, cut to at most maxBytes bytes at a character's start.
std::string FieldBytes(const QString& text, std::size_t maxBytes);

// The number a field shows.
void SetNumberField(QLineEdit* edit, std::uint32_t value);
