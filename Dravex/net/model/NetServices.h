#pragma once
// What the program net's document and windows need of the program around
// them, given by the program when it makes the document. A net made on its
// own (a test, a benchmark) has none of them and does without.

#include "ModulePoll.h"

#include <functional>
#include <string>

class CFolderSettings;
class CLoggerSession;
class IconKindRegistry;
class IconPropertyDialogs;
class IRecentFiles;
class IWebPageDesign;

struct NetServices {
    // The icon kinds the net reads, places and pastes; null: none, and a
    // record of any kind is one the net does not know.
    const IconKindRegistry* kinds = nullptr;
    // The property dialog of each kind the editor knows; null: no icon of
    // the net opens one.
    const IconPropertyDialogs* propertyDialogs = nullptr;
    // The logger the net is checked against and its icons are offered for.
    CLoggerSession* session = nullptr;
    // The folders the file dialogs start in and remember.
    CFolderSettings* folders = nullptr;
    IRecentFiles* recentFiles = nullptr;
    // Shows a workspace of the main window (kWorkspace..., ShellMessages.h).
    std::function<void(int)> showWorkspace;
    // The web page design window; null while there is none.
    std::function<IWebPageDesign*()> webPageDesign;
    // Makes the module-bus polls of the net's hardware query and check.
    ModulePollMaker makeModulePoll;
    // Shows a warning an icon's check finds (text, under the icon kind's
    // title); empty: the warning is not shown.
    std::function<void(const std::string& text, const char* title)> showIconWarning;
};
