#pragma once
// What the factory sheet and its pages need of the program around them,
// passed in by the window that opens the sheet. A member left empty is not
// there, and the pages do without it.

#include "plat/Message.h"

#include <functional>
#include <memory>

class CFolderSettings;
class CLoggerSession;
class IUsbEeprom;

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
    // The USB serial chip the USB dialog programs, made for each opening of
    // the dialog; empty: the chip through libftdi1.
    std::function<std::unique_ptr<IUsbEeprom>()> usbEeprom;
};
