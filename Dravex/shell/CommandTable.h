#pragma once
// The main menu as a table: each feature adds the menus and commands its
// windows handle, the application puts the table together in the order of
// the menu bar, and the main window makes its menus from it. A window that
// adds a command while the program runs does so through IMainMenu.

#include <QKeySequence>
#include <QString>

#include <vector>

// One item of a menu; id 0 is a separator.
struct MenuCommand {
    int id = 0;
    QString text;
    QKeySequence keys;
    QString tip;  // the prompt in the status bar; empty: none of its own
};

struct MenuOfCommands {
    QString title;
    // 0: always shown; otherwise shown only while the active window's
    // document comes from the document template with this resource id.
    int shownWithTemplate = 0;
    std::vector<MenuCommand> items;
};

class CCommandTable {
public:
    // The menu titled title, put at the end of the bar when there is none
    // yet; shownWithTemplate is taken from the first call.
    MenuOfCommands& Menu(const QString& title, int shownWithTemplate = 0);
    void Add(const QString& menu, int id, const QString& text, const QKeySequence& keys = {},
             const QString& tip = {});
    void AddSeparator(const QString& menu);

    const std::vector<MenuOfCommands>& Menus() const { return m_Menus; }

private:
    std::vector<MenuOfCommands> m_Menus;
};

class IMainMenu {
public:
    // Appends a separator and the command to the menu titled menu, unless
    // that menu holds the command already. False: it did, or there is no
    // such menu.
    virtual bool AppendCommand(const QString& menu, int id, const QString& text) = 0;

protected:
    ~IMainMenu() = default;
};
