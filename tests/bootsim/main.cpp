// A logger controller in its serial boot mode on a pseudo-terminal, for
// trying the factory programming road by hand: prints the terminal's path
// (map it as COM1), serves until its input closes, then prints what the
// loader was told.

#include "bootsim/ControllerPeer.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    bootsim::ControllerPeer peer;
    if (!peer.Open()) {
        std::fprintf(stderr, "bootsim: no pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", peer.PtyPath().c_str());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    peer.WithModel([](const bootsim::ControllerModel& m) {
        std::printf("loader runs %d, addresses set %d, sectors erased %d, pages written %d, programmer started %d\n",
                    m.LoaderRuns(), m.CountOf(bootsim::kSetAddress), m.CountOf(bootsim::kEraseSector),
                    m.CountOf(bootsim::kWritePage), m.CountOf(bootsim::kStartProgrammer));
        return 0;
    });
    return 0;
}
