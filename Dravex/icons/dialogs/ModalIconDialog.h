#pragma once
// The plain way an icon kind's property dialog runs: the kind's dialog over
// the view, modally; the icon's EditProperties marks the net changed on an
// OK that changed what the net file holds.

#include "DravexView.h"
#include "IconPropertyDialogs.h"

#include <QDialog>

#include <memory>
#include <typeinfo>

// The window a property dialog opens over: the view the icon was opened in.
inline QWidget* DialogParent(IObjectView* view)
{
    return dynamic_cast<CDravexView*>(view);
}

template <typename Dialog, typename Icon>
class CModalIconDialog final : public CIconPropertyDialog {
public:
    CModalIconDialog(Icon& icon, IObjectView* view) : m_Icon(icon), m_pView(view) {}

    bool Run() override
    {
        Dialog dialog(m_Icon, DialogParent(m_pView));
        return dialog.exec() == QDialog::Accepted;
    }

private:
    Icon& m_Icon;
    IObjectView* m_pView;
};

// Registers Dialog for the icons of that palette (or hardware) type id
// that are of class Icon; throws IconDialogClash when they have one.
template <typename Dialog, typename Icon>
void RegisterModalIconDialog(IconPropertyDialogs& dialogs, int typeId)
{
    dialogs.Register(typeId, typeid(Icon), typeid(Dialog),
                     [](CDravexIcon& icon, IObjectView* view) -> std::unique_ptr<CIconPropertyDialog> {
                         auto* typed = dynamic_cast<Icon*>(&icon);
                         if (!typed)
                             return nullptr;
                         return std::make_unique<CModalIconDialog<Dialog, Icon>>(*typed, view);
                     });
}
