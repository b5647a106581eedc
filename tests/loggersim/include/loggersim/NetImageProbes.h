#pragma once
// What a logger reads from the program net it holds: the program's name
// and description, the probe points of its probe icons, and values for them
// that move while it runs (the demo logger's slow waves and steps). The
// peer's own reading of the net image: records of a u16 big-endian length,
// id and type word, one after another, then a 4-byte trailer.

#include "loggersim/LoggerModel.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace loggersim {

// The name and description of the net's program: the global settings
// icon's (record type 1) name and its description at offset 72, each at most
// 20 characters; empty without that icon.
struct NetProgram {
    std::string name;
    std::string description;
};
NetProgram ProgramOfNetImage(std::span<const std::uint8_t> image);

// The probe points of the image's probe icons (record type 112 with the
// probe flag) that are wired to an icon of the image, in record order: the
// icon's id and name, on/off for a probe fed by a trigger link, an integer
// for the whole number format, else a float. Units are not stored with the
// probe and stay empty. A damaged record ends the reading.
std::vector<LoggerModel::ProbePoint> ProbesOfNetImage(std::span<const std::uint8_t> image);

// Each probe's value `seconds` after the logger started, read at the
// logger clock `clock`: on/off probes step every few seconds, integers count
// up in steps, floats follow slow sine waves of their own, every third one
// with a step on top.
void MoveProbeValues(std::vector<LoggerModel::ProbePoint>& probes, double seconds, std::uint32_t clock);

}  // namespace loggersim
