#pragma once
// The logger's text (LoggerText, Windows-1252) as the programs' strings:
// the one pair of functions by which a window, a message or a file written
// for people gets it, and by which what a user typed goes to the logger.

#include "LoggerText.h"

#include <QString>
#include <QStringView>

#include <optional>

// The text as it is shown; every byte has its character.
QString FromLoggerText(const LoggerText& text);

// The logger's text for what a user typed; none when a character has no
// place in the logger's code page (refused, when given, names the first).
// A lone half of a surrogate pair counts as such a character.
std::optional<LoggerText> ToLoggerText(QStringView text, char32_t* refused = nullptr);

// How a message names a character: “Ü” (U+00DC); a control character or a
// blank by its code alone.
QString NameCharacter(char32_t c);

// The message for a character the logger cannot keep, naming it.
QString LoggerCannotKeepMessage(char32_t c);
