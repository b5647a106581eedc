#pragma once
// What the factory sheet and its pages need of the program around them,
// passed in by the window that opens the sheet. A member left empty is not
// there, and the pages do without it.

#include "plat/Message.h"

#include <functional>

class CFolderSettings;
class CLoggerSession;

struct FactoryServices {
    CLoggerSession* session = nullptr;
    // Where the reflash dialog's file dialog starts and what it remembers.
    CFolderSettings* folders = nullptr;
    // Asks the comms thread to send the logger's trace text to window from
    // now on; 0 ends it.
    std::function<void(plat::WindowHandle window)> setTraceWindow;
    // What the reflash dialog asks of its opener to log out and drop the
    // connection.
    std::function<void()> disconnectLogger;
};
