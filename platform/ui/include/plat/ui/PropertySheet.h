#pragma once
// Property sheets: a tab widget of pages that are told when they become the
// page shown and when they are left (and may refuse to be left), and the
// helpers that place a sheet inside a dialog, made a child of the dialog and
// laid over a placeholder control's rectangle. Dravex and TSControls both
// build their sheets this way.

#include <QString>
#include <QTabWidget>
#include <QWidget>

namespace plat::ui {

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

private:
    void onCurrentChanged(int index);

    int m_active = -1;
    bool m_switching = false;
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
