#include "ChartWindow.h"

#include <atomic>

namespace tsc {
namespace {

std::atomic<ChartWindowFactory> g_factory{nullptr};

}  // namespace

void SetChartWindowFactory(ChartWindowFactory factory)
{
    g_factory.store(factory);
}

std::unique_ptr<CChartWindow> CreateChartWindow(const SurfaceRequest& request)
{
    if (ChartWindowFactory f = g_factory.load())
        if (auto window = f(request))
            return window;
    return std::make_unique<CDetachedChartWindow>(request.rect);
}

}  // namespace tsc
