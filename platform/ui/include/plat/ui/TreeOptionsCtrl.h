#pragma once
// A tree of options with in-place editors: items and groups with a text, an
// image of the tree's strip and a 32-bit value; radio buttons under a group;
// and editors attached to an item by the name of their class, which a
// registry turns into a widget while the item is selected. Selecting another
// item, or none, ends the editing and stores the editor's value in its item.
//
//     plat::ui::CTreeOptionsCtrl tree;
//     auto* item = tree.InsertItem(QStringLiteral("4660"), 0);
//     tree.AddEditBox(item, "CTreeOptionsEdit");
//
// An editor class derives from one of the three kinds below and registers
// itself once with RegisterTreeOptionsClass<T>("T").

#include "plat/ui/IPAddressCtrl.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class QLabel;
class QPushButton;

namespace plat::ui {

class CTreeOptionsCtrl;
using HTREEITEM = QTreeWidgetItem*;

// What every in-place editor has: its tree and item, and how its value goes
// between the item and the widget.
class CTreeOptionsEditor {
public:
    virtual ~CTreeOptionsEditor() = default;
    virtual QWidget* Widget() = 0;
    void Attach(CTreeOptionsCtrl* tree, HTREEITEM item);
    CTreeOptionsCtrl* GetTreeCtrl() const { return m_Tree; }
    HTREEITEM GetTreeItem() const { return m_Item; }

    virtual void LoadFromItem() = 0;
    virtual void StoreToItem() = 0;

private:
    CTreeOptionsCtrl* m_Tree = nullptr;
    HTREEITEM m_Item = nullptr;
};

// Edits the item's text.
class CTreeOptionsEdit : public QLineEdit, public CTreeOptionsEditor {
public:
    CTreeOptionsEdit();
    QWidget* Widget() override { return this; }
    void LoadFromItem() override;
    void StoreToItem() override;
};

// Edits the item's address; the item's text shows it dotted.
class CTreeOptionsIPAddressCtrl : public CIPAddressCtrl, public CTreeOptionsEditor {
public:
    CTreeOptionsIPAddressCtrl();
    QWidget* Widget() override { return this; }
    void LoadFromItem() override;
    void StoreToItem() override;
};

// Shows the item's text beside a "..." button that calls OnBrowse, which a
// derived class gives its meaning.
class CTreeOptionsBrowseButton : public QWidget, public CTreeOptionsEditor {
public:
    CTreeOptionsBrowseButton();
    QWidget* Widget() override { return this; }
    void LoadFromItem() override;
    void StoreToItem() override {}
    QPushButton* Button() const { return m_Button; }
    virtual void OnBrowse() {}

private:
    QLabel* m_Text;
    QPushButton* m_Button;
};

// The registry of editor classes, by name.
enum class TreeOptionsKind { None, Edit, IPAddress, Browse };
using TreeOptionsFactory = std::function<CTreeOptionsEditor*()>;
bool RegisterTreeOptionsClass(const std::string& name, TreeOptionsKind kind, TreeOptionsFactory factory);
// None for a name nobody registered.
TreeOptionsKind TreeOptionsClassKind(const std::string& name);
// Null for a name nobody registered.
CTreeOptionsEditor* CreateTreeOptionsEditor(const std::string& name);

template <class T>
bool RegisterTreeOptionsClass(const std::string& name)
{
    constexpr TreeOptionsKind kind = std::is_base_of_v<CTreeOptionsEdit, T>            ? TreeOptionsKind::Edit
                                     : std::is_base_of_v<CTreeOptionsIPAddressCtrl, T> ? TreeOptionsKind::IPAddress
                                                                                        : TreeOptionsKind::Browse;
    static_assert(std::is_base_of_v<CTreeOptionsEditor, T>);
    return RegisterTreeOptionsClass(name, kind, [] { return static_cast<CTreeOptionsEditor*>(new T); });
}

class CTreeOptionsCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kImageWidth = 20;

    explicit CTreeOptionsCtrl(QWidget* parent = nullptr);

    // The item images: a strip of 20-pixel-wide pictures, magenta transparent.
    void SetImageStrip(const QImage& strip);
    int ImageCount() const { return static_cast<int>(m_Images.size()); }

    void DeleteAllItems();
    // At the end of the root (parent null) or of a group; image -1 for none.
    HTREEITEM InsertItem(const QString& text, int image = -1, HTREEITEM parent = nullptr);
    HTREEITEM InsertGroup(const QString& text, int image = -1, HTREEITEM parent = nullptr);
    bool IsGroup(HTREEITEM item) const;

    // The item's text: what its editor edits and shows.
    void SetItemText(HTREEITEM item, const QString& text);
    QString GetItemText(HTREEITEM item) const;
    // A fixed text shown before the item's text and beside its open editor;
    // the editors never see it.
    void SetItemLabel(HTREEITEM item, const QString& label);
    QString GetItemLabel(HTREEITEM item) const;
    void SetItemData(HTREEITEM item, std::uint32_t value);
    std::uint32_t GetItemData(HTREEITEM item) const;

    // Attach an editor of a registered class of that kind; false for a name
    // not registered or of another kind.
    bool AddEditBox(HTREEITEM item, const std::string& className);
    bool AddIPAddress(HTREEITEM item, const std::string& className, std::uint32_t address);
    bool AddBrowseButton(HTREEITEM item, const std::string& className);
    void SetIPAddress(HTREEITEM item, std::uint32_t address);
    std::uint32_t GetIPAddress(HTREEITEM item) const;

    // Radio buttons under a group: checking one clears the others.
    HTREEITEM InsertRadioButton(const QString& text, HTREEITEM group, bool checked = false);
    bool IsRadioButton(HTREEITEM item) const;
    void SetRadioButton(HTREEITEM item);
    bool GetRadioButton(HTREEITEM item) const;
    // The checked radio button of a group; null when none is.
    HTREEITEM GetCheckedRadioButton(HTREEITEM group) const;

    void Expand(HTREEITEM item);
    // Scrolls so that the item is the first one shown.
    void SetFirstVisible(HTREEITEM item);
    // Selects the item; null selects none, which ends any in-place editing.
    void SelectItem(HTREEITEM item);

    // The editor open on an item, when one is.
    CTreeOptionsEditor* ActiveEditor() const { return m_Editor; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool AttachEditor(HTREEITEM item, const std::string& className, TreeOptionsKind kind);
    void OnCurrentChanged(HTREEITEM current);
    void BeginEdit(HTREEITEM item);
    void EndEdit();
    void ShowText(HTREEITEM item, const QString& text);
    void OnItemClicked(HTREEITEM item);
    void ShowRadio(HTREEITEM item);
    QIcon RadioIcon(bool checked) const;

    std::vector<QPixmap> m_Images;
    int m_RowHeight;
    CTreeOptionsEditor* m_Editor = nullptr;
    HTREEITEM m_EditItem = nullptr;
};

}  // namespace plat::ui
