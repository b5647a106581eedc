/*
 * Opens, appends and closes the file on every call, so earlier lines survive a later crash.
 */
#include "StartupTrace.h"

#include <cstdio>
#include <cstdlib>

void TraceStep(const std::string& line)
{
    const char* path = std::getenv("DRAVEX_TRACE");
    if (!path || !*path)
        return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}
