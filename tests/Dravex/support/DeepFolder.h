#pragma once
// Long paths for the tests of names past what a record or this computer
// holds.

#include <algorithm>
#include <cstddef>
#include <string>

// base and folders below it, each name at most 200 bytes, to a path of
// exactly length bytes (base.size() + 2 at least). The names are of "\u20AC"
// (three bytes each): a path cut by bytes would end inside a character.
inline std::string DeepFolder(std::string base, std::size_t length)
{
    while (base.size() < length) {
        const std::size_t left = length - base.size() - 1;
        std::size_t room = std::min<std::size_t>(left, 200);
        // Never a last folder of no name.
        if (left - room == 1)
            --room;
        std::string name;
        while (name.size() + 3 <= room)
            name += "\xE2\x82\xAC";
        name.append(room - name.size(), 'e');
        base += "/" + name;
    }
    return base;
}
