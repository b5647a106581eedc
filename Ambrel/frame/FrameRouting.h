#pragma once
// Where the main frame sends an address: a page file on this computer (read
// into the page view), a logger's custom page file (the page view, fetched
// from that logger) or anything else (the browser view). Plain functions of
// the text, so that any address can be tried on them.

#include <string>
#include <string_view>

struct PageRoute {
    // A logger's custom page (CustomPageAddress.h): the page view.
    bool isPage = false;
    // The logger's host, upper case.
    std::string host;
    int webPort = 80;
    // The name and password the address gives, for the logger's web server
    // alone (AddressLogin.h); empty without.
    std::string login;
    // The path from its "/custom/" on, '\' as '/'.
    std::string serverPath;
    // Why the page cannot be fetched, as the user is told it (the address
    // without its name and password); empty when it can.
    std::string refusal;
};

PageRoute RouteAddress(std::string_view url);

// The page file on this computer that an address names: an absolute path,
// or a "file:" URL without a host (or with "localhost"), its escapes
// decoded, that ends in ".xml" (any case). Empty for any other address,
// which RouteAddress routes.
std::string PageFilePath(std::string_view url);

// The address of a downloaded page: "http://%s/custom/%s%s", or
// "http://%s:%d/custom/%s%s" when the web port is not 80; the name's
// characters (UTF-8) as an address shows them (AddressPathText).
std::string PageAddress(const std::string& host, int webPort, const std::string& name, const std::string& extension);

// The file name and extension of a server path ("/custom/a.xml" -> "a", ".xml").
void SplitServerPath(std::string_view path, std::string& name, std::string& extension);

bool EndsWithNoCase(std::string_view text, std::string_view tail);
