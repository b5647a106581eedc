// The icon kinds of the program, one registration each.

#include "IconKindRegistry.h"

#include "GlobalIcon.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"
#include "WebIcon.h"

void RegisterIconKinds(IconKindRegistry& registry)
{
    RegisterGlobalIcon(registry);
    RegisterSampleRateClockIcon(registry);
    RegisterLogicGateIcons(registry);
    RegisterWebIcon(registry);
}
