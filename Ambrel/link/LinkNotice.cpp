/*
 * Turns a link notice into the status bar's sentence, with the host's name put in as given.
 */
#include "LinkNotice.h"

std::string LinkNoticeText(LinkNotice notice, std::string_view host)
{
    const std::string name(host);
    switch (notice) {
    case LinkNotice::ReadingSettings: return "Reading settings from " + name + "...";
    case LinkNotice::Connecting: return "Connecting to " + name + "...";
    case LinkNotice::Unreachable: return "Cannot reach " + name + " - retrying";
    case LinkNotice::LoggingIn: return "Logging in to " + name + "...";
    case LinkNotice::LoginRefused: return "Login refused by " + name;
    case LinkNotice::LinkLost: return "Link to " + name + " lost - reconnecting";
    case LinkNotice::NoValues: return "No live values from " + name;
    // Breaks to the return after the switch, which also answers a value outside the enum, so each
    // path returns a text.
    case LinkNotice::Ready: break;
    }
    return "Ready";
}
