/*
 * Picks one menu's rows, sorted by place with ties in list order. The pointers last only while
 * commands lives and is not resized.
 */
#include "CommsCommand.h"

#include <algorithm>

std::vector<const CommsCommand*> CommandsOfMenu(const CommsCommands& commands, CommsMenu menu)
{
    std::vector<const CommsCommand*> rows;
    for (const CommsCommand& command : commands)
        if (command.menu == menu)
            rows.push_back(&command);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CommsCommand* a, const CommsCommand* b) { return a->place < b->place; });
    return rows;
}
