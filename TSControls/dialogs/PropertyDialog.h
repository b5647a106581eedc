#pragma once
// What the library's property dialogs share: OK, Cancel and "Help" (F1 on
// its release too, before the focused control sees it) opening the
// library's help at 0x20000 plus the dialog's template id, and the probe
// point shown read-only on a live page or chosen from the registered probe
// points while a page is designed (the library's edit mode).

#include "ColorButton.h"
#include "WidgetKey.h"

#include "plat/ui/ControlId.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QGridLayout;
class QLineEdit;

namespace tsc {

class CControlsApp;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int ID_HELP = 57670;
inline constexpr int IDC_PROBE_TEXT = 2025;
inline constexpr int IDC_PROBE_LIST = 2055;
inline constexpr int kProbeListDropHeight = 140;

// Fills an empty list with the registered probe points, "%2d  %s  %s" (id,
// name, units) or "%2d  %s  %d" (id, name, data type), each item's data the
// probe id; selects the entry of selectedId, else the first; answers the
// position selected, -1 for an empty list.
int FillProbePointCombo(CControlsApp& app, QComboBox* combo, bool withUnits, int selectedId);

// The owner of a library dialog or message box: the parent given, else the
// host's main window (TSC_InitializeDllConnection), else none.
QWidget* DialogOwner(QWidget* parent, const CControlsApp& app);

class CPropertyDialog : public QDialog, public CColorMessageTarget {
public:
    // Without a parent the dialog is owned by the host's main window.
    CPropertyDialog(QWidget* parent, int templateId, CControlsApp& app);
    ~CPropertyDialog() override;

    int TemplateId() const { return m_nTemplateId; }
    // 0x20000 plus the template id, unless the dialog has a topic of its own.
    virtual int HelpContext() const;
    bool IsEditMode() const;
    CControlsApp& App() const { return m_app; }

    void OnColorMessage(int, COLORREF, int) override {}
    // The OK button.
    virtual void OnOK() { accept(); }
    void OnHelp();

protected:
    enum class ProbeFill { IdNameType, IdNameUnits, NamesOnly };

    // The dialog's control of that id, as the type it was made.
    template <class T>
    T* Control(int id) const
    {
        return static_cast<T*>(plat::ui::findControl(this, id));
    }

    // The grid the dialog's fields go into, above the buttons.
    QGridLayout* Body() const { return m_pBody; }
    // The read-only probe edit and the probe list, at one place.
    QWidget* MakeProbeControls(int textLimit = -1);
    // The common steps: the probe text, which of the two shows, the list's
    // drop height and its entries with the probe's selected; nothing is
    // selected for a probe the list does not hold.
    void SetUpProbeControls(ProbeFill fill, int probe);
    // The item data of the selected entry; kept when none is selected.
    int SelectedProbeData(int kept) const;
    QLineEdit* ProbeText() const { return m_pProbeText; }
    QComboBox* ProbeList() const { return m_pProbeList; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nTemplateId;
    CControlsApp& m_app;
    QGridLayout* m_pBody;
    QLineEdit* m_pProbeText = nullptr;
    QComboBox* m_pProbeList = nullptr;
};

}  // namespace tsc
