#pragma once
// A user name and password written in an address ("name:password@host"):
// the one rule the address bar's history, the browser view and the main
// frame follow. They go with that address's requests alone, never into
// what is kept or shown (the history, Favorites, the address bar, a title,
// a box, the debug log). Plain functions of the text.
//
// An address of the form name[:password]@host[:port][path], written
// without a scheme, is a web address, http's, as a browser reads it (a URL
// reader takes "name" for its scheme): its name and password hold no '/',
// '\', '?' or '#', its host no blank, '@' or ':' (but a bracketed IPv6
// address), its port digits alone. A name that is a scheme whose addresses
// hold an '@' of their own ("mailto:", "news:", "sip:"...) keeps its
// address as written, as does every other address.

#include <string>
#include <string_view>

// The address to open: "http://" before a name and password written
// without a scheme; any other address as it is.
std::string WebAddressOf(std::string_view address);

// The address as it is kept and shown: a web address (one written with
// "scheme://", '\' read as '/', or as above, then http's) without its name
// and password; any other address as it is.
std::string AddressWithoutLogin(std::string_view address);

// The name and password of a web address ("name:password", as written,
// escapes and all); empty where it names none.
std::string AddressLoginOf(std::string_view address);
