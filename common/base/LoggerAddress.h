#pragma once
// A logger's file in a web address. The logger keeps its pages and pictures
// under names in its own code page (Windows-1252, LoggerText): an address
// asks for one by those bytes percent-encoded ("/custom/K%FCche.xml"), and
// shows it as the characters they stand for ("/custom/Küche.xml"). Between
// the two, a program holds the path as its characters, in UTF-8.

#include <optional>
#include <string>
#include <string_view>

// The characters an address's path names, as UTF-8. Its characters stand as
// they are; each run of escapes is decoded and its bytes read as UTF-8 where
// they are that (a browser's escapes), else in the logger's code page (the
// logger's own). A '%' that starts no escape stands for itself; bytes that
// are no UTF-8 outside the escapes are read in the logger's code page too.
std::string DecodeAddressPath(std::string_view path);

// The path's characters (UTF-8) as an address shows them: as they stand,
// but for each '%' that would start an escape, written "%25", so that
// DecodeAddressPath reads the same characters back ("a%41.xml" ->
// "a%2541.xml", "50%.xml" as it is).
std::string AddressPathText(std::string_view characters);

// The first character one of the path's escapes stands for that no name of
// a file holds: a control (NUL among them) or a separator, '/' or '\'.
// Decoded, it would cut the name short or take it into another folder.
// None when the escapes name none; the path's own separators are no escapes.
std::optional<char32_t> EscapedControlOrSeparator(std::string_view path);

// The path (UTF-8) as a request to the logger names it: the logger's bytes,
// each but a letter, a digit, '/', '-', '.', '_' and '~' escaped as "%XX".
// None when a character has no place in the logger's code page; refused,
// when given, then names the first.
std::optional<std::string> LoggerRequestPath(std::string_view path, char32_t* refused = nullptr);
