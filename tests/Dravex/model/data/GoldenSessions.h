/*
 * Three functions each build one session description afresh and return it by value, so a test can
 * alter its copy without touching another's. What a function leaves unset keeps the default of
 * SessionDescription. As the converted results are compared with stored files, a value changed
 * here can make those files stale for both sets of tests.
 */
#pragma once
// The sessions behind the golden outputs (golden/): the converter's tests
// write them and convert them, the download dialogs' tests serve them from
// the logger peer; both compare with the same files.

#include "loggersim/SessionWriter.h"

#include <cstdint>

namespace sessiontest {

using loggersim::SessionCalibration;
using loggersim::SessionDescription;
using loggersim::SessionUnitIdentity;
using loggersim::SessionValueKind;

inline constexpr std::uint32_t kGoldenStart = 1484685005;   // 01/17/2017 20:30:05

inline SessionDescription TicksAndEvents()
{
    SessionDescription d;
    d.unit = SessionUnitIdentity {40123, "Boiler room", "BR-1"};
    d.calibration = SessionCalibration {1483228800, 1514764800, "Annual check"};
    d.programName = "FURNACE WATCH";
    d.interval = 50;   // 0.25 s
    // At 0.25 s a scan, the twelve scans span 11 x 0.25 = 2.75 s from first to last.
    d.scans = 12;
    d.channels = {{1, 0, "Flow temp", "degC", SessionValueKind::Float, 61.25, 0.125},
                  {2, 0, "Burner starts", "count", SessionValueKind::Integer, 1200, 1},
                  {0x123, 0, "Pump", "", SessionValueKind::Digital, 1, 0, 2}};
    d.events = {{3, "Burner on"}, {3, "Pump on"}, {7, "Burner off"}};
    return d;
}

inline SessionDescription SecondsWithGap()
{
    SessionDescription d;
    d.ticks = false;
    d.interval = 60;
    d.scans = 10;
    d.gaps = {{4, 3600}};
    // Gives 1484685000, which is 20:30:00, so the 60 s scans start on a whole minute.
    d.startSeconds = kGoldenStart - 5;
    d.channels = {{10, 0, "Outside", "degC", SessionValueKind::Float, -3.5, -0.75},
                  {11, 0, "Humidity", "%RH", SessionValueKind::Float, 81.2, 0.3}};
    return d;
}

inline SessionDescription Subset()
{
    SessionDescription d;
    d.arrays = true;
    d.scans = 8;
    d.interval = 100;
    // Id 5 stands three times; only the second number, 0 to 2, tells these entries apart.
    d.channels = {{5, 0, "Zone 0", "degC", SessionValueKind::Float, 20, 0.1},
                  {5, 1, "Zone 1", "degC", SessionValueKind::Float, 21, 0.1},
                  {5, 2, "Zone 2", "degC", SessionValueKind::Float, 22, 0.1},
                  {6, 0, "Valve", "%", SessionValueKind::Integer, 0, 12.5},
                  {7, 0, "Alarm", "", SessionValueKind::Digital, 0, 1, 3},
                  {8, 0, "Not described", "", SessionValueKind::Float, 5, 0, 1, false}};
    d.events = {{2, "Setpoint changed"}};
    return d;
}

}  // namespace sessiontest
