#pragma once
// What the communications window needs of the program around it, given by
// the program when it makes the window. A member left empty is not there,
// and the window does without it.

#include "plat/Message.h"
#include "CommsCommand.h"

#include <functional>

class CControlLibrary;
class CFolderSettings;
class CLoggerSession;
class CUsbPortFinder;
class CMeshInfoStorage;
class IMainMenu;
class IRecentFiles;
class QWidget;

struct CommsWindowServices {
    CLoggerSession* session = nullptr;
    // The window's commands: its own and those of the screens it opens. The
    // program keeps them for as long as the window lives.
    const CommsCommands* commands = nullptr;
    // The folders the file dialogs of the window's dialogs start in and remember.
    CFolderSettings* folders = nullptr;
    // The program's store of the wireless mesh nodes the module windows read.
    CMeshInfoStorage* meshStore = nullptr;
    IRecentFiles* recentFiles = nullptr;
    // Where the window appends the commands it adds to the Logger menu.
    IMainMenu* mainMenu = nullptr;
    // The main window's watch over the port of a USB logger, which a
    // connection sets; the connection dialog needs it.
    CUsbPortFinder* usbPorts = nullptr;
    // The program net: whether it holds icons (the picture shows the PC's
    // net then), and its transfer dialogs, run modally over parent: the
    // download fills the net, the upload sends it to the session's logger.
    std::function<bool()> programNetHasIcons;
    std::function<void(QWidget* parent)> downloadNet;
    std::function<void(QWidget* parent, CLoggerSession& session)> uploadNet;
    // The link went down: the streamed probe values are dropped.
    std::function<void()> dropProbeValues;
    // Whether the trending document exists; the display-control library is
    // checked only once it does.
    std::function<bool()> trendingOpen;
    // The main window's binding of the display-control library; null without one.
    std::function<CControlLibrary*()> controlLibrary;
    // A module-bus poll ended: the web page design window's comms window is told.
    std::function<void()> notifyWebPageComms;
    // Asks the comms thread to send the logger's trace text to window from
    // now on; 0 ends it. The factory pages subscribe through it.
    std::function<void(plat::WindowHandle window)> setTraceWindow;
};
