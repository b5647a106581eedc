#pragma once
// A user name and password written in an address ("name:password@host"):
// the one reader of them, which the address bar and its history, the
// browser view, the main frame and the comms window follow. They go with
// that address's requests alone, set on the request's address by the URL
// reader's own setters (never pasted into its text), and never into what is
// kept or shown (the history, Favorites, the address bar, a title, a box,
// the debug log). Plain functions of the text.
//
// A web address is one written "scheme://" ('\' read as '/', as browsers
// read it) or, without a scheme, name[:password]@host[:port][path], which
// is http's as a browser reads it (a URL reader takes "name" for its
// scheme). Its authority runs, as a browser reads it, to the first '/',
// '\', '?' or '#'; the name and password are what comes before its last
// '@' (so "op:p@ss@logger" is "op" with "p@ss"), the name up to the first
// ':'. An authority without an '@' that is no host (and port), as
// "plant:Pa" of "plant:Pa#s3cretPW@host/", is a password holding one of
// those characters: the authority runs on to the first of them after the
// next '@', the login again ending at its last '@'. The host is a name or
// an IPv4 address without a blank, or a bracketed IPv6 address, and a port
// is digits.
//
// Refused, told and kept nowhere, is an address with an '@' in its
// authority that reads as no login: one that gives no name, a name or
// password with a blank or a control, no host (and port) after it ("no port
// after the ':'" among them); and one that reads two ways: a name that is a
// scheme a URL reader reads the address by ("data:s3cret@host/": a "data:"
// address, or "data" signing in), and a host and port followed by a
// fragment or query holding an '@' ("plant:2468#pw@host/": the password
// "2468#pw", or a fragment). A name that is a scheme whose addresses hold
// an '@' of their own ("mailto:", "sip:"...) keeps its address as written,
// as does an address without an '@' in its authority, its '@' the path's.
//
// Every road of an address (typed or pasted, a favourite, the histories, a
// page's link) passes this reader first, so that an address longer than the
// program carries is refused here too, before anything is asked for: see
// kMaxAddressBytes.

#include <cstddef>
#include <string>
#include <string_view>

// The longest address the program carries, in bytes of UTF-8, its login
// included: 256 KiB, two and a half times a 100 KB address pasted, where
// web servers take 8 to 64 KB. It is what libcurl sends whatever the
// address holds: libcurl 7.88 (Debian 12) builds a request's head in at most
// 1 MiB (a URL of 1,048,545 bytes fails there, "Out of memory") and takes a
// URL of at most 8,000,000 bytes; this address with every byte escaped
// ("%XX", three bytes each) leaves a quarter of the head for its headers.
constexpr std::size_t kMaxAddressBytes = 256 * 1024;

struct AddressLogin {
    enum class Kind {
        None,     // no name and password: the address as written
        Login,    // a name and password, and the address without them
        Refused,  // no one reading: `why`
    };
    Kind kind = Kind::None;
    // None: the address as written; Login: the address opened and kept,
    // "http://" before one written without a scheme, the name and password
    // left out; Refused: empty.
    std::string address;
    // Login: "name" or "name:password", as written, escapes and all.
    std::string login;
    // Refused: why, as the user is told it; it names no part of the login.
    std::string why;
};

// Refused too, told, is an address longer than kMaxAddressBytes.
AddressLogin ReadAddressLogin(std::string_view address);

// The address as it is opened without its login, kept and shown; empty for
// one refused, which is kept nowhere.
std::string AddressWithoutLogin(std::string_view address);

// The name and password of a web address ("name:password", as written);
// empty where it names none or is refused.
std::string AddressLoginOf(std::string_view address);

// A login as the reader gives it: the name, before the first ':', and the
// password after it (hasPassword false for a name alone).
struct LoginParts {
    std::string_view name;
    std::string_view password;
    bool hasPassword = false;
};
LoginParts SplitLogin(std::string_view login);

// A name or password as the server is sent it: each "%XX" escape its byte,
// a '%' that starts none itself, as browsers read them.
std::string DecodeLoginPart(std::string_view part);
