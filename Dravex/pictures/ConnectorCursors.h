#pragma once
// The cursors of an icon's connectors: an arrow with the connector's label
// ("Enable" over an arrow pointing down, an arrow pointing right into
// "Out", "In" followed by an arrow, ...), by their cursor resource ids.

#include <QCursor>
#include <QString>

// The label of cursor resource id; empty for an arrow without one (466)
// and for an id that is no connector cursor.
QString ConnectorCursorLabel(int resourceId);
// True for the connector cursors' resource ids.
bool IsConnectorCursor(int resourceId);
// The cursor of that resource id; the plain arrow for any other id.
QCursor ConnectorCursor(int resourceId);
// Its 32 x 32 picture, hot spot at the arrow's point.
QPixmap ConnectorCursorPixmap(int resourceId);
