#include "ControlSurface.h"

#include <algorithm>
#include <atomic>

namespace tsc {
namespace {

std::atomic<SurfaceFactory> g_factory{nullptr};
std::atomic<PalettePictureProvider> g_palette{nullptr};

}  // namespace

void SetControlSurfaceFactory(SurfaceFactory factory)
{
    g_factory.store(factory);
}

int HoldToWindowPlace(int coordinate)
{
    return std::clamp(coordinate, -kMaxWindowExtent, kMaxWindowExtent);
}

SurfaceRect HoldToWindowRange(const SurfaceRect& rect)
{
    return {HoldToWindowPlace(rect.left), HoldToWindowPlace(rect.top), std::clamp(rect.width, 0, kMaxWindowExtent),
            std::clamp(rect.height, 0, kMaxWindowExtent)};
}

std::unique_ptr<CControlSurface> CreateControlSurface(const SurfaceRequest& request)
{
    SurfaceRequest held = request;
    held.rect = HoldToWindowRange(request.rect);
    if (SurfaceFactory f = g_factory.load())
        if (auto surface = f(held))
            return surface;
    return std::make_unique<CDetachedSurface>(held.rect);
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
