#pragma once
// What of the application the comms window reaches: the application fills
// it in, tests fill it themselves. Read at every use, so that it may be
// filled after the window is made.

#include "plat/Message.h"

#include <string>

struct AmbrelContext {
    // The application's main window, told of every finished download; 0
    // when there is none.
    plat::WindowHandle mainWindow = 0;
    // The working folder, which holds "FileCache"; empty: the current folder.
    std::string workFolder;
};
