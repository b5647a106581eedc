// What other parts of the program ask of the open net: the logger model
// kept by its global settings icon, and whether its clocks need the
// logger's millisecond clock. The queries read the icons and change none.

#include "NetDoc.h"

#include "GlobalIcon.h"
#include "SampleRateClockIcon.h"
#include "TimeUnits.h"

namespace {

constexpr const char* kMillisecondNote =
    "NOTE: Millisecond Clock Resolution should only be used for sub-second sampling applications, "
    "as battery life will be drastically reduced. "
    "Additionally, ms Rate logging sessions will automatically halt after approximately 248 days "
    "due to an internal counter overflow.   Accept Change?";

constexpr const char* kRoundingNotice =
    "Notice: Sample rates will be rounded to the nearest one-second interval during upload.  "
    "Accept rate change?";

bool InMilliseconds(std::uint32_t ticks)
{
    return FindLargestTimeUnit(ticks, 0) == kTimeUnitMilliseconds;
}

}  // namespace

std::uint32_t CNetDoc::GetLoggerConfigWord() const
{
    for (const auto& object : GetObjects()) {
        const auto* icon = dynamic_cast<const CDravexIcon*>(object.get());
        if (!icon || icon->GetRecordType() != CGlobalIcon::kRecordType)
            continue;
        // Record type 1 is the global settings icon's alone.
        const auto* global = dynamic_cast<const CGlobalIcon*>(icon);
        return global ? global->GetLoggerModelWord() : 0;
    }
    return 0;
}

int CNetDoc::GetLoggerModel() const
{
    return CGlobalIcon::LoggerModelOf(GetLoggerConfigWord());
}

int CNetDoc::ComputeMsClockMode(bool recompute, const CDravexIcon* excluded)
{
    if (!recompute)
        return m_msClockMode;
    m_msClockMode = 0;
    for (const auto& object : GetObjects()) {
        if (object.get() == excluded)
            continue;
        // Delay icons (both their times) and warm-up icons (their one time)
        // join this walk when their kinds are built.
        if (const auto* clock = dynamic_cast<const CSampleRateClockIcon*>(object.get())) {
            if (InMilliseconds(clock->GetSamplePeriod()) || InMilliseconds(clock->GetAlternatePeriod())) {
                m_msClockMode = 1;
                break;
            }
        }
    }
    return m_msClockMode;
}

void CNetDoc::GetClockResolutionNotice(int newMs, int previousMs, std::string& text, const CDravexIcon* edited)
{
    text.clear();
    if (newMs == previousMs || (newMs != 0 && previousMs != 0))
        return;
    if (newMs != 0) {
        // The note is given once, for the net's first time in milliseconds.
        if (m_msClockMode == 1)
            return;
        text = kMillisecondNote;
        m_msClockMode = 1;
        return;
    }
    // The edited icon still holds its old time: the others decide.
    if (ComputeMsClockMode(true, edited) == 0)
        text = kRoundingNotice;
}
