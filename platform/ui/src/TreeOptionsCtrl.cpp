#include "plat/ui/TreeOptionsCtrl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <map>
#include <mutex>

namespace plat::ui {

namespace {

// Item roles beside the text and the icon.
constexpr int kDataRole = Qt::UserRole;            // the item's 32-bit value
constexpr int kEditorClassRole = Qt::UserRole + 1;  // the editor's class name
constexpr int kEditorKindRole = Qt::UserRole + 2;
constexpr int kAddressRole = Qt::UserRole + 3;
constexpr int kShapeRole = Qt::UserRole + 4;  // plain item, group or radio button
constexpr int kCheckedRole = Qt::UserRole + 5;
constexpr int kTextRole = Qt::UserRole + 6;   // the text without the label
constexpr int kLabelRole = Qt::UserRole + 7;

enum Shape { kPlain, kGroup, kRadio };

struct RegisteredClass {
    TreeOptionsKind kind;
    TreeOptionsFactory factory;
};

struct Registry {
    std::mutex lock;
    std::map<std::string, RegisteredClass> classes;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

const bool kKitClassesRegistered = RegisterTreeOptionsClass<CTreeOptionsEdit>("CTreeOptionsEdit") &&
                                   RegisterTreeOptionsClass<CTreeOptionsIPAddressCtrl>("CTreeOptionsIPAddressCtrl") &&
                                   RegisterTreeOptionsClass<CTreeOptionsBrowseButton>("CTreeOptionsBrowseButton");

int ShapeOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kShapeRole).toInt() : kPlain;
}

}  // namespace

bool RegisterTreeOptionsClass(const std::string& name, TreeOptionsKind kind, TreeOptionsFactory factory)
{
    Registry& registry = TheRegistry();
    const std::lock_guard guard(registry.lock);
    registry.classes[name] = RegisteredClass{kind, std::move(factory)};
    return true;
}

TreeOptionsKind TreeOptionsClassKind(const std::string& name)
{
    Registry& registry = TheRegistry();
    const std::lock_guard guard(registry.lock);
    const auto found = registry.classes.find(name);
    return found == registry.classes.end() ? TreeOptionsKind::None : found->second.kind;
}

CTreeOptionsEditor* CreateTreeOptionsEditor(const std::string& name)
{
    TreeOptionsFactory factory;
    {
        Registry& registry = TheRegistry();
        const std::lock_guard guard(registry.lock);
        const auto found = registry.classes.find(name);
        if (found == registry.classes.end())
            return nullptr;
        factory = found->second.factory;
    }
    return factory();
}

void CTreeOptionsEditor::Attach(CTreeOptionsCtrl* tree, HTREEITEM item)
{
    m_Tree = tree;
    m_Item = item;
}

CTreeOptionsEdit::CTreeOptionsEdit() : QLineEdit(nullptr) {}

void CTreeOptionsEdit::LoadFromItem()
{
    setText(GetTreeCtrl()->GetItemText(GetTreeItem()));
    selectAll();
}

void CTreeOptionsEdit::StoreToItem()
{
    GetTreeCtrl()->SetItemText(GetTreeItem(), text());
}

CTreeOptionsIPAddressCtrl::CTreeOptionsIPAddressCtrl() : CIPAddressCtrl(nullptr)
{
    setAutoFillBackground(true);
}

void CTreeOptionsIPAddressCtrl::LoadFromItem()
{
    SetAddress(GetTreeCtrl()->GetIPAddress(GetTreeItem()));
}

void CTreeOptionsIPAddressCtrl::StoreToItem()
{
    std::uint32_t address = 0;
    GetAddress(address);
    GetTreeCtrl()->SetIPAddress(GetTreeItem(), address);
}

CTreeOptionsBrowseButton::CTreeOptionsBrowseButton() : QWidget(nullptr)
{
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_Text = new QLabel(this);
    m_Button = new QPushButton(QStringLiteral("..."), this);
    m_Button->setFixedWidth(m_Button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    layout->addWidget(m_Text, 1);
    layout->addWidget(m_Button);
    QObject::connect(m_Button, &QPushButton::clicked, this, [this] {
        OnBrowse();
        LoadFromItem();
    });
}

void CTreeOptionsBrowseButton::LoadFromItem()
{
    m_Text->setText(GetTreeCtrl()->GetItemText(GetTreeItem()));
}

CTreeOptionsCtrl::CTreeOptionsCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setIconSize(QSize(kImageWidth, kImageWidth));
    // Every row is as tall as the tallest in-place editor, so that opening
    // one moves nothing.
    m_RowHeight = std::max({QLineEdit().sizeHint().height(), QPushButton(QStringLiteral("...")).sizeHint().height(),
                            kImageWidth + 2});
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentChanged(current); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { OnItemClicked(item); });
}

