// The icon kinds of the program, one registration each.

#include "IconKindRegistry.h"

#include "ComparatorIcon.h"
#include "EngInputsIcon.h"
#include "FilterIcons.h"
#include "FlipFlopIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "HistogramIcon.h"
#include "LogicIcons.h"
#include "MathIcon.h"
#include "MultiplexIcon.h"
#include "RateOfChangeIcon.h"
#include "SampleRateClockIcon.h"
#include "StatisticsIcons.h"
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
    RegisterMathIcon(registry);
    RegisterStatisticsIcons(registry);
    RegisterRateOfChangeIcon(registry);
    RegisterHistogramIcon(registry);
    RegisterFilterIcons(registry);
}
