// The property dialogs of the program's icon kinds, one registration each.

#include "IconDialogs.h"

#include "BattIconDialog.h"
#include "ComparatorIconDialog.h"
#include "ConstIconDialog.h"
#include "CountIconDialog.h"
#include "DCintIconDialogs.h"
#include "DataBufferDialog.h"
#include "DelayIconDialog.h"
#include "DeltaIconDialog.h"
#include "EmailIconDialog.h"
#include "EngInputsIconDialog.h"
#include "EngOutputIconDialogs.h"
#include "FTPIconDialog.h"
#include "FilterIconDialogs.h"
#include "FlipFlopIconDialog.h"
#include "GlobalSettingsDialog.h"
#include "GpdiIconDialog.h"
#include "HistogramIconDialog.h"
#include "LCDtextIconDialog.h"
#include "LogicIconDialog.h"
#include "MathIconDialog.h"
#include "ModbusClientIconDialog.h"
#include "ModbusServerIconDialog.h"
#include "MultiplexIconDialog.h"
#include "ParoIconDialog.h"
#include "PeriodicOutputIconDialog.h"
#include "PowerManagementIconDialog.h"
#include "ProbeIconDialog.h"
#include "RamIconDialog.h"
#include "RateOfChangeIconDialog.h"
#include "SSClockIconDialog.h"
#include "SampleRateClockIconDialog.h"
#include "SchedIconDialog.h"
#include "ScratchPadIconDialog.h"
#include "StatisticsIconDialog.h"
#include "StopIconDialog.h"
#include "TaccumIconDialog.h"
#include "TempBaseIconDialog.h"
#include "TnoteIconDialog.h"
#include "Tsim2IconDialogs.h"
#include "Tsim7InputDialogs.h"
#include "WarmupIconDialog.h"
#include "WarningIconDialog.h"
#include "WebIconDialog.h"
#include "WirelessIconDialog.h"
#include "WiringList.h"

#include "plat/ui/MessageBox.h"

#include <QApplication>

// Fills the registry from which an icon's property dialog is later made. The kinds that go through
// RegisterModalIconDialog add a factory, not a dialog: the dialog itself is built anew in each
// Run, so registering opens no window. Since a second dialog for the same type id and icon class
// is documented to throw, call this once per registry and list each kind once.
void RegisterIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterGlobalIconDialog(dialogs);
    RegisterEngInputsIconDialog(dialogs);
    RegisterGpdiIconDialog(dialogs);
    RegisterMathIconDialog(dialogs);
    RegisterStatisticsIconDialog(dialogs);
    RegisterRateOfChangeIconDialog(dialogs);
    RegisterHistogramIconDialog(dialogs);
    RegisterFilterIconDialogs(dialogs);
    RegisterLogicIconDialog(dialogs);
    RegisterFlipFlopIconDialogs(dialogs);
    RegisterMultiplexIconDialog(dialogs);
    RegisterStopIconDialog(dialogs);
    RegisterComparatorIconDialogs(dialogs);
    RegisterRamIconDialog(dialogs);
    RegisterProbeIconDialog(dialogs);
    RegisterConstIconDialog(dialogs);
    RegisterWarningIconDialog(dialogs);
    RegisterTnoteIconDialog(dialogs);
    RegisterDataBufferDialog(dialogs);
    RegisterScratchPadIconDialog(dialogs);
    RegisterSampleRateClockIconDialog(dialogs);
    RegisterDelayIconDialog(dialogs);
    RegisterDeltaIconDialog(dialogs);
    RegisterSSClockIconDialog(dialogs);
    RegisterSchedIconDialog(dialogs);
    RegisterDCintIconDialogs(dialogs);
    RegisterCountIconDialog(dialogs);
    RegisterTaccumIconDialog(dialogs);
    RegisterWarmupIconDialog(dialogs);
    RegisterPeriodicOutputIconDialog(dialogs);
    RegisterEmailIconDialog(dialogs);
    RegisterFTPIconDialog(dialogs);
    RegisterModbusClientIconDialog(dialogs);
    RegisterTsim7InputDialogs(dialogs);
    RegisterTsim2IconDialogs(dialogs);
    RegisterWirelessIconDialog(dialogs);
    RegisterParoIconDialog(dialogs);
    // The one call here that does not take the registry: what it registers is kept somewhere other
    // than dialogs, so a fresh IconPropertyDialogs does not reset it.
    RegisterWiringListCommand();
    RegisterEngOutputIconDialogs(dialogs);
    RegisterBattIconDialog(dialogs);
    RegisterTempBaseIconDialog(dialogs);
    RegisterPowerManagementIconDialog(dialogs);
    RegisterLCDtextIconDialog(dialogs);
    RegisterWebIconDialog(dialogs);
    // A new kind's dialog needs its header above and a call in this list; the header alone adds
    // nothing to the registry.
    RegisterModbusServerIconDialog(dialogs);
}

// Takes plain strings, so an icon's check can raise a warning without using Qt types. The text is
// read as UTF-8 and the title as Latin-1, so a title with characters beyond Latin-1 would not show
// as written.
void ShowIconWarning(const std::string& text, const char* title)
{
    // While a property dialog runs through exec, the active modal widget is that dialog or one
    // opened over it, so the box appears above it. With no modal window open the parent is null.
    plat::ui::messageBox(QString::fromStdString(text), QString::fromLatin1(title), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, QApplication::activeModalWidget());
}
