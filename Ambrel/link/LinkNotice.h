#pragma once
// What the status bar says of the page's link while it is not streaming:
// which of these holds, in words naming the logger's host.

#include <string>
#include <string_view>

enum class LinkNotice {
    Ready,            // values flow
    ReadingSettings,  // the host's web server is asked for the logger's settings: no link yet
    Connecting,       // the link has not come up since the host was set
    Unreachable,      // nor in the time a connection takes: the host is tried again and again
    LoggingIn,        // up; the login, state, probe list and values under way
    LoginRefused,     // the logger answered the login with anything but its acceptance
    LinkLost,         // the link dropped (or was replaced) and the stream is not back
    NoValues,         // streaming, but no block came for ten scan intervals; or the
                      // logger lists no probe points
};

// "Reading settings from <host>...", "Connecting to <host>...", "Cannot
// reach <host> - retrying", "Logging in to <host>...", "Login refused by
// <host>", "Link to <host> lost - reconnecting", "No live values from
// <host>", "Ready".
std::string LinkNoticeText(LinkNotice notice, std::string_view host);
