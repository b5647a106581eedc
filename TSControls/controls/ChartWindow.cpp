/*
 * Keeps the process's single chart window factory, built on first use.
 */
#include "ChartWindow.h"

namespace tsc {

CWindowFactory<CChartWindow, CDetachedChartWindow>& ChartWindows()
{
    static CWindowFactory<CChartWindow, CDetachedChartWindow> windows;
    return windows;
}

}  // namespace tsc
