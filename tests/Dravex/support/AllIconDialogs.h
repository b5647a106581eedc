#pragma once
// The property dialog of every icon kind, as the program fills its registry,
// for the tests that open icons as the editor does (a program that links
// the icon dialogs).

#include "IconDialogs.h"
#include "IconPropertyDialogs.h"

inline const IconPropertyDialogs& AllIconDialogs()
{
    static const IconPropertyDialogs dialogs = [] {
        IconPropertyDialogs all;
        RegisterIconDialogs(all);
        return all;
    }();
    return dialogs;
}
