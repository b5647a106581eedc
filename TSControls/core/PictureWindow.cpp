/*
 * Holds the one picture window factory, built on the first call.
 */
#include "PictureWindow.h"

namespace tsc {

CWindowFactory<CPictureWindow, CDetachedPictureWindow>& PictureWindows()
{
    static CWindowFactory<CPictureWindow, CDetachedPictureWindow> windows;
    return windows;
}

}  // namespace tsc
