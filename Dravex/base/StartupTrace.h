#pragma once
// A trace of the program's start-up and shut-down steps, for finding out
// where a start goes wrong: when $DRAVEX_TRACE names a file, each step
// appends one line to it ("CxInitComweave 0"). Without the variable nothing
// is written.

#include <string>

void TraceStep(const std::string& line);
