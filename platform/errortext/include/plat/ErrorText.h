#pragma once
// The C library's text for an error number as UTF-8, whatever the
// character set of the locale the program runs in.

#include <string>

namespace plat {

// What the C library says of errorNumber (strerror) in the language of the
// calling thread's locale, converted from that locale's character set to
// UTF-8; the C locale's English text where it cannot be converted.
std::string errorText(int errorNumber);

}  // namespace plat