void CTreeOptionsCtrl::SetImageStrip(const QImage& strip)
{
    m_Images.clear();
    const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x + kImageWidth <= argb.width(); x += kImageWidth) {
        QImage picture = argb.copy(x, 0, kImageWidth, argb.height());
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int i = 0; i < picture.width(); ++i)
                if ((line[i] & 0x00FFFFFF) == 0x00FF00FF)
                    line[i] = 0;
        }
        m_Images.push_back(QPixmap::fromImage(picture));
    }
}

void CTreeOptionsCtrl::DeleteAllItems()
{
    EndEdit();
    clear();
}

HTREEITEM CTreeOptionsCtrl::InsertItem(const QString& text, int image, HTREEITEM parent)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    ShowText(item, text);
    item->setSizeHint(0, QSize(0, m_RowHeight));
    if (image >= 0 && image < ImageCount())
        item->setIcon(0, QIcon(m_Images[static_cast<std::size_t>(image)]));
    item->setData(0, kDataRole, 0u);
    return item;
}

HTREEITEM CTreeOptionsCtrl::InsertGroup(const QString& text, int image, HTREEITEM parent)
{
    HTREEITEM item = InsertItem(text, image, parent);
    item->setData(0, kShapeRole, kGroup);
    return item;
}

bool CTreeOptionsCtrl::IsGroup(HTREEITEM item) const
{
    return ShapeOf(item) == kGroup;
}

void CTreeOptionsCtrl::SetItemText(HTREEITEM item, const QString& text)
{
    if (!item)
        return;
    ShowText(item, text);
    if (item == m_EditItem && m_Editor)
        if (auto* browse = dynamic_cast<CTreeOptionsBrowseButton*>(m_Editor))
            browse->LoadFromItem();  // an editor of its own value keeps what is typed
}

QString CTreeOptionsCtrl::GetItemText(HTREEITEM item) const
{
    return item ? item->data(0, kTextRole).toString() : QString();
}

void CTreeOptionsCtrl::SetItemLabel(HTREEITEM item, const QString& label)
{
    if (!item)
        return;
    item->setData(0, kLabelRole, label);
    ShowText(item, GetItemText(item));
}

QString CTreeOptionsCtrl::GetItemLabel(HTREEITEM item) const
{
    return item ? item->data(0, kLabelRole).toString() : QString();
}

void CTreeOptionsCtrl::ShowText(HTREEITEM item, const QString& text)
{
    item->setData(0, kTextRole, text);
    item->setText(0, GetItemLabel(item) + text);
}

void CTreeOptionsCtrl::SetItemData(HTREEITEM item, std::uint32_t value)
{
    if (item)
        item->setData(0, kDataRole, value);
}

std::uint32_t CTreeOptionsCtrl::GetItemData(HTREEITEM item) const
{
    return item ? item->data(0, kDataRole).toUInt() : 0;
}

bool CTreeOptionsCtrl::AttachEditor(HTREEITEM item, const std::string& className, TreeOptionsKind kind)
{
    if (!item || TreeOptionsClassKind(className) != kind)
        return false;
    if (item == m_EditItem)
        EndEdit();
    item->setData(0, kEditorClassRole, QString::fromStdString(className));
    item->setData(0, kEditorKindRole, static_cast<int>(kind));
    return true;
}

bool CTreeOptionsCtrl::AddEditBox(HTREEITEM item, const std::string& className)
{
    return AttachEditor(item, className, TreeOptionsKind::Edit);
}

bool CTreeOptionsCtrl::AddIPAddress(HTREEITEM item, const std::string& className, std::uint32_t address)
{
    if (!AttachEditor(item, className, TreeOptionsKind::IPAddress))
        return false;
    SetIPAddress(item, address);
    return true;
}

bool CTreeOptionsCtrl::AddBrowseButton(HTREEITEM item, const std::string& className)
{
    return AttachEditor(item, className, TreeOptionsKind::Browse);
}

void CTreeOptionsCtrl::SetIPAddress(HTREEITEM item, std::uint32_t address)
{
    if (!item)
        return;
    item->setData(0, kAddressRole, address);
    ShowText(item, CIPAddressCtrl::DottedText(address));
    if (item == m_EditItem)
        if (auto* editor = dynamic_cast<CTreeOptionsIPAddressCtrl*>(m_Editor))
            editor->SetAddress(address);
}

