/*
 * Maps a palette type id to a list of dialog makers and asks them in the order they were
 * registered. Register allows one maker for each pair of id and icon class. Make takes the first
 * dialog that is not null, so a maker has to decline icons of another class, or it would hide the
 * makers after it.
 */
#include "IconPropertyDialogs.h"

#include "DravexIcon.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// A class as its source names it: file-local classes without their
// "(anonymous namespace)::".
std::string SourceClassName(std::type_index type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter; if it fails, the
    // mangled name is used.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const std::string anonymous = "(anonymous namespace)::";
    for (auto at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
        name.erase(at, anonymous.size());
    return name;
}

}  // namespace

void IconPropertyDialogs::Register(int paletteTypeId, std::type_index iconClass, std::type_index dialogClass,
                                   Maker maker)
{
    // A new id gets an empty list here, which cannot clash.
    auto& makers = m_Makers[paletteTypeId];
    for (const Registration& held : makers) {
        if (held.iconClass == iconClass)
            throw IconDialogClash("Icon dialog \"" + SourceClassName(dialogClass) + "\" takes palette type " +
                                  std::to_string(paletteTypeId) + " for " + SourceClassName(iconClass) +
                                  ", which \"" + SourceClassName(held.dialogClass) + "\" already has");
    }
    makers.push_back({iconClass, dialogClass, std::move(maker)});
}

std::unique_ptr<CIconPropertyDialog> IconPropertyDialogs::Make(CDravexIcon& icon, IObjectView* view) const
{
    const auto it = m_Makers.find(icon.GetPaletteTypeId());
    if (it == m_Makers.end())
        return nullptr;
    for (const Registration& registration : it->second) {
        if (auto dialog = registration.maker(icon, view))
            return dialog;
    }
    return nullptr;
}
