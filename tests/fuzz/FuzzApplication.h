#pragma once
// The offscreen application of the fuzz targets that make widgets.

#include <cstdlib>
#include <string>

namespace fuzzlink {

// Made at the first call and never destroyed: what Qt keeps of its fonts
// and windows stays reachable to the end, as in the program (destroyed at
// exit, Qt's thread storage goes first and its font caches read as leaks).
template <class Application>
Application& LastingApplication(const char* name)
{
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static Application* app = new Application(argc, argv);
    return *app;
}

}  // namespace fuzzlink