std::uint32_t CTreeOptionsCtrl::GetIPAddress(HTREEITEM item) const
{
    if (!item)
        return 0;
    // An editor open on the item holds what is being typed.
    if (item == m_EditItem)
        if (auto* editor = dynamic_cast<CTreeOptionsIPAddressCtrl*>(m_Editor)) {
            std::uint32_t address = 0;
            editor->GetAddress(address);
            return address;
        }
    return item->data(0, kAddressRole).toUInt();
}

HTREEITEM CTreeOptionsCtrl::InsertRadioButton(const QString& text, HTREEITEM group, bool checked)
{
    HTREEITEM item = InsertItem(text, -1, group);
    item->setData(0, kShapeRole, kRadio);
    item->setData(0, kCheckedRole, false);
    ShowRadio(item);
    if (checked)
        SetRadioButton(item);
    return item;
}

bool CTreeOptionsCtrl::IsRadioButton(HTREEITEM item) const
{
    return ShapeOf(item) == kRadio;
}

void CTreeOptionsCtrl::SetRadioButton(HTREEITEM item)
{
    if (!IsRadioButton(item))
        return;
    QTreeWidgetItem* parent = item->parent();
    const int siblings = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < siblings; ++i) {
        QTreeWidgetItem* sibling = parent ? parent->child(i) : topLevelItem(i);
        if (IsRadioButton(sibling)) {
            sibling->setData(0, kCheckedRole, sibling == item);
            ShowRadio(sibling);
        }
    }
}

bool CTreeOptionsCtrl::GetRadioButton(HTREEITEM item) const
{
    return IsRadioButton(item) && item->data(0, kCheckedRole).toBool();
}

HTREEITEM CTreeOptionsCtrl::GetCheckedRadioButton(HTREEITEM group) const
{
    const int children = group ? group->childCount() : topLevelItemCount();
    for (int i = 0; i < children; ++i) {
        QTreeWidgetItem* child = group ? group->child(i) : topLevelItem(i);
        if (GetRadioButton(child))
            return child;
    }
    return nullptr;
}

void CTreeOptionsCtrl::Expand(HTREEITEM item)
{
    if (item)
        item->setExpanded(true);
}

void CTreeOptionsCtrl::SetFirstVisible(HTREEITEM item)
{
    if (item)
        scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CTreeOptionsCtrl::SelectItem(HTREEITEM item)
{
    setCurrentItem(item);
    if (!item)
        clearSelection();
}

void CTreeOptionsCtrl::OnCurrentChanged(HTREEITEM current)
{
    EndEdit();
    if (current && !current->data(0, kEditorClassRole).toString().isEmpty())
        BeginEdit(current);
}

void CTreeOptionsCtrl::BeginEdit(HTREEITEM item)
{
    CTreeOptionsEditor* editor = CreateTreeOptionsEditor(item->data(0, kEditorClassRole).toString().toStdString());
    if (!editor)
        return;
    editor->Attach(this, item);
    editor->LoadFromItem();
    m_Editor = editor;
    m_EditItem = item;
    const QString label = GetItemLabel(item);
    if (label.isEmpty()) {
        setItemWidget(item, 0, editor->Widget());
    } else {
        // The label stays in view in front of the editor.
        auto* holder = new QWidget;
        holder->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new QLabel(label, holder));
        layout->addWidget(editor->Widget(), 1);
        setItemWidget(item, 0, holder);
    }
    editor->Widget()->setFocus();
}

void CTreeOptionsCtrl::EndEdit()
{
    if (!m_Editor)
        return;
    CTreeOptionsEditor* editor = m_Editor;
    QTreeWidgetItem* item = m_EditItem;
    editor->StoreToItem();
    m_Editor = nullptr;
    m_EditItem = nullptr;
    // Its deletion is deferred: hidden now, it shows no stale value meanwhile.
    if (QWidget* shown = itemWidget(item, 0))
        shown->hide();
    editor->Widget()->hide();
    removeItemWidget(item, 0);
}

void CTreeOptionsCtrl::OnItemClicked(HTREEITEM item)
{
    if (IsRadioButton(item))
        SetRadioButton(item);
}

void CTreeOptionsCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && IsRadioButton(currentItem())) {
        SetRadioButton(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CTreeOptionsCtrl::ShowRadio(HTREEITEM item)
{
    item->setIcon(0, RadioIcon(item->data(0, kCheckedRole).toBool()));
}

QIcon CTreeOptionsCtrl::RadioIcon(bool checked) const
{
    QPixmap pixmap(kImageWidth, kImageWidth);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.initFrom(this);
    const int side = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
    option.rect = QRect((kImageWidth - side) / 2, (kImageWidth - side) / 2, side, side);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
    return QIcon(pixmap);
}

}  // namespace plat::ui
