#pragma once
// The user name and password boxes of the login, change-password and user
// dialogs, the logger's text of what was typed, and the error reply of a
// password request. Their OK and Cancel buttons are the kit's
// (DialogChores.h).
//
// The logger keeps names and passwords as its 8-bit text (Windows-1252), at
// most 15 bytes typed here. The boxes take at most 15 characters the logger
// can keep, and refuse anything else whole, with a box that names what was
// refused (LoggerTextEdit.h); the session keeps the same bytes
// (CLoggerSession::SetUserName, SetPassword).

#include <QString>

#include <cstdint>
#include <string>

class QLineEdit;

// Logger error code of a password request: the name or the password is wrong.
constexpr std::uint16_t kErrorNotAuthenticated = 0x010A;

// Limits the box to 15 characters of the logger's text; a password box shows
// bullets and offers no copying.
void SetUpUserTextBox(QLineEdit* box, bool password);

// Shows the logger's bytes of a name or a password in a box (a longer one
// the logger holds stays whole).
void ShowUserText(QLineEdit* box, const std::string& bytes);

// The box's text as the logger's bytes, into out, which is overwritten
// first (a string the caller wipes when it goes). False, after the box naming the
// character, when the box holds one the logger cannot keep (a text that
// reached it by a road its limits do not watch); out is then empty.
bool ReadUserText(const QLineEdit* box, std::string& out);

// Empties a box that held a password.
void ClearSecretBox(QLineEdit* box);

// A name of the logger's for a message box or a list.
QString UserText(const std::string& bytes);
