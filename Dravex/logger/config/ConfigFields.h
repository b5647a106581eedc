#pragma once
// Number fields of the configuration pages and their dialogs. Their text
// fields hold the logger's text through the kit (LoggerTextEdit.h).

#include <cstdint>

class QLineEdit;

// The number a field shows.
void SetNumberField(QLineEdit* edit, std::uint32_t value);
