// The icon kinds of the program, one registration each.

#include "IconKindRegistry.h"

#include "ComparatorIcon.h"
#include "EngInputsIcon.h"
#include "FlipFlopIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "LogicIcons.h"
#include "MultiplexIcon.h"
#include "SampleRateClockIcon.h"
#include "StopIcon.h"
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
}
