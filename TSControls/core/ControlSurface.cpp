#include "ControlSurface.h"

#include <algorithm>
#include <atomic>

namespace tsc {
namespace {

std::atomic<PalettePictureProvider> g_palette{nullptr};

int holdToWindowPlace(int coordinate)
{
    return std::clamp(coordinate, -kMaxWindowExtent, kMaxWindowExtent);
}

}  // namespace

CWindowFactory<CControlSurface, CDetachedSurface>& ControlSurfaces()
{
    static CWindowFactory<CControlSurface, CDetachedSurface> surfaces;
    return surfaces;
}

SurfaceRect HoldToWindowRange(const SurfaceRect& rect)
{
    return {holdToWindowPlace(rect.left), holdToWindowPlace(rect.top), std::clamp(rect.width, 0, kMaxWindowExtent),
            std::clamp(rect.height, 0, kMaxWindowExtent)};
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
