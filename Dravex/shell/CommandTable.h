#pragma once
// The main menu as the windows of the features see it: a window that adds a
// command while the program runs does so through IMainMenu.

#include <QString>

class IMainMenu {
public:
    // Appends a separator and the command to the menu titled menu, unless
    // that menu holds the command already. False: it did, or there is no
    // such menu.
    virtual bool AppendCommand(const QString& menu, int id, const QString& text) = 0;

protected:
    ~IMainMenu() = default;
};
