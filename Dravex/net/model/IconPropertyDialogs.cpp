#include "IconPropertyDialogs.h"

#include "DravexIcon.h"

IconPropertyDialogs& IconPropertyDialogs::Instance()
{
    static IconPropertyDialogs dialogs;
    return dialogs;
}

void IconPropertyDialogs::Register(int paletteTypeId, Maker maker)
{
    m_Makers[paletteTypeId] = std::move(maker);
}

std::unique_ptr<CIconPropertyDialog> IconPropertyDialogs::Make(CDravexIcon& icon, CDravexView* view) const
{
    const auto it = m_Makers.find(icon.GetPaletteTypeId());
    return it != m_Makers.end() ? it->second(icon, view) : nullptr;
}
