#pragma once
// The base of every icon kind that stores input and output entries (all but
// the web icon): the record's two entry arrays at their largest, handed to
// the net's icon, kept once here rather than in each kind.

#include "DravexIcon.h"
#include "IconRecord.h"

#include <array>

class CEntryIcon : public CDravexIcon {
public:
    using CDravexIcon::CDravexIcon;

    InputEntry* GetInputEntries() override { return m_InputEntries.data(); }
    OutputEntry* GetOutputEntries() override { return m_OutputEntries.data(); }

protected:
    std::array<InputEntry, IconRecord::kMaxInputs> m_InputEntries{};
    std::array<OutputEntry, IconRecord::kMaxOutputs> m_OutputEntries{};
};
