#pragma once
// The user name and password boxes of the login, change-password and user
// dialogs, the logger's text of what was typed, and the error reply of a
// password request. Their OK and Cancel buttons are the kit's
// (DialogChores.h).
//
// The logger keeps names and passwords as 8-bit text, at most 15 bytes. The
// boxes take at most 15 characters and only those that are one byte each in
// that text (Latin-1), so what is typed always fits its field; the session
// keeps the same bytes (CLoggerSession::SetUserName, SetPassword).

#include <QString>

#include <cstdint>
#include <string>

class QLineEdit;

// Logger error code of a password request: the name or the password is wrong.
constexpr std::uint16_t kErrorNotAuthenticated = 0x010A;

// Limits the box to 15 characters of the logger's text; a password box shows
// bullets and offers no copying.
void SetUpUserTextBox(QLineEdit* box, bool password);

// The box's text as the logger's 8-bit text, into out (not a returned copy,
// so no stray copy of a password is left behind).
void ReadUserText(const QLineEdit* box, std::string& out);

// Empties a box that held a password.
void ClearSecretBox(QLineEdit* box);

// Bytes of the logger's text for a message box or a label.
QString FromLoggerText(const std::string& text);

