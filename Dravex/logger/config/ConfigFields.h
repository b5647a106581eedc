#pragma once
// Number fields of the configuration pages and their dialogs. Their text
// fields hold the logger's text through the kit (LoggerTextEdit.h).
//
// A field remembers the text the program last gave it: a value the user
// has not changed goes back as the logger holds it, whatever the field
// could show of it (whole minutes of a time in seconds, a number out of the
// field's range).

#include <cstdint>

class QLineEdit;
class QString;

// The number a field shows.
void SetNumberField(QLineEdit* edit, std::uint32_t value);
// A text the program gives a field, as SetNumberField does.
void ShowFieldText(QLineEdit* edit, const QString& text);
// Whether the field's text differs from the one the program gave it last.
bool FieldEdited(const QLineEdit* edit);
