#pragma once
// "Custom Webpage": the web icon's page name, the files its page is kept in
// (its layout file and background picture, "<none>" when not found), and
// the Design button that opens the page in the web page design window. OK
// checks the probe points the page's controls show against the net, lists
// the page's pictures and names its page file after the page.
//
// The page name is the icon's name, the logger's text: the logger keeps the
// page under it and a web address asks for it by it. Its edit refuses,
// whole and told, a character the logger cannot keep and one that cannot
// stand in a page's name (WebFileNames.h); OK and Design refuse, told, a
// name whose page the logger would keep as another web icon's of the net.

#include "IconDialog.h"
#include "LoggerText.h"

#include <QString>

class CWebIcon;
class IconPropertyDialogs;
class IWebPageDesign;
class QGroupBox;
class QLabel;
class QPushButton;

class CWebIconDialog final : public CIconDialog {
public:
    enum { IDD = 153 };
    enum ControlId {
        IDC_DESIGN = 3,
        IDC_LAYOUT_FILE = 825,
        IDC_BACKGROUND_FILE = 826,
        IDC_PAGE_COMPONENTS = 1347,
        IDC_MODIFIED = 1392,
        IDC_PAGE_NAME = 1536,
    };
    static constexpr const char* kNone = "<none>";

    CWebIconDialog(CWebIcon& icon, QWidget* parent = nullptr, bool designEnabled = true);

    // The Design button: the entries are taken as OK takes them, the page
    // opens in the web page design window, and the dialog ends as Cancel
    // does; it opens again when the user leaves the design window. A page
    // without a file of its own in the net's page folder is saved there
    // under the file the net gives it (CNetDoc::NewPageFileOf).
    void OnDesign();
    void accept() override;

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;

private:
    // OK's steps before the base's: false when there is no net to apply them to.
    bool TakeEntries();
    // The web page design window of the icon's net; null without one.
    IWebPageDesign* Design() const;
    // A file of the net cache is shown by its name alone.
    QString ShownFileName(const std::string& path) const;

    CWebIcon& m_Icon;
    QLineEdit* m_BackgroundEdit;
    QLineEdit* m_LayoutEdit;
    QGroupBox* m_Components;
    QPushButton* m_Design;
    QLabel* m_Modified;
    QString m_BackgroundText;
    QString m_LayoutText;
    const bool m_DesignEnabled;
    QLineEdit* m_PageNameEdit;
    LoggerText m_PageName;
};

// The dialog a double click on a web icon opens.
void RegisterWebIconDialog(IconPropertyDialogs& dialogs);
