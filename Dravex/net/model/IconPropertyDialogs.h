#pragma once
// An icon's property dialog as the net sees it. The editor registers a
// maker for each kind that has a dialog, by the kind's palette type id; an
// icon asks for its own (CDravexIcon::GetPropertyDialog), so the net never
// names a window.

#include <functional>
#include <memory>
#include <unordered_map>

class CDravexIcon;
class CDravexView;

class CIconPropertyDialog {
public:
    virtual ~CIconPropertyDialog() = default;
    // Shows the dialog modally; true when OK stored its entries.
    virtual bool Run() = 0;
};

class IconPropertyDialogs {
public:
    // Makes the dialog of icon over view (null: no view).
    using Maker = std::function<std::unique_ptr<CIconPropertyDialog>(CDravexIcon& icon, CDravexView* view)>;

    // The program's makers, as the editor registered them.
    static IconPropertyDialogs& Instance();

    // The maker of the kind with that palette type id (a second
    // registration replaces the first).
    void Register(int paletteTypeId, Maker maker);
    // Null when the icon's kind has no dialog.
    std::unique_ptr<CIconPropertyDialog> Make(CDravexIcon& icon, CDravexView* view) const;

private:
    std::unordered_map<int, Maker> m_Makers;
};
