/*
 * Supplies the fixed coordinates, bitmaps and command ids from which the view builds the logger
 * picture. The functions keep no state: each result depends on the arguments alone, so the view
 * calls them again on every rebuild and turns the records into drawn objects. It adds the logger
 * image first, then the group for the connection kind, then the buttons and single items. That
 * order matters, because an object added later is drawn over the earlier ones. The command id in a
 * record ties it to its balloon text here and to the command that a double click or a drop runs.
 */
#include "LoggerPictureLayout.h"

#include "PictureBitmaps.h"

namespace {

// Elements are written as in the layout tables: id, bitmap, x, y, size,
// framed, drop target, flag bytes.
PictureElement E(int id, int bitmap, int x, int y, int cx, int cy, bool framed, bool drop, int a, int b)
{
    // The alternate bitmap fields keep their defaults, none and off, so an element that has a
    // second look must set them after this call.
    return {id, bitmap, x, y, cx, cy, framed, drop, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
}

constexpr bool no = false;
constexpr bool yes = true;

// The card reader: with a card, or empty.
PictureElement CardReader(bool installed, int x, int y)
{
    // The empty reader's bitmap is two pixels larger each way, so it is shifted to stay in
    // register: for x 677, y 294 it goes to 676, 292, and both pictures end at y 399.
    return installed ? E(19, 469, x, y, 116, 105, no, no, 0, 0) : E(19, 470, x - 1, y - 2, 118, 107, no, no, 0, 0);
}

}  // namespace

PictureElement LoggerImage(int loggerType, bool connected)
{
    // Only the VU-Vaze has a separate bitmap for the connected state; the full-size logger looks
    // the same until its run light shows.
    PictureElement logger = loggerType == 0 ? E(1, 186, 89, 80, 259, 344, no, yes, 0, 0)
                                            : E(1, connected ? 581 : 580, 0, 50, 417, 406, no, yes, 0, 0);
    // Its run light follows the run state while connected (UpdateRunButtons).
    if (connected)
        logger.altBitmapId = loggerType == 0 ? IDB_LOGGER_VE_RUNNING : IDB_LOGGER_VAZE_RUNNING;
    return logger;
}

// The pieces run from back to front, with the card reader last. The modules flag picks the bus
// piece below the logger; the view sets it when a slot other than 0 is present.
std::vector<PictureElement> ConnectedGroup(int commType, int loggerType, bool modules, bool cardInstalled)
{
    switch (commType) {
    case 0:
        return {E(9, 389, 468, 137, 349, 309, no, yes, 0, 0), E(9, 424, 438, 286, 55, 60, no, yes, 1, 0),
                E(17, 395, 375, 286, 63, 52, no, no, 0, 0), E(0, 421, 305, 196, 73, 295, no, yes, 1, 0),
                modules ? E(0, 426, 17, 385, 352, 109, no, yes, 1, 0) : E(0, 459, 88, 384, 220, 106, no, yes, 1, 0),
                CardReader(cardInstalled, 677, 294)};
    case 1:
        return {E(9, 390, 477, 123, 258, 246, no, yes, 0, 0), E(0, 422, 450, 294, 40, 64, no, yes, 1, 0),
                E(17, 393, 293, 84, 199, 293, no, no, 0, 0), E(0, 418, 305, 332, 782, 121, no, yes, 1, 0),
                modules ? E(0, 428, 16, 390, 367, 90, no, yes, 1, 0) : E(0, 454, 57, 386, 329, 72, no, yes, 1, 0),
                CardReader(cardInstalled, 677, 296)};
    // USB is the one kind whose pieces depend on the logger type.
    case 2:
        if (loggerType == 0)
            return {E(9, 584, 472, 130, 349, 309, no, yes, 0, 0), E(0, 392, 434, 289, 59, 34, no, yes, 1, 0),
                    E(17, 396, 370, 283, 72, 34, no, no, 0, 0), E(0, 429, 306, 201, 69, 250, no, yes, 1, 0),
                    modules ? E(0, 427, 18, 393, 367, 76, no, yes, 1, 0) : E(0, 456, 72, 380, 260, 78, no, yes, 1, 0),
                    CardReader(cardInstalled, 682, 287)};
        // The VU-Vaze has no bus piece here, so the modules flag has no effect. The cable is
        // listed twice in the same rectangle: first as a drop target with id 0, then on top as id
        // 17, which carries the connect balloon.
        return {E(9, 585, 498, 140, 349, 309, no, yes, 0, 0), E(0, 582, 408, 310, 95, 44, no, yes, 1, 0),
                E(17, 582, 408, 310, 95, 44, no, no, 0, 0), CardReader(cardInstalled, 710, 297)};
    // The modem picture uses one bus piece whether or not modules are present.
    case 3:
        return {E(9, 391, 468, 137, 242, 221, no, yes, 0, 0), E(0, 423, 441, 280, 49, 78, no, yes, 1, 0),
                E(0, 420, 324, 246, 92, 202, no, yes, 1, 0),  E(0, 425, 17, 385, 301, 94, no, yes, 1, 0),
                E(17, 394, 364, 277, 85, 62, no, no, 0, 0),   CardReader(cardInstalled, 677, 294)};
    default:
        return {};
    }
}

// The PC and card reader stand exactly where ConnectedGroup puts them, so they do not jump when
// the connection changes. The bus piece is left out, as no module nodes are drawn without a
// connection.
std::vector<PictureElement> DisconnectedGroup(int commType, int loggerType, bool cardInstalled)
{
    switch (commType) {
    case 0:
        return {E(9, 389, 468, 137, 349, 309, no, yes, 0, 0), E(9, 424, 438, 286, 55, 60, no, yes, 1, 0),
                E(17, 399, 396, 283, 42, 45, no, no, 0, 0), CardReader(cardInstalled, 677, 294)};
    case 1:
        return {E(9, 390, 477, 123, 258, 246, no, yes, 0, 0), E(0, 422, 450, 294, 40, 64, no, yes, 1, 0),
                E(17, 397, 363, 265, 87, 84, no, no, 0, 0), CardReader(cardInstalled, 677, 296)};
    case 2:
        if (loggerType == 0)
            return {E(9, 584, 472, 130, 349, 309, no, yes, 0, 0), E(17, 417, 394, 284, 68, 46, no, no, 0, 0),
                    E(9, 392, 434, 289, 59, 34, no, yes, 1, 0), CardReader(cardInstalled, 682, 287)};
        return {E(9, 585, 498, 140, 349, 309, no, yes, 0, 0), E(0, 582, 408, 310, 95, 44, no, yes, 1, 0),
                E(17, 582, 408, 310, 68, 46, no, no, 0, 0), CardReader(cardInstalled, 710, 297)};
    case 3:
        return {E(9, 391, 468, 137, 242, 221, no, yes, 0, 0), E(9, 423, 441, 280, 49, 78, no, yes, 1, 0),
                E(17, 398, 367, 284, 80, 49, no, no, 0, 0), CardReader(cardInstalled, 677, 294)};
    default:
        return {};
    }
}

std::vector<PictureElement> LoggerButtons(int loggerType)
{
    // The full-size logger's buttons, and how far they move on the VU-Vaze.
    const int dx = loggerType == 0 ? 0 : 30;
    const int dy = loggerType == 0 ? 0 : 10;
    // The three wide buttons move on their own offsets: the first is at 120, 179 on the full-size
    // logger and at 110, 239 on the VU-Vaze. Their heights of 19 and 18 make each start where the
    // one above ends.
    const int rx = loggerType == 0 ? 120 : 110;
    const int ry = loggerType == 0 ? 0 : 60;
    PictureElement enable = E(14, 375, rx, 179 + ry, 93, 19, no, no, 0, 1);
    enable.altBitmapId = 463;
    // Stop starts with its alternate bitmap on and enable with it off, the state of a logger that
    // is not running; UpdateRunButtons then keeps the two opposite.
    PictureElement stop = E(15, 370, rx, 198 + ry, 93, 18, no, no, 0, 1);
    stop.altBitmapId = 464;
    stop.altEnabled = true;
    return {E(2, 368, 180 + dx, 310 + dy, 32, 32, yes, no, 0, 1),
            E(3, 10002, 180 + dx, 345 + dy, 32, 32, yes, no, 0, 1),
            E(4, 356, 180 + dx, 275 + dy, 32, 32, yes, no, 0, 1),
            E(5, 260, 225 + dx, 275 + dy, 32, 32, yes, no, 0, 1),
            E(7, 376, 225 + dx, 310 + dy, 32, 32, yes, no, 0, 1),
            E(6, 372, 225 + dx, 345 + dy, 32, 32, yes, no, 0, 1),
            enable,
            stop,
            E(16, 371, rx, 216 + ry, 93, 24, no, no, 0, 1)};
}

std::vector<PictureElement> PcItems()
{
    return {E(13, 10002, 650, 160, 32, 32, no, no, 0, 1), E(12, 372, 650, 200, 32, 32, yes, no, 0, 0)};
}

PictureElement CardDataElement()
{
    // This lies over the card reader's picture, so it has to be added after the connection group
    // to stay visible.
    return E(20, 10002, 715, 294, 32, 32, yes, no, 0, 1);
}

PictureElement PasswordElement(int loggerType)
{
    return loggerType == 0 ? E(22, 481, 113, 92, 37, 37, no, no, 0, 1) : E(22, 481, 119, 87, 37, 37, no, no, 0, 1);
}

PictureElement PcNetElement()
{
    // Continues the column of PcItems at x 650, 40 pixels below the clock.
    return E(10, 368, 650, 240, 32, 32, yes, no, 0, 0);
}

// Apart from entry 0, the index is a module's rank among the present slots, not its slot number:
// with slots 3 and 7 present, they take entries 1 and 2.
std::array<ModuleSlotLayout, kModuleSlotLayoutCount> ModuleSlotLayouts()
{
    std::array<ModuleSlotLayout, kModuleSlotLayoutCount> layouts{};
    // Slot 0 is drawn with bitmapMore whatever follows it, so both bitmaps are the same.
    layouts[0] = {64, 392, 435, 435, 64, 56};
    layouts[1] = {20, 250, 434, 439, 65, 233};
    layouts[2] = {20, 195, 432, 438, 76, 62};
    layouts[3] = {20, 135, 432, 438, 76, 62};
    layouts[4] = {20, 75, 432, 438, 76, 62};
    layouts[5] = {20, 24, 437, 442, 49, 60};
    // Entries 1 to 5 climb the left side; from 6 on they run along the top, 50 pixels apart: entry
    // 6 is at x 59, entry 7 at 109. At 52 wide, neighbours overlap by two pixels.
    for (int i = 6; i < kModuleSlotLayoutCount; ++i) {
        const bool even = i % 2 == 0;
        layouts[i] = {59 + 50 * (i - 6), 5, even ? 367 : 431, even ? 441 : 440, 52, 82};
    }
    return layouts;
}

// The view decodes the text as Latin-1, so keep it within that character set.
const char* PictureTooltip(int commandId)
{
    switch (commandId) {
    case 2: return "Logger Program Net\nDrag this to the PC image to download the Net stored in the Logger";
    case 3: return "Logger Data Memory\nDrag this to the PC image to download data";
    case 4: return "Logger Configuration/Settings\nLogger Configuration/Settings";
    case 5: return "Probe Point Values\nProbe Point Values";
    case 6: return "Logger Date/Time\nLogger Date/Time";
    case 7: return "Logger Status\nDisplay Logger Status";
    case 8: return "Connect\nDisplay Communication Connection Details";
    case 10: return "Program Net Open in Dravex\nDrag this to the logger image to upload the Net currently stored in the PC";
    case 12: return "PC Time/Date\nDrag this to the Logger image to make its time match the current PC time";
    case 13: return "Last downloaded file\nDouble-click this to launch the last downloaded file";
    case 14: return "Enable Net Execution\nBegin a new Logging Session";
    case 15: return "Stop Net Execution\nTerminate the current Data Session";
    case 16: return "Erase Logged Data\nClear All Data From Logger Memory";
    case 17: return "Establish Connection\nEstablish Connection";
    case 18: return "TBus Module\nDouble click here to display TBus Interface module information";
    case 19: return "CF Card Reader\nDouble click here to scan for Compact Flash Card Reader";
    case 20: return "CF Memory\nDrag this to the PC image to download Compact Flash data";
    case 22: return "Password Management\nDisplay Password Management Options";
    // Pieces such as the logger, the PC and the cables with id 0 have no text, and the view then
    // shows no balloon.
    default: return nullptr;
    }
}
