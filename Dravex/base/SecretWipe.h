#pragma once
// Overwriting secrets (passwords, their encoded forms) before their memory
// goes, in a way the compiler keeps.

#include <cstddef>
#include <string>

// Overwrites the bytes with zeros.
void WipeBytes(void* data, std::size_t size);
// Overwrites the text's characters, then empties it.
void WipeSecret(std::string& text);
