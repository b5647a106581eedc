#include "GaugeScale.h"

#include "DecimalText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tsc {
namespace {

// Far enough from the largest double that spans and steps stay finite.
constexpr double kLargest = 1e300;
constexpr int kMostTicks = 1000;
constexpr int kMostMinorTicks = 20000;

void addMinorBetween(std::vector<double>& minor, double from, double to, int count)
{
    for (int j = 1; j <= count; ++j)
        minor.push_back(from + (to - from) * j / (count + 1));
}

GaugeScaleTicks fixedTicks(const GaugeScaleSpec& spec, double lo, double hi)
{
    GaugeScaleTicks t;
    const int n = std::clamp(spec.majorTicks, 0, kMostTicks);
    if (n == 0)
        return t;
    if (n == 1) {
        t.major.push_back(lo);
        return t;
    }
    int m = std::clamp(spec.minorTicks, 0, kMostTicks);
    m = std::min(m, kMostMinorTicks / (n - 1));
    for (int i = 0; i < n; ++i)
        t.major.push_back(i == n - 1 ? hi : lo + (hi - lo) * i / (n - 1));
    for (int i = 0; i + 1 < n; ++i)
        addMinorBetween(t.minor, t.major[static_cast<std::size_t>(i)], t.major[static_cast<std::size_t>(i + 1)], m);
    return t;
}

// Round steps of 1, 2, 2.5 and 5 times a power of ten, each with the number
// of parts its minor ticks make.
GaugeScaleTicks autoTicks(const GaugeScaleSpec& spec, double lo, double hi)
{
    const int desired = std::clamp(spec.autoDesiredTicks, 1, 100);
    const int most = std::clamp(spec.autoMaximumTicks, 2, 100);
    const double span = hi - lo;
    const double power = std::pow(10.0, std::floor(std::log10(span / desired)));
    constexpr std::pair<double, int> kSteps[] = {{1.0, 5}, {2.0, 4}, {2.5, 5}, {5.0, 5}, {10.0, 5}, {20.0, 4},
                                                 {25.0, 5}, {50.0, 5}, {100.0, 5}};
    double step = 0.0;
    int parts = 5;
    for (const auto& [mantissa, p] : kSteps) {
        step = mantissa * power;
        parts = p;
        if (step * desired < span * (1.0 - 1e-9))
            continue;
        const double count = std::floor(hi / step + 1e-9) - std::ceil(lo / step - 1e-9) + 1.0;
        if (count <= most)
            break;
    }
    // Counted in ints: far from zero a double step of one may not move.
    GaugeScaleTicks t;
    const double first = std::ceil(lo / step - 1e-9);
    const double majors = std::min(std::floor(hi / step + 1e-9) - first + 1.0, double{kMostTicks});
    for (int i = 0; i < majors; ++i)
        t.major.push_back((first + i) * step);
    const double minorStep = step / parts;
    const double minorFirst = std::ceil(lo / minorStep - 1e-9);
    const double minors = std::min(std::floor(hi / minorStep + 1e-9) - minorFirst + 1.0, double{kMostMinorTicks});
    for (int i = 0; i < minors; ++i)
        if (std::fmod(minorFirst + i, parts) != 0.0)
            t.minor.push_back((minorFirst + i) * minorStep);
    return t;
}

GaugeScaleTicks logTicks(double lo, double hi)
{
    GaugeScaleTicks t;
    const double first = std::ceil(std::log10(lo) - 1e-9);
    const double last = std::floor(std::log10(hi) + 1e-9);
    const double decades = last - first + 1.0;
    const double stride = decades > 12.0 ? std::ceil(decades / 10.0) : 1.0;
    for (double k = first; k <= last; k += stride)
        t.major.push_back(std::pow(10.0, k));
    if (t.major.size() < 2) {
        t.major.insert(t.major.begin(), lo);
        t.major.push_back(hi);
    }
    if (stride == 1.0)
        for (double k = std::floor(std::log10(lo)); k <= last; k += 1.0)
            for (int j = 2; j <= 9; ++j) {
                const double v = j * std::pow(10.0, k);
                if (v > lo && v < hi)
                    t.minor.push_back(v);
            }
    return t;
}

}  // namespace

void UsableRange(const GaugeScaleSpec& spec, double& minimum, double& maximum)
{
    double lo = spec.minimum;
    double hi = spec.maximum;
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = spec.logarithmic ? 1.0 : 0.0;
        hi = spec.logarithmic ? 1000.0 : 100.0;
    }
    lo = std::clamp(lo, -kLargest, kLargest);
    hi = std::clamp(hi, -kLargest, kLargest);
    if (lo > hi)
        std::swap(lo, hi);
    if (spec.logarithmic) {
        if (hi <= 0.0) {
            lo = 1.0;
            hi = 1000.0;
        } else if (lo <= 0.0) {
            lo = hi / 1000.0;
        }
        if (!(hi > lo))
            hi = lo * 10.0;
    } else if (!(hi > lo)) {
        const double step = std::max(1.0, std::abs(lo) * 1e-6);
        if (lo + step <= kLargest)
            hi = lo + step;
        else
            lo = hi - step;
    }
    minimum = lo;
    maximum = hi;
}

GaugeScaleTicks ComputeScaleTicks(const GaugeScaleSpec& spec)
{
    double lo = 0.0, hi = 0.0;
    UsableRange(spec, lo, hi);
    if (spec.logarithmic)
        return logTicks(lo, hi);
    return spec.autoScale ? autoTicks(spec, lo, hi) : fixedTicks(spec, lo, hi);
}

double ScaleFraction(const GaugeScaleSpec& spec, double value)
{
    double lo = 0.0, hi = 0.0;
    UsableRange(spec, lo, hi);
    if (!std::isfinite(value))
        return 0.0;
    if (spec.logarithmic) {
        if (value <= 0.0)
            return 0.0;
        return (std::log10(value) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
    }
    return (value - lo) / (hi - lo);
}

std::string FormatScaleLabel(double value, int decimals, bool scientific)
{
    decimals = std::clamp(decimals, 0, 18);
    // What rounds to zero reads as zero, without a sign.
    if (!scientific && std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return scientific ? decimal::FormatExponent(value, decimals) : decimal::FormatFixed(value, decimals);
}

}  // namespace tsc
