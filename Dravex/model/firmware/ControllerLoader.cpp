#include "BootLoader.h"

// A build that names the loader file compiles its bytes in instead.
#ifndef DRAVEX_HAS_CONTROLLER_LOADER
std::span<const std::uint8_t> ControllerLoaderImage()
{
    return {};
}
#endif
