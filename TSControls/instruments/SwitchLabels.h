#pragma once
// The labels of a switch's points as its instrument keeps them: one text,
// the labels separated by ", ".

#include <string>
#include <vector>

namespace tsc {

// One label per point, split at ", " as plain text (a label is taken whole
// whatever it holds); a point without a label is its number.
std::vector<std::string> SplitSwitchLabels(const std::string& text, int points);

}  // namespace tsc
