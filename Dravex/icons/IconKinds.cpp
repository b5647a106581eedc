// The icon kinds of the program, one registration each.

#include "IconKindRegistry.h"

#include "ComparatorIcon.h"
#include "ConstIcon.h"
#include "DataBufferIcon.h"
#include "EngInputsIcon.h"
#include "FlipFlopIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "LogicIcons.h"
#include "MultiplexIcon.h"
#include "ProbeIcon.h"
#include "RamIcon.h"
#include "SampleRateClockIcon.h"
#include "ScratchPadIcon.h"
#include "StopIcon.h"
#include "TnoteIcon.h"
#include "WarningIcon.h"
#include "WebIcon.h"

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
}
