#pragma once
// The one rule by which a name from outside (a logger, a web server, a page
// file) becomes a local file name.

#include <string>
#include <string_view>

// A name from outside as a safe file name: its last component after any
// '/' or '\', without control characters; empty when nothing is left or it
// is "." or "..".
std::string MakeSafeBaseName(std::string_view name);
