#pragma once
// One command of the communications window as one row: where it sits in the
// main menu, when it is enabled, the right or operation it needs, the
// picture elements that run it, and what it runs. Each screen adds the rows
// of the commands it owns; the program gathers them, and the window builds
// its menus, enables, checks and runs its commands from the rows alone.

#include "LoggerSession.h"
#include "UserRights.h"

#include "plat/Message.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCardManager;
class CControlLibrary;
class CFolderSettings;
class CReplyMessage;
class IRecentFiles;
class QDialog;
class QWidget;

// What a command's run has of the communications window.
class ICommsWindow {
public:
    // The parent of the command's dialogs and message boxes.
    virtual QWidget* CommsParent() = 0;
    // The window the replies of the command's requests come back to.
    virtual plat::WindowHandle CommsHandle() const = 0;
    virtual CLoggerSession& CommsSession() = 0;
    virtual CFolderSettings* CommsFolders() = 0;
    virtual IRecentFiles* CommsRecentFiles() = 0;
    // The main window's binding of the display-control library; null without one.
    virtual CControlLibrary* CommsControlLibrary() = 0;
    virtual CCardManager& CommsCard() = 0;

    // A transfer dialog takes every reply that reaches the window while it
    // is open, once, and the time-outs it answers true to; the link waits
    // longer meanwhile. False (the reason shown) when the transfer could not
    // begin: the dialog is then not attached.
    struct Transfer {
        std::function<void(const CReplyMessage&)> reply;
        std::function<bool(std::uint16_t code)> timeout;
    };
    virtual bool AttachTransfer(QDialog* dialog, Transfer transfer) = 0;
    // A transfer dialog or the web page's transfer is running.
    virtual bool IsTransferBusy() const = 0;
    // The link is torn down and set up anew.
    virtual void RequestDisconnect() = 0;
    // The window asks to switch passwords on where the logger has them off,
    // and answers what it cannot do; false when the command goes on.
    virtual bool OfferPasswordEnable() = 0;
    // True when allowed; else the refusal is shown with title.
    virtual bool CheckRight(bool allowed, const char* title) = 0;
    // The logger's trace text goes to window from now on; 0 ends it.
    virtual void SetTraceWindow(plat::WindowHandle window) = 0;
    // The picture shown again as the connection now stands.
    virtual void RefreshLoggerPicture() = 0;

protected:
    ~ICommsWindow() = default;
};

// The right or operation a command needs; refused with its title.
struct CommsNeed {
    enum Kind { kNone, kOperation, kRight };
    Kind kind = kNone;
    std::uint16_t operation = 0;      // a logger message code
    std::size_t right = 0;            // a row of kUserRights
    const char* title = nullptr;

    bool IsAllowed(const CLoggerSession& session) const
    {
        switch (kind) {
        case kOperation: return session.IsOperationAllowed(operation);
        case kRight: return session.HasRights(kUserRights.at(right).maskA, kUserRights.at(right).maskB);
        default: return true;
        }
    }
};

inline CommsNeed NeedsOperation(std::uint16_t code, const char* title)
{
    return {CommsNeed::kOperation, code, 0, title};
}

inline CommsNeed NeedsRight(UserRightRow row, const char* title)
{
    return {CommsNeed::kRight, 0, row, title};
}

// When a command is enabled in the menu.
enum class CommsEnabled {
    kAlways,
    kConnected,
    kConnectedAndLoggedIn,  // connected, and logged in where passwords are on
    kCardWithLoggerFolders,  // a scanned card holds the logger's folders
};

// The menus of the window, in menu-bar order.
enum class CommsMenu {
    kNone,  // run from the picture only
    kFile,
    kLogger,
    kDataProcessing,
    kCard,
    kLoggerAtFirstShow,  // appended to the Logger menu once the window exists
};

// A picture element that runs a command: a double click on it, or a drop
// of it on the logger or on the PC.
struct CommsPictureUse {
    static constexpr unsigned kClick = 1;
    static constexpr unsigned kOnLogger = 2;
    static constexpr unsigned kOnPc = 4;
    static constexpr unsigned kAnyDrop = 8;
    int element = 0;
    unsigned gestures = kClick;
    // Runs through the window's command table a moment later, as the menu does.
    bool posted = false;
};

struct CommsCommand {
    int id = 0;  // 0: a picture action with no menu item
    CommsMenu menu = CommsMenu::kNone;
    // Hundreds are groups a separator parts; the menu is in place order.
    int place = 0;
    const char* text = "";
    CommsEnabled enabled = CommsEnabled::kConnected;
    CommsNeed need;
    std::vector<CommsPictureUse> picture;
    std::function<void(ICommsWindow& window)> run;
};

using CommsCommands = std::vector<CommsCommand>;

// The rows of menu, in place order.
std::vector<const CommsCommand*> CommandsOfMenu(const CommsCommands& commands, CommsMenu menu);
