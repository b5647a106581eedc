#pragma once
// Text and number fields of the configuration pages and their dialogs. A
// text bound for a fixed field of the image is limited in bytes (UTF-8),
// since that is what the field holds.

#include "ByteLimitedEdit.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

class QLineEdit;

// A field's text as an edit limited to maxBytes shows it: the whole
// characters of it that fit, which is what a commit keeps.
QString FieldEditText(std::string_view text, std::size_t maxBytes);

// The number a field shows.
void SetNumberField(QLineEdit* edit, std::uint32_t value);
