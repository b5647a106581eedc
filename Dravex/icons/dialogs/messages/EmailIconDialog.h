#pragma once
// "Email Icon": the e-mail icon's property dialog, the icon's name above
// the e-mail sheet ("Message", "Data Files", "Settings"). The pages edit
// copies of the icon's content and transfer settings; OK checks every page
// and stores the copies into the icon only when all pass, so Cancel or a
// refused entry leaves the icon as it was.

#include "EmailIcon.h"
#include "EmailMessagePage.h"
#include "SheetIconDialog.h"
#include "TransferPages.h"

#include "plat/ui/PropertySheet.h"

class IconPropertyDialogs;

class CEmailSheet final : public plat::ui::PropertySheet {
public:
    explicit CEmailSheet(QWidget* parent = nullptr);

    // The pages' working copies and the icon whose inputs they show.
    void Bind(CEmailIcon& icon, EmailContent& content, TransferSettings& settings);
    // The Message, Data Files and Settings checks in this order; when all
    // pass each page stores into the working copies.
    bool Validate();

    CEmailMessagePage& GetMessagePage() { return *m_MessagePage; }
    CDataFilesPage& GetDataFilesPage() { return *m_DataFilesPage; }
    CTransferSettingsPage& GetSettingsPage() { return *m_SettingsPage; }

private:
    CEmailMessagePage* m_MessagePage;
    CDataFilesPage* m_DataFilesPage;
    CTransferSettingsPage* m_SettingsPage;
};

class CEmailIconDialog final : public CSheetIconDialog<CEmailSheet> {
public:
    enum { IDD = 358 };

    explicit CEmailIconDialog(CEmailIcon& icon, QWidget* parent = nullptr);

protected:
    void BindSheet(CEmailSheet& sheet) override;
    void StoreEntries() override;

private:
    CEmailIcon& m_Icon;
    EmailContent m_Content;
    TransferSettings m_Transfer;
};

void RegisterEmailIconDialog(IconPropertyDialogs& dialogs);
