#pragma once
// Property sheets: a tab widget of pages that are told when they become the
// page shown and when they are left (and may refuse to be left), and the
// helpers that place a sheet inside a dialog, made a child of the dialog and
// laid over a placeholder control's rectangle. Dravex and TSControls both
// build their sheets this way. In wizard mode (WizardDialog) the tabs are
// hidden and the pages are stepped through with Back and Next.

#include <QDialog>
#include <QString>
#include <QTabWidget>
#include <QWidget>

class QPushButton;

namespace plat::ui {

class PropertySheet;
class WizardDialog;

// The buttons a wizard page offers (PSWIZB_BACK, PSWIZB_NEXT).
constexpr int kWizardBack = 1;
constexpr int kWizardNext = 2;

class PropertyPage : public QWidget {
public:
    // The caption is the page's tab text.
    PropertyPage(int templateId, const QString& caption, QWidget* parent = nullptr);

    int TemplateId() const { return m_templateId; }
    const QString& Caption() const { return m_caption; }

    // The page has become the one shown.
    virtual void OnSetActive() {}
    // The page is being left; false keeps the user on it.
    virtual bool OnKillActive() { return true; }
    // Wizard mode: Next was pressed on this page; false keeps the user on it.
    virtual bool OnWizardNext() { return true; }

    // The sheet the page is in, and the wizard that holds that sheet; null
    // while the page is in none.
    PropertySheet* Sheet() const;
    WizardDialog* Wizard() const;
    // Which of Back and Next (kWizardBack | kWizardNext) the page's wizard
    // offers; nothing outside a wizard.
    void SetWizardButtons(int flags);

private:
    int m_templateId;
    QString m_caption;
};

class PropertySheet : public QTabWidget {
public:
    explicit PropertySheet(QWidget* parent = nullptr);

    void AddPage(PropertyPage* page);
    // Takes the page's tab away without telling the page and gives the page
    // back to its owner (no parent).
    void RemovePage(PropertyPage* page);
    PropertyPage* PageAt(int index) const;
    PropertyPage* ActivePage() const { return PageAt(m_active); }
    // Leaves the active page and activates the page at index; false when the
    // page being left refused (it stays shown).
    bool SetActivePage(int index);
    // Activates every page in turn, each left again as the next one comes,
    // and returns to the page that was active, so that every page has been
    // shown once.
    void ActivateEachPage();

    // The wizard holding the sheet, which hides its tabs; null for a tabbed sheet.
    WizardDialog* Wizard() const { return m_wizard; }

private:
    friend class WizardDialog;
    void onCurrentChanged(int index);

    int m_active = -1;
    bool m_switching = false;
    WizardDialog* m_wizard = nullptr;
};

// A modal dialog holding a property sheet in wizard mode: the tabs hidden,
// Back, Next and Cancel below. The active page says which of Back and Next
// are offered (SetWizardButtons); Back is never offered on the first page
// nor Next on the last, which has nothing before or after it. There is no
// Finish: the wizard is left with Cancel.
class WizardDialog : public QDialog {
public:
    // The ids of the buttons (ID_WIZBACK, ID_WIZNEXT, IDCANCEL).
    static constexpr int kBackId = 0x3023;
    static constexpr int kNextId = 0x3024;
    static constexpr int kCancelId = 2;

    explicit WizardDialog(const QString& caption, QWidget* parent = nullptr);

    PropertySheet* Sheet() const { return m_sheet; }
    void AddPage(PropertyPage* page);

    void SetWizardButtons(int flags);
    int WizardButtons() const { return m_flags; }
    // While busy, Back, Next and Cancel are off and the wizard cannot be
    // closed; the buttons come back as the page last set them.
    void SetBusy(bool busy);
    bool IsBusy() const { return m_busy; }

    // Back and Next as their buttons do, when offered; false when not, or
    // when the page keeps the user.
    bool Back();
    bool Next();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowButtons();

    PropertySheet* m_sheet;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_cancel;
    int m_flags = 0;
    bool m_busy = false;
};

// Makes sheet (a property sheet) a child of parent, shown, so that keyboard
// navigation runs through its pages. False when either is missing.
bool CreateChildSheet(QWidget* parent, QWidget* sheet);

// Moves sheet over the rectangle of parent's control controlId (a placeholder
// in the dialog's layout). False when parent has no such control.
bool PlaceSheetAtControl(QWidget* parent, QWidget* sheet, int controlId);

// The same placement, then every page of the sheet activated once in turn
// (ActivateEachPage). Nothing when the dialog has no such item.
bool PlaceSheetOnDlgItem(QWidget* dialog, PropertySheet* sheet, int itemId);

}  // namespace plat::ui
