#pragma once
// An icon's property dialog as the net sees it. The program fills a registry
// with a maker for each kind that has a dialog, by the kind's palette type
// id, and hands it to each net it makes (NetServices::propertyDialogs); an
// icon asks its net for its own (CDravexIcon::GetPropertyDialog), so the net
// never names a window.
//
// A second maker for an id and class that have one throws IconDialogClash
// naming both dialogs, as a clash of icon kinds does: the icons of that kind
// would open whichever came last, so the program must not start.

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

class CDravexIcon;
class IObjectView;

class CIconPropertyDialog {
public:
    virtual ~CIconPropertyDialog() = default;
    // Shows the dialog modally; true when OK stored its entries.
    virtual bool Run() = 0;
};

class IconDialogClash : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class IconPropertyDialogs {
public:
    // Makes the dialog of icon over view (null: no view).
    using Maker = std::function<std::unique_ptr<CIconPropertyDialog>(CDravexIcon& icon, IObjectView* view)>;

    // The maker of dialogClass's dialogs for the icons of iconClass with that
    // palette type id. Two classes of icon can share an id (the board's cold
    // junction and a module's): each registers its own maker, which answers
    // null for an icon of another class. Throws IconDialogClash, and
    // registers nothing, when the id and class have a maker already.
    void Register(int paletteTypeId, std::type_index iconClass, std::type_index dialogClass, Maker maker);
    // The first maker of the icon's id that answers; null when the icon's
    // kind has no dialog.
    std::unique_ptr<CIconPropertyDialog> Make(CDravexIcon& icon, IObjectView* view) const;

private:
    struct Registration {
        std::type_index iconClass;
        std::type_index dialogClass;
        Maker maker;
    };
    std::unordered_map<int, std::vector<Registration>> m_Makers;
};
