#pragma once
// Whether an address names a logger's custom page, and where that page
// lies: the one rule the browser view (which hands such an address over)
// and the main frame (which fetches it) both follow. Plain functions of the
// text, so that any address can be tried on them.
//
// An address is read as [scheme "://" [login "@"]] host [":" port] path,
// its name and password read by the one reader of them, a login written
// without a scheme http's (AddressLogin.h; an address it refuses is no
// page). A scheme is
// the letters before a ':' that starts no port ("https://", "c:\", "file:");
// without "://" it names no host. The path's '\' count as '/', as browsers
// read them. A custom page is a host's path that ends in ".xml" (any case,
// trailing '/' and '\' dropped) and holds a "/custom/" folder (any case).

#include <string>
#include <string_view>

struct CustomPageAddress {
    // What keeps a custom page's address from being fetched.
    enum class Fault {
        None,
        Scheme,      // a scheme other than http: `text` names it
        Port,        // no port a web server can have (1 to 65535): `text` as written
        DotSegment,  // a "." or ".." folder (escaped or not) in the path: `text` names it
    };

    bool isCustomPage = false;
    // The logger's host, upper case.
    std::string host;
    // 80 when the address names none.
    int webPort = 80;
    // The name and password the address gives ("name:password", as
    // written), for its requests alone; empty without.
    std::string login;
    // The path from its first "/custom/" (any case) on, '\' as '/'.
    std::string serverPath;
    Fault fault = Fault::None;
    std::string text;
};

// Reads url by the rule above; every field but isCustomPage is left as it
// starts for an address that names no custom page.
CustomPageAddress ReadCustomPageAddress(std::string_view url);
