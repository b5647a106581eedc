// The icon kinds of the program, one registration each.

#include "IconKindRegistry.h"

#include "BattIcon.h"
#include "ComparatorIcon.h"
#include "ConstIcon.h"
#include "CountIcon.h"
#include "DCintIcon.h"
#include "DataBufferIcon.h"
#include "DelayIcon.h"
#include "DeltaIcon.h"
#include "EngInputsIcon.h"
#include "EngOutputIcons.h"
#include "FilterIcons.h"
#include "FlipFlopIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "HistogramIcon.h"
#include "LCDtextIcon.h"
#include "LogicIcons.h"
#include "MathIcon.h"
#include "MultiplexIcon.h"
#include "PeriodicOutputIcon.h"
#include "PowerManagementIcon.h"
#include "ProbeIcon.h"
#include "RamIcon.h"
#include "RateOfChangeIcon.h"
#include "SSClockIcon.h"
#include "SampleRateClockIcon.h"
#include "SchedIcon.h"
#include "ScratchPadIcon.h"
#include "StatisticsIcons.h"
#include "StopIcon.h"
#include "TaccumIcon.h"
#include "TempBaseIcon.h"
#include "TnoteIcon.h"
#include "WarmupIcon.h"
#include "WarningIcon.h"
#include "WebIcon.h"

// Runs each kind's register function on the one registry passed in; the registry belongs to the
// caller and nothing is kept here. No result is checked, so a failure can only show as an
// exception: the kinds above the throwing line have then had their turn, and those below it are
// skipped.
void RegisterIconKinds(IconKindRegistry& registry)
{
    RegisterGlobalIcon(registry);
    // An icon kind and its property dialog are registered apart. This call adds the icon alone;
    // the dialog comes from RegisterIconDialogs, so a new kind that has a dialog needs a line in
    // each list.
    RegisterSampleRateClockIcon(registry);
    RegisterLogicGateIcons(registry);
    RegisterFlipFlopIcons(registry);
    RegisterMultiplexIcon(registry);
    RegisterStopIcon(registry);
    RegisterComparatorIcons(registry);
    RegisterWebIcon(registry);
    RegisterEngInputsIcons(registry);
    RegisterGpdiIcon(registry);
    RegisterRamIcon(registry);
    RegisterProbeIcon(registry);
    RegisterConstIcon(registry);
    RegisterWarningIcon(registry);
    RegisterTnoteIcon(registry);
    RegisterDataBufferIcon(registry);
    RegisterScratchPadIcon(registry);
    RegisterDelayIcon(registry);
    RegisterDeltaIcon(registry);
    RegisterSSClockIcon(registry);
    RegisterSchedIcon(registry);
    RegisterDCintIcons(registry);
    RegisterCountIcons(registry);
    RegisterTaccumIcon(registry);
    RegisterWarmupIcon(registry);
    RegisterPeriodicOutputIcon(registry);
    RegisterMathIcon(registry);
    RegisterStatisticsIcons(registry);
    RegisterRateOfChangeIcon(registry);
    RegisterHistogramIcon(registry);
    RegisterFilterIcons(registry);
    RegisterEngOutputIcons(registry);
    RegisterBattIcon(registry);
    RegisterTempBaseIcon(registry);
    RegisterPowerManagementIcon(registry);
    // A new kind needs both its header above and a call here; including the header alone registers
    // nothing through this function.
    RegisterLCDtextIcon(registry);
}
