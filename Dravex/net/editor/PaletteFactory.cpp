/*
 * Turns a palette type id into a new icon and carries that id through a drag as decimal text. The
 * id is written into the drag data at the start, checked and read back on the drop, and then used
 * to find the kind that places the icon. No state is kept between calls: the caller supplies the
 * registry of kinds and owns the icon it receives. Having a name and being placeable are separate
 * matters, so an id outside the name table can still produce an icon if its kind is registered.
 */
#include "PaletteFactory.h"

#include "DravexIcon.h"
#include "IconKindRegistry.h"

#include "plat/ui/MessageBox.h"

#include <QMimeData>
#include <QString>

#include <array>
#include <charconv>

namespace {

// The last id that has a name: 10001 plus the 44 palette entries gives 10045, the final element of
// the table below.
constexpr int kWirelessTypeId = 10045;

// By palette type id from 10001; the last one is not on the palette.
constexpr std::array<const char*, kPaletteEntryCount + 1> kEntryNames = {
    "Sample Rate Clock",
    "Memory",
    "Probe Point",
    "Math",
    "Comparator",
    "Window Comparator",
    "Constant",
    "Remote Control Constant",
    "Remote Control Switch",
    "Stopwatch",
    "Start/Stop Clock",
    "E-Mail",
    "FTP",
    "LCD Latched Message",
    "LCD Conditional Message",
    "Warning",
    "Logic-NOT (Inverter)",
    "Logic-AND",
    "Logic-OR",
    "Logic-XOR",
    "R-S FlipFlop",
    "Multiplexer",
    "Time Integral",
    "Rate of Change",
    "Duty Cycle",
    "Summation",
    "Average",
    "Min/Max",
    "Delta Function",
    "Filter",
    "Timed Counter",
    "Count Accumulator",
    "Stop Program Execution",
    "Periodic Output",
    "Warmup (Excitation)",
    "Delay",
    "Latch",
    "Custom Web-Page",
    "Text Note",
    "Scheduler",
    "Data Buffer",
    "Modbus Slave Device Register",
    "Transient Reject Filter",
    "Scratchpad",
    "Wireless",
};

const IconKind* PlaceableKind(const IconKindRegistry& kinds, int paletteTypeId)
{
    // Kinds that are never placed from a palette register no id (0).
    if (paletteTypeId <= 0)
        return nullptr;
    // A kind without a place function counts as not found, so the caller can call place without
    // testing it.
    const IconKind* kind = kinds.FindByPaletteType(paletteTypeId);
    return kind && kind->place ? kind : nullptr;
}

}  // namespace

std::string PaletteEntryName(int paletteTypeId)
{
    // This test keeps the index inside the table. Id 10012 gives index 11, the e-mail entry; the
    // order of the names must therefore follow the ids.
    if (paletteTypeId < kFirstPaletteTypeId || paletteTypeId > kWirelessTypeId)
        return {};
    return kEntryNames[static_cast<std::size_t>(paletteTypeId - kFirstPaletteTypeId)];
}

bool IsRefusedByVuVaze(int paletteTypeId)
{
    return paletteTypeId == 10012 || paletteTypeId == 10013 || paletteTypeId == 10038;
}

void ShowVuVazeRefusal(QWidget* parent)
{
    plat::ui::messageBox(QStringLiteral("This icon is not supported by the VU-Vaze to which you are connected."),
                         QStringLiteral("VU-Vaze"), plat::ui::Buttons::Ok, plat::ui::Icon::Information, parent);
}

void WarnHardwarePollRequired(QWidget* parent)
{
    plat::ui::messageBox(
        QStringLiteral("A poll of the connected logger hardware is required in order to start building\r\n"
                       "a valid Program Net. Please ensure that a connection has been established\r\n"
                       "to the logger, then select 'Query Logger Configuration' from the File menu\r\n"
                       "or the toolbar before beginning to build your Program Net."),
        QStringLiteral("Hardware Poll Required"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
}

std::unique_ptr<QMimeData> MakePaletteDragData(int paletteTypeId)
{
    auto data = std::make_unique<QMimeData>();
    // Stored as text, so id 10004 travels as the five characters 10004, the form ReadPaletteDrop
    // parses.
    data->setData(QString::fromLatin1(kPaletteMimeType), QByteArray::number(paletteTypeId));
    return data;
}

bool ReadPaletteDrop(const QMimeData* data, int& paletteTypeId)
{
    const QString format = QString::fromLatin1(kPaletteMimeType);
    if (!data || !data->hasFormat(format))
        return false;
    // The data may come from another program: only a plain positive number counts.
    const QByteArray bytes = data->data(format);
    int value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    // The number must fill the data completely: 10004x stops at the x and is refused. A value too
    // large for an int reports an error, and -5 parses but fails the last test.
    if (error != std::errc() || end != bytes.constData() + bytes.size() || bytes.isEmpty() || value <= 0)
        return false;
    // Written only after every check has passed, so a refused drop leaves the caller's value
    // alone.
    paletteTypeId = value;
    return true;
}

std::unique_ptr<CDravexIcon> CreateIconOfType(const IconKindRegistry& kinds, int paletteTypeId, CPoint dropPoint,
                                              std::uint8_t loggerType, QWidget* parent)
{
    // Asked before the lookup, so the user is told why no icon appears. Logger type 0 skips the
    // check; an id without a placeable kind returns null silently below.
    if (loggerType != 0 && IsRefusedByVuVaze(paletteTypeId)) {
        ShowVuVazeRefusal(parent);
        return nullptr;
    }
    if (const IconKind* kind = PlaceableKind(kinds, paletteTypeId))
        return kind->place(dropPoint.x, dropPoint.y);
    return nullptr;
}
