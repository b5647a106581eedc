// The icon kinds of the program, one registration each.

#include "IconKinds.h"

#include "IconKindRegistry.h"

#include "BattIcon.h"
#include "ComparatorIcon.h"
#include "ConstIcon.h"
#include "CountIcon.h"
#include "DCintIcon.h"
#include "DataBufferIcon.h"
#include "DelayIcon.h"
#include "DeltaIcon.h"
#include "EmailIcon.h"
#include "EngInputsIcon.h"
#include "EngOutputIcons.h"
#include "FTPIcon.h"
#include "FilterIcons.h"
#include "FlipFlopIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "HistogramIcon.h"
#include "LCDtextIcon.h"
#include "LogicIcons.h"
#include "MathIcon.h"
#include "ModbusClientIcon.h"
#include "ModbusServerIcon.h"
#include "MultiplexIcon.h"
#include "ParoIcon.h"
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
#include "Tsim2Icons.h"
#include "Tsim7InputsIcon.h"
#include "WarmupIcon.h"
#include "WarningIcon.h"
#include "WebIcon.h"
#include "WirelessIcon.h"

void RegisterIconKinds(IconKindRegistry& registry)
{
    RegisterGlobalIcon(registry);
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
    RegisterEmailIcon(registry);
    RegisterFTPIcon(registry);
    RegisterModbusClientIcon(registry);
    RegisterTsim7InputsIcons(registry);
    RegisterTsim2Icons(registry);
    RegisterWirelessIcon(registry);
    RegisterParoIcon(registry);
    RegisterEngOutputIcons(registry);
    RegisterBattIcon(registry);
    RegisterTempBaseIcon(registry);
    RegisterPowerManagementIcon(registry);
    RegisterLCDtextIcon(registry);
    RegisterModbusServerIcon(registry);
}
