#pragma once
// An icon dialog whose pages sit in a child property sheet (the E-mail and
// FTP icons): the "Icon Name:" row, a hidden frame that keeps the sheet's
// room, and the OK, Cancel and Help row. The sheet is bound to the dialog's
// copies of the icon's settings and fitted when the dialog first shows, and
// follows the frame as the dialog is resized; OK checks every page before
// anything is stored.

#include "DialogHelpers.h"
#include "IconDialog.h"
#include "IconDialogParts.h"

#include "plat/ui/PropertySheet.h"

#include <QFrame>

class CDravexIcon;
class QResizeEvent;

template <typename Sheet>
class CSheetIconDialog : public CIconDialog {
public:
    enum { IDC_SHEET_PLACEHOLDER = 1212 };

    Sheet& GetSheet() { return *m_Sheet; }

protected:
    CSheetIconDialog(CDravexIcon& icon, int idd, QWidget* parent)
        : CIconDialog(&icon.GetRecord(), idd, &icon, parent), m_Sheet(new Sheet(this))
    {
        SetOptionalFields(false, false, false);
        m_Placeholder = LayOutSheetIconDialog(*this, NameEdit(), IDC_SHEET_PLACEHOLDER,
                                              [idd] { return kDialogHelpContextBase + idd; });
    }

    // Binds the sheet's pages to the dialog's copies of the icon's settings.
    virtual void BindSheet(Sheet& sheet) = 0;

    void OnInitDialog() override
    {
        CIconDialog::OnInitDialog();
        BindSheet(*m_Sheet);
        FitChildSheet(*this, m_Sheet, m_Placeholder);
        // Every page loads once; the first, shown again last, then takes
        // what the later pages set.
        m_Sheet->PageAt(0)->OnSetActive();
        plat::ui::PlaceSheetAtControl(this, m_Sheet, IDC_SHEET_PLACEHOLDER);
        m_Sheet->ActivateEachPage();
        UpdateData(false);
    }
    bool ValidateEntries() override { return m_Sheet->Validate(); }
    void resizeEvent(QResizeEvent* event) override
    {
        CIconDialog::resizeEvent(event);
        plat::ui::PlaceSheetAtControl(this, m_Sheet, IDC_SHEET_PLACEHOLDER);
    }

private:
    Sheet* m_Sheet;
    QFrame* m_Placeholder;
};
