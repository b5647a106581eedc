// A Control element from a page file, over arbitrary text, read by a
// control of the type the first byte picks; what the control then writes
// must read back into a new control and be written again unchanged.

#include "ControlsApp.h"
#include "InstrumentControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

tsc::CControlsApp& app()
{
    static tsc::CControlsApp a;
    static bool once = [] {
        a.EnsureInitialized();
        a.Windows().AttachWindow(1, 0);
        return true;
    }();
    (void)once;
    return a;
}

std::unique_ptr<tsc::CVisualControl> made(int type)
{
    auto c = app().CreateControlByType(type);
    c->Create(1, 601);
    return c;
}

std::string written(tsc::CVisualControl& c)
{
    int length = 0;
    c.GetLengthOfXmlString(&length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    c.GetXmlSettingsString(text.data(), length);
    return text.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int type = 1 + data[0] % 33;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    auto first = made(type);
    first->LoadFromSettings(text.c_str());
    const std::string once = written(*first);

    auto second = made(type);
    auto* reader = dynamic_cast<tsc::CInstrumentControl*>(second.get());
    if (!reader)
        std::abort();
    reader->LoadValuesXml(once);
    if (written(*second) != once)
        std::abort();

    // The instrument's property set alone.
    if (auto* c = dynamic_cast<tsc::CInstrumentControl*>(first.get()); c && c->Instrument()) {
        tsc::CInstrument probe(c->Instrument()->Kind());
        if (probe.LoadPropertySet(text)) {
            const std::string saved = probe.SavePropertySet();
            tsc::CInstrument again(probe.Kind());
            if (!again.LoadPropertySet(saved) || again.SavePropertySet() != saved)
                std::abort();
        }
    }
    return 0;
}
