#pragma once
// What the login and change-password dialogs share: boxes for user names and
// passwords, the logger's text of what was typed, and the error reply of a
// password request.
//
// The logger keeps names and passwords as 8-bit text, at most 15 bytes. The
// boxes take at most 15 characters and only those that are one byte each in
// that text (Latin-1), so what is typed always fits its field; the session
// keeps the same bytes (CLoggerSession::SetUserName, SetPassword).

#include <QString>

#include <cstdint>
#include <string>

#include <functional>

class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;

// Logger error code of a password request: the name or the password is wrong.
constexpr std::uint16_t kErrorNotAuthenticated = 0x010A;

// Limits the box to 15 characters of the logger's text; a password box shows
// bullets and offers no copying.
void SetUpUserTextBox(QLineEdit* box, bool password);

// The box's text as the logger's 8-bit text, into out (not a returned copy,
// so no stray copy of a password is left behind).
void ReadUserText(const QLineEdit* box, std::string& out);

// Lays the dialog out: the labelled fields, then a column of OK (the default
// button, which runs onOk) and Cancel; the dialog keeps that size. Answers
// the OK button.
QPushButton* LayOutWithOkCancel(QDialog* dialog, QGridLayout* fields, int okId, int cancelId,
                                std::function<void()> onOk);

// Empties a box that held a password.
void ClearSecretBox(QLineEdit* box);

// Bytes of the logger's text for a message box or a label.
QString FromLoggerText(const std::string& text);

