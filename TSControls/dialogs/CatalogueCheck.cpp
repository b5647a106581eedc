#include "CatalogueCheck.h"

#include "Instrument.h"
#include "InstrumentRenderer.h"
#include "PropertyDialogRunners.h"

#include <cstdio>
#include <cstdlib>

namespace tsc {

std::string MissingControlTypeParts(std::span<const ControlTypeEntry> rows)
{
    std::string missing;
    for (const ControlTypeEntry& row : rows) {
        const std::string type = "control type " + std::to_string(row.type) + " \"" + row.displayName + "\": ";
        if (row.instrument) {
            if (!FindInstrumentKind(row.instrument))
                missing += type + "no instrument kind " + row.instrument + "\n";
            if (!FindInstrumentPainter(row.instrument))
                missing += type + "no painter for " + row.instrument + "\n";
        } else if (!HasPaletteFace(row.paletteBitmap)) {
            missing += type + "no instrument and no palette picture " + std::to_string(row.paletteBitmap) + "\n";
        }
        if (!PropertyDialogOfTemplate(row.propertyDialog))
            missing += type + "no property dialog of template " + std::to_string(row.propertyDialog) + "\n";
    }
    return missing;
}

void RequireWholeControlTypes(std::span<const ControlTypeEntry> rows)
{
    const std::string missing = MissingControlTypeParts(rows);
    if (missing.empty())
        return;
    std::fprintf(stderr, "libTSControls: the control catalogue is incomplete:\n%s", missing.c_str());
    std::abort();
}

}  // namespace tsc
