#pragma once
// What a wire dragged from a source's output shows over a point of a
// target icon: the label of the cursor the target's hit code asks for
// (empty for the plain arrow), as the wire tool shows it.

#include "ConnectorCursors.h"
#include "DravexIcon.h"

#include <QString>

namespace nettest {

inline QString WireDragLabel(CDravexIcon& target, CPoint point, CDravexIcon& source, int output = 0)
{
    const int code = target.HitTestWireTarget(point, nullptr, &source.GetOutput(output), &source);
    return ConnectorCursorLabel(static_cast<int>(target.GetHandleCursor(code)));
}

}  // namespace nettest
