#pragma once
// The scale of a gauge as its properties describe it: where the major and
// minor ticks fall, how a value maps onto the scale, and how a label reads.
// Plain C++; the gauge painters draw what it works out.

#include <string>
#include <vector>

namespace tsc {

struct GaugeScaleSpec {
    double minimum = 0.0;
    double maximum = 100.0;
    bool logarithmic = false;
    // Auto scale: round steps, about autoDesiredTicks of them and at most
    // autoMaximumTicks ticks; otherwise majorTicks ticks from end to end
    // with minorTicks between each two.
    bool autoScale = false;
    int majorTicks = 5;
    int minorTicks = 4;
    int autoMaximumTicks = 6;
    int autoDesiredTicks = 4;
    int decimals = 1;
    bool scientific = false;
};

struct GaugeScaleTicks {
    std::vector<double> major;
    std::vector<double> minor;
};

// The range actually drawn: a range that is empty, reversed, not finite or
// (for a logarithmic scale) not above zero becomes one that can be drawn.
void UsableRange(const GaugeScaleSpec& spec, double& minimum, double& maximum);

// Logarithmic scales have a major tick at every decade (every few decades
// when there are many) and minor ticks at 2 to 9 times each decade.
GaugeScaleTicks ComputeScaleTicks(const GaugeScaleSpec& spec);

// Where the value lies from the minimum (0) to the maximum (1), not held
// to the scale; a value at or below zero lies at the minimum of a
// logarithmic scale.
double ScaleFraction(const GaugeScaleSpec& spec, double value);

// "%.*f", or "%.*E" under scientific notation; decimals held to 0 to 18.
std::string FormatScaleLabel(double value, int decimals, bool scientific);

}  // namespace tsc
