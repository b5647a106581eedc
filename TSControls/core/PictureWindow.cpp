#include "PictureWindow.h"

#include <atomic>

namespace tsc {
namespace {

std::atomic<PictureWindowFactory> g_factory{nullptr};

}  // namespace

void SetPictureWindowFactory(PictureWindowFactory factory)
{
    g_factory.store(factory);
}

std::unique_ptr<CPictureWindow> CreatePictureWindow(const SurfaceRequest& request)
{
    if (PictureWindowFactory f = g_factory.load())
        if (auto window = f(request))
            return window;
    return std::make_unique<CDetachedPictureWindow>(request.rect);
}

}  // namespace tsc
