#pragma once
// A request's address with the name and password the one reader took out
// of the address given (AddressLogin.h), set by the URL's own setters, never
// pasted into its text: an escape in them stands for its byte
// (DecodeLoginPart), and every byte a name or password may not hold as it
// is ('#', '/', '?', '@', ':' in a password...) is escaped, so that curl
// reads back, and sends, the name and password the reader took.

#include <QUrl>

#include <string_view>

// login: "name" or "name:password", as the reader gives it; empty sets none,
// as does a URL without a host.
void SetUrlLogin(QUrl& url, std::string_view login);
