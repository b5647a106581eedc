// The property puts that give a new gauge its look, in the order the gauges
// put them. Each kind has one value per id; the types of a kind differ in a
// few values and in the order.

#include "GaugeCreation.h"

#include <map>
#include <stdexcept>
#include <string>

namespace tsc {
namespace {

using Values = std::map<int, InstrumentValue>;

// Colours are 0x00BBGGRR.
constexpr int kWhite = 16777215;
constexpr int kRed = 255;
// 0xFF0000: blue is the high byte of the three, red the low one.
constexpr int kBlue = 16711680;
// In hex 0xC80064: C8 is 200, 64 is 100.
constexpr int kPointer = 13107300;  // red 100, blue 200
// The five bands: green, yellow, orange, red, violet.
constexpr int kBand1 = 65280, kBand2 = 65535, kBand3 = 51455, kBand4 = 255, kBand5 = 16724660;

// The literal's own type matters: true, 3 and 25.0 are handed to InstrumentValue as a bool, an int
// and a double, so 0 and 0.0 are not interchangeable. The order in this list has no effect, as the
// map sorts by id; the order of the puts comes from sequences().
const Values& angularValues()
{
    static const Values v{
        {112, true}, {116, true}, {22, true}, {23, true}, {49, true}, {47, true}, {48, true}, {42, false},
        {41, false}, {43, 10}, {44, 10}, {17, 1}, {46, kBlue}, {45, kRed}, {19, kPointer}, {21, 3}, {75, kRed},
        {24, true}, {16, 16}, {81, false}, {40, 1}, {39, kWhite}, {34, 1}, {35, 25.0}, {29, kBand1}, {36, 50.0},
        {30, kBand2}, {37, 75.0}, {31, kBand3}, {38, 90.0}, {32, kBand4}, {33, kBand5}, {51, 0}, {55, 0},
        {52, 20}, {56, 12}, {50, 5}, {54, 4}, {74, false}, {60, 1}, {27, 0}, {28, 0}, {132, 200}, {131, 200},
        {1, 69}, {2, 315}, {3, 180}, {78, 4}, {79, 6}, {80, 0}, {77, true}, {67, 0.0}, {66, 100.0}, {65, 50.0},
        {4206, false}, {121, true}, {-514, true}, {68, true}, {72, true}, {63, 0.0}, {62, 100.0}};
    return v;
}

// Ids belong to one kind and do not carry over: 52 is 20 for the angular gauge and false here, 45
// is a colour there and 8.0 here. Values cannot be copied between the tables by id.
const Values& angularLogValues()
{
    static const Values v{
        {22, true}, {23, true}, {52, false}, {51, false}, {53, 10}, {54, 10}, {17, 1}, {63, 1.0}, {62, 1000.0},
        {61, 100.0}, {56, kBlue}, {55, kRed}, {19, kPointer}, {21, 3}, {67, kRed}, {24, true}, {16, 16}, {50, 1},
        {68, false}, {49, kWhite}, {44, 1}, {45, 8.0}, {39, kBand1}, {46, 25.0}, {40, kBand2}, {47, 80.0},
        {41, kBand3}, {48, 250.0}, {42, kBand4}, {43, kBand5}, {30, 0}, {33, 0}, {31, 20}, {34, 12}, {139, false},
        {38, 1}, {124, 160}, {123, 160}, {28, 0}, {29, 0}, {1, 80}, {2, 90}, {3, 90}, {129, true}, {128, true},
        {4206, false}, {107, true}, {57, true}, {122, true}, {66, true}, {59, 1.0}, {58, 1000.0}};
    return v;
}

// Shared by types 21 and 33. The values are those of type 21; a change made here also reaches type
// 33, except for ids 2, 112 and 113, which it overrides.
const Values& linearValues()
{
    static const Values v{
        {2, 1}, {112, 150}, {113, 50}, {21, kWhite}, {61, false}, {22, 1}, {7, 0}, {4, kPointer}, {16, 1},
        {17, 25.0}, {11, kBand1}, {18, 50.0}, {12, kBand2}, {19, 75.0}, {13, kBand3}, {20, 90.0}, {14, kBand4},
        {15, kBand5}, {24, false}, {23, false}, {3, 1}, {31, true}, {8, true}, {29, true}, {30, true}, {32, 5},
        {36, 4}, {33, 0}, {37, 0}, {54, 1}, {42, 1}, {60, false}, {1, 10}, {48, 100.0}, {49, 0.0}, {115, 0},
        {116, 0}, {47, 50.0}, {63, 6}, {62, 4}, {28, kBlue}, {27, kRed}, {50, true}, {4205, true}, {91, 20},
        {96, true}, {4206, false}, {111, true}, {114, true}, {5, 10}, {6, 10}, {25, 10}, {26, 10}, {65, 0},
        {64, true}, {58, true}, {45, 0.0}, {44, 100.0}};
    return v;
}

// Shared by types 20 and 32. Type 32 overrides ids 2, 103, 104 and 106 and takes the rest from
// here.
const Values& logValues()
{
    static const Values v{
        {2, 1}, {103, 200}, {104, 50}, {32, 1}, {7, 0}, {4, kPointer}, {26, 1}, {27, 8.0}, {21, kBand1},
        {28, 25.0}, {22, kBand2}, {29, 80.0}, {23, kBand3}, {30, 250.0}, {24, kBand4}, {25, kBand5}, {34, false},
        {33, false}, {3, 1}, {8, true}, {12, 0}, {15, 0}, {50, false}, {31, kWhite}, {51, false}, {106, 0},
        {107, 0}, {102, true}, {39, true}, {44, 1000.0}, {45, 1.0}, {43, 100.0}, {9, 0}, {20, 1}, {65, 0},
        {4206, false}, {87, true}, {1, 10}, {38, kBlue}, {37, kRed}, {105, true}, {5, 10}, {6, 10}, {35, 10},
        {36, 10}, {48, true}, {41, 1.0}, {40, 1000.0}};
    return v;
}

// One gauge type's recipe: which ids to put, in which order, and where the values come from. An id
// in changes has an effect only if order lists it too.
struct TypeSequence {
    int type;
    const Values& (*values)();
    Values changes;  // where the type differs from its kind
    std::vector<int> order;
};

// An id may stand in an order more than once, and is then put again with the same value: 50, 115
// and 116 come twice for type 21, and 114 as well for type 33. The repeats are part of the
// sequence, so the lists must not be sorted or stripped of duplicates.
const std::vector<TypeSequence>& sequences()
{
    static const std::vector<TypeSequence> all{
        {1, angularValues, {},
         {112, 116, 22, 23, 49, 47, 48, 42, 41, 43, 44, 17, 46, 45, 19, 21, 75, 24, 16, 81, 40, 39, 34, 35, 29,
          36, 30, 37, 31, 38, 32, 33, 51, 55, 52, 56, 50, 54, 74, 60, 27, 28, 132, 131, 1, 2, 3, 78, 79, 80, 77,
          67, 66, 65, 4206, 121, -514, 68, 72, 63, 62}},
        {27, angularLogValues, {},
         {22, 23, 52, 51, 53, 54, 17, 63, 62, 61, 56, 55, 19, 21, 67, 24, 16, 50, 68, 49, 44, 45, 39, 46, 40,
          47, 41, 48, 42, 43, 30, 33, 31, 34, 139, 38, 124, 123, 28, 29, 1, 2, 3, 129, 128, 4206, 107, 57, 122,
          66, 59, 58}},
        {21, linearValues, {},
         {2, 112, 113, 21, 61, 22, 7, 4, 16, 17, 11, 18, 12, 19, 13, 20, 14, 15, 24, 23, 3, 31, 8, 29, 30, 32,
          36, 33, 37, 54, 42, 60, 1, 48, 49, 115, 116, 47, 63, 62, 28, 27, 50, 4205, 91, 50, 96, 4206, 111, 114,
          115, 116, 5, 6, 25, 26, 65, 64, 58, 45, 44}},
        {33, linearValues, {{2, 0}, {112, 100}, {113, 150}},
         {2, 112, 113, 21, 61, 22, 7, 4, 16, 17, 11, 18, 12, 19, 13, 20, 14, 15, 24, 23, 3, 31, 8, 29, 30, 32,
          36, 33, 37, 54, 42, 60, 1, 48, 49, 115, 116, 28, 27, 50, 4205, 47, 91, 50, 96, 4206, 111, 114, 115,
          116, 114, 5, 6, 25, 26, 64, 65, 63, 62, 58, 45, 44}},
        {20, logValues, {},
         {2, 103, 104, 32, 7, 4, 26, 27, 21, 28, 22, 29, 23, 30, 24, 25, 34, 33, 3, 8, 12, 15, 50, 31, 51, 106,
          107, 102, 39, 44, 45, 43, 9, 20, 65, 4206, 87, 1, 38, 37, 105, 5, 6, 35, 36, 48, 41, 40}},
        {32, logValues, {{2, 0}, {103, 100}, {104, 150}, {106, 8}},
         {2, 103, 104, 32, 7, 4, 26, 27, 21, 28, 22, 29, 23, 30, 24, 25, 34, 33, 48, 41, 40, 3, 8, 12, 15, 50,
          31, 51, 106, 107, 102, 39, 44, 45, 43, 9, 20, 65, 4206, 87, 1, 38, 37, 105, 5, 6, 35, 36}},
    };
    return all;
}

}  // namespace

// Builds the list afresh on each call, one pair for each entry of the type's order, repeats
// included. It only returns the puts; applying them from first to last is up to the caller.
std::vector<std::pair<int, InstrumentValue>> GaugeCreationPuts(int type)
{
    for (const TypeSequence& s : sequences()) {
        if (s.type != type)
            continue;
        const Values& values = s.values();
        std::vector<std::pair<int, InstrumentValue>> puts;
        puts.reserve(s.order.size());
        for (const int id : s.order) {
            // The type's own value wins over the kind's. For type 33, id 112 is found in changes
            // and gives 100 instead of 150, while id 61 is not and gives the kind's false.
            const auto changed = s.changes.find(id);
            // at() throws when an order lists an id that has no value, so a new id needs an entry
            // in the kind's table or in changes.
            puts.emplace_back(id, changed != s.changes.end() ? changed->second : values.at(id));
        }
        return puts;
    }
    // Reached for a type without a sequence, be it a control that is no gauge, such as 2, or a
    // number that does not exist.
    throw std::out_of_range("no gauge of type " + std::to_string(type));
}

}  // namespace tsc
