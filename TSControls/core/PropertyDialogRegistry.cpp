/*
 * Keeps the registered runners in atomics, one per control type and one for the instrument editor,
 * so setting and finding take no lock. A type outside the catalogue is ignored when set and found
 * as null.
 */
#include "PropertyDialogRegistry.h"

#include "ControlCatalogue.h"

#include <atomic>
#include <vector>

namespace tsc {
namespace {

// One per type of the catalogue, by number ([0] is none).
std::vector<std::atomic<PropertyDialogRunner>>& runners()
{
    // Sized once, on the first call, since a vector of atomics cannot grow later.
    static std::vector<std::atomic<PropertyDialogRunner>> all(ControlCatalogue().size() + 1);
    return all;
}

std::atomic<InstrumentEditorRunner> g_editorRunner{nullptr};

}  // namespace

void SetPropertyDialogRunner(int type, PropertyDialogRunner runner)
{
    if (type >= 1 && type < static_cast<int>(runners().size()))
        runners()[static_cast<std::size_t>(type)].store(runner);
}

PropertyDialogRunner FindPropertyDialogRunner(int type)
{
    if (type < 1 || type >= static_cast<int>(runners().size()))
        return nullptr;
    return runners()[static_cast<std::size_t>(type)].load();
}

void SetInstrumentEditorRunner(InstrumentEditorRunner runner)
{
    g_editorRunner.store(runner);
}

InstrumentEditorRunner FindInstrumentEditorRunner()
{
    return g_editorRunner.load();
}

}  // namespace tsc
