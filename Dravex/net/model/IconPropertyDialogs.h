#pragma once
// An icon's property dialog as the net sees it. The program fills a registry
// with a maker for each kind that has a dialog, by the kind's palette type
// id, and hands it to each net it makes (NetServices::propertyDialogs); an
// icon asks its net for its own (CDravexIcon::GetPropertyDialog), so the net
// never names a window.

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

class CDravexIcon;
class IObjectView;

class CIconPropertyDialog {
public:
    virtual ~CIconPropertyDialog() = default;
    // Shows the dialog modally; true when OK stored its entries.
    virtual bool Run() = 0;
};

class IconPropertyDialogs {
public:
    // Makes the dialog of icon over view (null: no view).
    using Maker = std::function<std::unique_ptr<CIconPropertyDialog>(CDravexIcon& icon, IObjectView* view)>;

    // The maker of the kind with that palette type id. Two classes of icon
    // can share an id (the board's cold junction and a module's): each
    // registers its own maker, which answers null for an icon of another
    // class. A second registration for the same id and class replaces the
    // first.
    void Register(int paletteTypeId, Maker maker) { Register(paletteTypeId, typeid(void), std::move(maker)); }
    void Register(int paletteTypeId, std::type_index iconClass, Maker maker);
    // The first maker of the icon's id that answers; null when the icon's
    // kind has no dialog.
    std::unique_ptr<CIconPropertyDialog> Make(CDravexIcon& icon, IObjectView* view) const;

private:
    std::unordered_map<int, std::vector<std::pair<std::type_index, Maker>>> m_Makers;
};
