#pragma once
// The characters allowed in names the user gives (loggers, users, files on
// the logger).

#include <optional>
#include <string_view>

// Set 1: letters, digits, '-', '+' and '_'. Set 2: set 1 with '~' and blank.
constexpr int kNameCharSet = 1;
constexpr int kNameCharSetWithBlank = 2;

// The first character of text that is not in the set; none when all are,
// and for any other set number.
std::optional<char> FindInvalidNameChar(std::string_view text, int set);
