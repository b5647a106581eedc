#include "ControlSurface.h"

#include <atomic>

namespace tsc {
namespace {

std::atomic<PalettePictureProvider> g_palette{nullptr};

}  // namespace

CWindowFactory<CControlSurface, CDetachedSurface>& ControlSurfaces()
{
    static CWindowFactory<CControlSurface, CDetachedSurface> surfaces;
    return surfaces;
}

void SetPalettePictureProvider(PalettePictureProvider provider)
{
    g_palette.store(provider);
}

std::intptr_t PalettePicture(int type)
{
    PalettePictureProvider p = g_palette.load();
    return p ? p(type) : 0;
}

}  // namespace tsc
