// What loading libTSControls.so adds to the library core: windows and
// palette pictures drawn with Qt, and the property dialogs.

#include "CatalogueCheck.h"
#include "InstrumentWidget.h"
#include "PropertyDialogRunners.h"

namespace {

struct QtSide {
    QtSide()
    {
        // A control type whose row names a kind, painter or dialog that is
        // not there would show a blank window or no dialog: the library
        // stops loading and says which.
        tsc::RequireWholeControlTypes(tsc::ControlCatalogue());
        tsc::InstallQtControlSurfaces();
        tsc::InstallPropertyDialogs();
    }
};

const QtSide g_qtSide;

}  // namespace
