#include "IconPropertyDialogs.h"

#include "DravexIcon.h"

void IconPropertyDialogs::Register(int paletteTypeId, std::type_index iconClass, Maker maker)
{
    auto& makers = m_Makers[paletteTypeId];
    for (auto& [registered, old] : makers) {
        if (registered == iconClass) {
            old = std::move(maker);
            return;
        }
    }
    makers.emplace_back(iconClass, std::move(maker));
}

std::unique_ptr<CIconPropertyDialog> IconPropertyDialogs::Make(CDravexIcon& icon, IObjectView* view) const
{
    const auto it = m_Makers.find(icon.GetPaletteTypeId());
    if (it == m_Makers.end())
        return nullptr;
    for (const auto& [iconClass, maker] : it->second) {
        if (auto dialog = maker(icon, view))
            return dialog;
    }
    return nullptr;
}
