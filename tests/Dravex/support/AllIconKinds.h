#pragma once
// The registry of every icon kind of the program, as the program fills it,
// for the tests that read, place and paste real icons (a program that links
// the icon kinds).

#include "IconKindRegistry.h"
#include "IconKinds.h"

inline const IconKindRegistry& AllIconKinds()
{
    static const IconKindRegistry kinds = [] {
        IconKindRegistry all;
        RegisterIconKinds(all);
        return all;
    }();
    return kinds;
}
