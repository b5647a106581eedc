#pragma once
// The probe icon marks the value at its input as a probe point of the net,
// which live trending and web pages show, in the order of the net's probe
// point list. It is the memory icon (RamIcon.h) with the probe flag; its
// input keeps the number format in step with its source: an on/off source
// clears the whole number flag.

#include "RamIcon.h"

class CProbeIcon final : public CRamIconBase {
public:
    static constexpr int kPaletteTypeId = 10003;

    // The record loader's icon.
    CProbeIcon();
    // A new probe at (x, y), decimal, at list position 0.
    CProbeIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
};

void RegisterProbeIcon(IconKindRegistry& registry);
