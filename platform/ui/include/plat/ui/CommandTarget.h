#pragma once
// Command routing in the manner of the Windows class library: a menu or
// tool-bar command (a numeric id) is offered to the active view, its
// document, the main frame and the application, in that order, and the first
// that handles it wins. A command that nobody handles is shown disabled.

namespace plat::ui {

// The class library's standard command ids, which the programs' menus use.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_MRU_FIRST = 57616;  // the recent-file entries, up to 16
inline constexpr int ID_FILE_MRU_LAST = 57631;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;

// The mark a command's item shows: none, a check mark, or the round mark of
// the chosen item of a group.
enum class CommandMark { None, Check, Radio };

class CommandTarget {
public:
    // True when this target handled the command.
    virtual bool onCommand(int id)
    {
        (void)id;
        return false;
    }
    // Whether onCommand would handle it now (the command is then enabled).
    virtual bool handlesCommand(int id) const
    {
        (void)id;
        return false;
    }
    // The mark of the command's item now; asked of the target that handles it.
    virtual CommandMark commandMark(int id) const
    {
        (void)id;
        return CommandMark::None;
    }

protected:
    ~CommandTarget() = default;
};

}  // namespace plat::ui
