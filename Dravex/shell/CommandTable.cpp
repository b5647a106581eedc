/*
 * Lookup is a linear search by title, so adding to an unknown title creates that menu last.
 */
#include "CommandTable.h"

MenuOfCommands& CCommandTable::Menu(const QString& title, int shownWithTemplate)
{
    for (MenuOfCommands& menu : m_Menus)
        if (menu.title == title)
            return menu;
    // Growing the vector may move every menu, so references returned earlier become invalid.
    m_Menus.push_back({title, shownWithTemplate, {}});
    return m_Menus.back();
}

void CCommandTable::Add(const QString& menu, int id, const QString& text, const QKeySequence& keys,
                        const QString& tip)
{
    Menu(menu).items.push_back({id, text, keys, tip});
}

void CCommandTable::AddSeparator(const QString& menu)
{
    Menu(menu).items.push_back({});
}
