#pragma once
// Finding the files of a session folder: "HEADER" and the data files
// ("XXXXXXXX.TSD", named by the time code of their first record). Names are
// matched without regard to case, as the logger's file system does.

#include <cstddef>
#include <string>

// folder + "/" + name into path (capacity bytes with the NUL); false when it
// does not fit.
bool joinSessionPath(char* path, std::size_t capacity, const char* folder, const char* name);

// The path of the file name in folder, also when its case differs; false
// when there is none or the path does not fit.
bool findSessionFile(const char* folder, const char* name, char* path, std::size_t capacity);
bool findSessionFile(const char* folder, const char* name, std::string& path);

// The data file whose 8-character code is the smallest one greater than
// previous (any when previous is empty), compared without regard to case:
// its 12-character name into name (13 bytes). False when there is none.
bool findNextDataFile(const char* folder, const char* previous, char name[13]);
