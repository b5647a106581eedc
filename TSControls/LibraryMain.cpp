// What loading libTSControls.so adds to the library core: windows and
// palette pictures drawn with Qt.

#include "InstrumentWidget.h"

namespace {

struct QtSide {
    QtSide() { tsc::InstallQtControlSurfaces(); }
};

const QtSide g_qtSide;

}  // namespace
