#include "PropertyDialogRegistry.h"

#include "ControlCatalogue.h"

#include <array>
#include <atomic>

namespace tsc {
namespace {

std::array<std::atomic<PropertyDialogRunner>, kControlTypeCount + 1> g_runners{};
std::atomic<InstrumentEditorRunner> g_editorRunner{nullptr};

}  // namespace

void SetPropertyDialogRunner(int type, PropertyDialogRunner runner)
{
    if (type >= 1 && type <= kControlTypeCount)
        g_runners[static_cast<std::size_t>(type)].store(runner);
}

PropertyDialogRunner FindPropertyDialogRunner(int type)
{
    if (type < 1 || type > kControlTypeCount)
        return nullptr;
    return g_runners[static_cast<std::size_t>(type)].load();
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
