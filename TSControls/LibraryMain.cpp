// What loading libTSControls.so adds to the library core: windows and
// palette pictures drawn with Qt, and the property dialogs.

#include "InstrumentWidget.h"
#include "PropertyDialogRunners.h"

namespace {

struct QtSide {
    QtSide()
    {
        tsc::InstallQtControlSurfaces();
        tsc::InstallPropertyDialogs();
    }
};

const QtSide g_qtSide;

}  // namespace
