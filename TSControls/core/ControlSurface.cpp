#include "ControlSurface.h"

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

std::unique_ptr<CControlSurface> CreateControlSurface(const SurfaceRequest& request)
{
    if (SurfaceFactory f = g_factory.load())
        if (auto surface = f(request))
            return surface;
    return std::make_unique<CDetachedSurface>(request.rect);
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
