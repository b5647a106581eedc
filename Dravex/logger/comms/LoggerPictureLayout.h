#pragma once
// Where each element of the logger picture goes: the logger, the PC and the
// pieces of each kind of connection between them, the logger's buttons and
// the module-bus positions. Plain data: the view turns the records into
// drawn elements.

#include "CommsCommandIds.h"

#include <array>
#include <cstdint>
#include <vector>

struct PictureElement {
    int commandId = 0;
    int bitmapId = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool framed = false;
    bool dropTarget = false;
    std::uint8_t flagA = 0;
    std::uint8_t flagB = 0;
    int altBitmapId = 0;      // 0: none
    bool altEnabled = false;  // the alternate bitmap shows from the start
};

// One picture position of a module node.
struct ModuleSlotLayout {
    int x = 0;
    int y = 0;
    int bitmapMore = 0;  // when more modules follow
    int bitmapLast = 0;  // for the last module
    int cx = 0;
    int cy = 0;
};

inline constexpr int kModuleSlotLayoutCount = 17;


// The logger itself, for its type (0 the full-size loggers, else VU-Vaze).
PictureElement LoggerImage(int loggerType, bool connected);
// The PC, the device and cables of a connection kind (0 RS-232, 1 network,
// 2 USB, 3 modem) and the card reader; empty for another kind.
std::vector<PictureElement> ConnectedGroup(int commType, int loggerType, bool modules, bool cardInstalled);
std::vector<PictureElement> DisconnectedGroup(int commType, int loggerType, bool cardInstalled);
// The buttons on the logger, connected only.
std::vector<PictureElement> LoggerButtons(int loggerType);
// The PC-side items of a connected picture: the last downloaded file and the PC clock.
std::vector<PictureElement> PcItems();
PictureElement CardDataElement();
PictureElement PasswordElement(int loggerType);
PictureElement PcNetElement();

std::array<ModuleSlotLayout, kModuleSlotLayoutCount> ModuleSlotLayouts();

// The balloon text of an element ("title\ndescription"), or null.
const char* PictureTooltip(int commandId);
