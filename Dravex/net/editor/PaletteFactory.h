#pragma once
// The palette factory: a new icon of a palette entry's kind at the point
// where the entry was dropped, and the drag data that carries an entry from
// the icon palette (IconPaletteBar.h) to a net view.
//
// A net view accepts a palette drop like this (with setAcceptDrops(true) on
// the widget that receives it, a scroll area's viewport):
//
//     void CNetView::dragEnterEvent(QDragEnterEvent* e)
//     {
//         int type = 0;
//         if (ReadPaletteDrop(e->mimeData(), type))
//             e->acceptProposedAction();
//     }
//     void CNetView::dropEvent(QDropEvent* e)
//     {
//         int type = 0;
//         if (!ReadPaletteDrop(e->mimeData(), type))
//             return;
//         e->acceptProposedAction();
//         if (GetDocument()->GetObjectCount() == 0)  // before the icon is made
//             WarnHardwarePollRequired(this);
//         auto icon = CreateIconOfType(GetDocument()->GetIconKinds(), type, <drop point + scroll position>,
//                                      <logger type>, this);
//         if (icon) { <append to the document, mark it modified, repaint> }
//     }
//
// Palette type ids: entry n (0 to 43) of the palette stands for 10001 + n;
// 10045 (wireless) has a name but is not on the palette; other kinds (the
// global settings icon, 400) are made here as well when the view asks.

#include "Rect.h"

#include <cstdint>
#include <memory>
#include <string>

class CDravexIcon;
class IconKindRegistry;
class QMimeData;
class QWidget;

inline constexpr int kFirstPaletteTypeId = 10001;
inline constexpr int kPaletteEntryCount = 44;
inline constexpr int kModbusRegisterTypeId = 10042;

// The palette's tool-tip name of a palette type id (10001 to 10045); empty
// for any other id.
std::string PaletteEntryName(int paletteTypeId);

// True for the entries a VU-Vaze cannot run: e-mail (10012), FTP (10013)
// and the custom web page (10038).
bool IsRefusedByVuVaze(int paletteTypeId);

// Tells the user, in an information box over parent, that the connected
// VU-Vaze does not run the icon.
void ShowVuVazeRefusal(QWidget* parent);

// The warning the net view shows when the first icon is dropped into a net
// that holds nothing yet (the icon is made all the same).
void WarnHardwarePollRequired(QWidget* parent);

// --- the drag from the palette to a net view

// The drag's own mime type; its data is the palette type id in decimal.
inline constexpr char kPaletteMimeType[] = "application/x-dravex-palette-type";

std::unique_ptr<QMimeData> MakePaletteDragData(int paletteTypeId);

// True, with the palette type id, when data comes from a palette drag; false
// (paletteTypeId untouched) for any other data, including a malformed id.
bool ReadPaletteDrop(const QMimeData* data, int& paletteTypeId);

// A new icon of the palette type id, placed by its kind among kinds, with
// its top-left corner at dropPoint (document coordinates), not yet in any
// document; the caller appends it, marks the document modified and repaints.
//
// Null when nothing is made:
// - loggerType (the connected logger's type byte, 0 for none or a
//   full-size logger) is non-zero and the entry is one a VU-Vaze cannot
//   run: the user is told so;
// - the id names no entry at all, or no kind of kinds: nothing is shown.
// Boxes go over parent (may be null).
std::unique_ptr<CDravexIcon> CreateIconOfType(const IconKindRegistry& kinds, int paletteTypeId, CPoint dropPoint,
                                              std::uint8_t loggerType, QWidget* parent = nullptr);
