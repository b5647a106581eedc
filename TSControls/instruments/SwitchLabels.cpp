/*
 * Splits the stored label text into exactly one entry per switch point, with labels past the last
 * point dropped.
 */
#include "SwitchLabels.h"

namespace tsc {

std::vector<std::string> SplitSwitchLabels(const std::string& text, int points)
{
    std::vector<std::string> labels;
    // Empty text starts exhausted, so numbers stand in from 0: "A, B" over three points gives A,
    // B, 2.
    std::size_t from = text.empty() ? std::string::npos : 0;
    for (int i = 0; i < points; ++i) {
        if (from == std::string::npos) {
            labels.push_back(std::to_string(i));
            continue;
        }
        const std::size_t comma = text.find(", ", from);
        labels.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        from = comma == std::string::npos ? std::string::npos : comma + 2;
    }
    return labels;
}

}  // namespace tsc
