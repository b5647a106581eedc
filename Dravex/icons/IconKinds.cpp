// The icon kinds of the program, one registration each.

#include "IconKindRegistry.h"

#include "EngInputsIcon.h"
#include "GlobalIcon.h"
#include "FilterIcons.h"
#include "GpdiIcon.h"
#include "HistogramIcon.h"
#include "LogicIcons.h"
#include "MathIcon.h"
#include "StatisticsIcons.h"
#include "RateOfChangeIcon.h"
#include "SampleRateClockIcon.h"
#include "WebIcon.h"

void RegisterIconKinds(IconKindRegistry& registry)
{
    RegisterGlobalIcon(registry);
    RegisterSampleRateClockIcon(registry);
    RegisterLogicGateIcons(registry);
    RegisterWebIcon(registry);
    RegisterEngInputsIcons(registry);
    RegisterGpdiIcon(registry);
    RegisterMathIcon(registry);
    RegisterStatisticsIcons(registry);
    RegisterRateOfChangeIcon(registry);
    RegisterHistogramIcon(registry);
    RegisterFilterIcons(registry);
}
