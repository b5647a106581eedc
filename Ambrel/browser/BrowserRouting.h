#pragma once
// What the browser view does with an address it is about to load, and what
// the address bar shows once a page is complete. Plain functions of the
// text, so that any address can be tried on them.

#include <string>
#include <string_view>

struct BrowserDecision {
    enum class Kind {
        Load,         // the HTML view loads the address
        CustomPage,   // a logger's custom page: the main frame opens it in the page view
        CustomIndex,  // "custom-pages.htm": its "custom-pages2.htm" is loaded instead
        Refused,      // a name and password that read no one way (AddressLogin.h): the main frame tells it
    };
    Kind kind = Kind::Load;
    // CustomPage: the address without trailing '\' and '/'; CustomIndex: the
    // address of "custom-pages2.htm" in the same folder; Refused: the address.
    std::string target;
};

BrowserDecision DecideNavigation(std::string_view url);

// The address the address bar shows for a completed page: the address
// itself, or for "custom-pages2.htm" the "custom-pages.htm" beside it.
std::string ShownAddress(std::string_view url);

// The name and extension of a path, as a path splitter reads them (after the
// last '/' or '\').
std::string_view FilePartOf(std::string_view path);
