#pragma once
// What of the application the comms window reaches: the application fills
// it in, tests fill it themselves. Read at every use, so that it may be
// filled after the window is made.

#include "ServerLogins.h"
#include "SettingsPort.h"

#include "plat/Message.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CControlLibrary;
class CProbeDataStore;

struct AmbrelContext {
    // The application's main window, told of every finished download; 0
    // when there is none.
    plat::WindowHandle mainWindow = 0;
    // The working folder, which holds "FileCache"; empty: the current folder.
    std::string workFolder;
    // The document's binding of the display controls, which the logger's
    // probe points are registered with; null: no document.
    CControlLibrary* binding = nullptr;
    // The application's probe data store; null: the store steps are skipped.
    CProbeDataStore* store = nullptr;
    // The document's SetLoggerTime; empty: nobody keeps it.
    std::function<void(std::uint32_t)> setLoggerTime;
    // One line of the debug log; empty: not written.
    std::function<void(std::string_view)> debugLog;
    // The page's link in words for the status bar (LinkNotice.h), told each
    // time it changes; empty: nobody shows it.
    std::function<void(std::string_view)> linkStatus;
    // The session's logins, one for each web server, which the requests of
    // the comms window and the browser view both keep and ask by
    // (ServerLogins.h); one of its own unless the application gives another.
    std::shared_ptr<CServerLogins> logins = std::make_shared<CServerLogins>();
    // The TCP port the link takes where a web server's settings name none
    // (404, no number, not read) and on this machine ("loopback"): the
    // logger's default, or a port a test holds, so that no test dials a
    // fixed port of the machine, where anything may answer.
    std::uint16_t defaultTcpPort = kDefaultLoggerTcpPort;
};
