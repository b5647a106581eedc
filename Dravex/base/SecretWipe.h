#pragma once
// Overwriting secrets (passwords, their encoded forms) before their memory
// goes, in a way the compiler keeps.

#include "LoggerText.h"

#include <cstddef>
#include <string>

// Overwrites the bytes with zeros.
void WipeBytes(void* data, std::size_t size);
// Overwrites the text's characters, then empties it.
void WipeSecret(std::string& text);
// The same for a text the logger keeps (a password of its own).
void WipeSecret(LoggerText& text);
