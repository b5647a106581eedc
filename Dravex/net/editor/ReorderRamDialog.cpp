/*
 * Lets the user reorder a net's probe points and memory icons as two lists of names, and writes
 * the new order back on OK. OnInitDialog, run by exec before the window opens, has the net report
 * its icons through AddProbeIcon and AddMemoryIcon, refuses duplicate names and fills the boxes.
 * From then on the vectors hold the ids and the boxes hold just text, so accept goes from line to
 * name to icon id. The net's stored positions are written in accept, by way of StoreListBox; the
 * sorting before that touches the dialog's own copies.
 */
#include "ReorderRamDialog.h"

#include "DialogChores.h"
#include "DialogHelpers.h"
#include "LoggerString.h"
#include "NetDoc.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kProbeDuplicate =
    "Error: Duplicate Probe Point icons with the name '%s'. Please ensure no Probe Point icons have duplicate "
    "names and retry";
constexpr const char* kMemoryDuplicate =
    "Error: Duplicate Memory icons with the name '%s'. Please ensure no Memory icons have duplicate names and "
    "retry";

// InternalMove keeps a drag inside its own box, so a probe name cannot be dropped among the memory
// icons. The move action takes the line from its old place instead of leaving a copy, which would
// give one name two positions.
QListWidget* DragList(QWidget* parent, int id)
{
    auto* box = plat::ui::withControlId(new QListWidget(parent), id);
    box->setDragDropMode(QAbstractItemView::InternalMove);
    box->setDefaultDropAction(Qt::MoveAction);
    box->setSelectionMode(QAbstractItemView::SingleSelection);
    return box;
}

}  // namespace

// Builds the widgets and leaves both lists empty; the names arrive with OnInitDialog.
CReorderRamDialog::CReorderRamDialog(CNetDoc& net, QWidget* parent) : QDialog(parent), m_Net(net)
{
    setWindowTitle(QStringLiteral("Reorder Memory and Probe Icon Lists"));
    auto* note = new QLabel(QStringLiteral(
        "Drag and drop the icon names in each list to specify the order in which the icons will appear in "
        "real-time displays (Probe Point Icon List) and downloaded memory files (Memory Icon List)"), this);
    note->setWordWrap(true);

    m_ProbeBox = DragList(this, IDC_PROBE_LIST);
    m_MemoryBox = DragList(this, IDC_MEMORY_LIST);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Probe Point Icon List"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Memory Icon List"), this), 0, 1);
    lists->addWidget(m_ProbeBox, 1, 0);
    lists->addWidget(m_MemoryBox, 1, 1);

    // accept is virtual, so the OK button reaches the override below, which stores the order
    // before it closes.
    const DialogButtons made = MakeOkCancelButtons(
        this, IDC_OK, IDC_CANCEL, [this] { accept(); }, IDC_HELP,
        [this] { OpenHelpFile(this, kHelpTopic, windowTitle()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(made.ok);
    buttons->addWidget(made.cancel);
    buttons->addWidget(made.help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(520, 360);
}

// The order of these calls is kept, and it is the order shown when HasStoredOrder says no.
void CReorderRamDialog::AddProbeIcon(int iconId, const LoggerText& name, int position)
{
    m_ProbeList.push_back({iconId, name, position});
}

void CReorderRamDialog::AddMemoryIcon(int iconId, const LoggerText& name, int position)
{
    m_MemoryList.push_back({iconId, name, position});
}

// Compares each item with those after it, so the earliest item that has a later twin decides: A,
// B, B, A gives A.
std::optional<LoggerText> CReorderRamDialog::FindDuplicateName(const std::vector<ReorderListItem>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (list[i].name == list[j].name)
                return list[i].name;
    return std::nullopt;
}

bool CReorderRamDialog::CheckDuplicateNames(const std::vector<ReorderListItem>& list, const char* format)
{
    const std::optional<LoggerText> name = FindDuplicateName(list);
    if (!name)
        return true;
    // The name goes in by text replacement, not by printf formatting, so a percent sign in an
    // icon's name is shown as it is.
    const QString text = QString::fromLatin1(format).replace(QStringLiteral("%s"), FromLoggerText(*name));
    plat::ui::messageBox(text, QStringLiteral("Duplicate Icon Names"), plat::ui::Buttons::Ok, plat::ui::Icon::Error,
                         this);
    return false;
}

// Zero is the position of the first line but also an item's default, so a single zero is a valid
// order and two mean that none was stored: 0, 2, 1 passes, 0, 0, 3 does not.
bool CReorderRamDialog::HasStoredOrder(const std::vector<ReorderListItem>& list)
{
    return std::count_if(list.begin(), list.end(), [](const ReorderListItem& item) { return item.position == 0; }) <
           2;
}

// Renumbering closes gaps and parts equal positions: 5, 0, 2 is sorted to 0, 2, 5 and then
// numbered 0, 1, 2.
void CReorderRamDialog::SortByPosition(std::vector<ReorderListItem>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const ReorderListItem& a, const ReorderListItem& b) { return a.position < b.position; });
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].position = static_cast<int>(i);
}

// Gives an empty text when no item holds the position.
LoggerText CReorderRamDialog::GetNameAtPosition(const std::vector<ReorderListItem>& list, int position)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const ReorderListItem& item) { return item.position == position; });
    return found != list.end() ? found->name : LoggerText();
}

int CReorderRamDialog::FindIdByName(const std::vector<ReorderListItem>& list, const LoggerText& name)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const ReorderListItem& item) { return item.name == name; });
    return found != list.end() ? found->iconId : 0;
}

void CReorderRamDialog::SetPositionByName(std::vector<ReorderListItem>& list, const LoggerText& name, int position)
{
    for (ReorderListItem& item : list)
        if (item.name == name)
            item.position = position;
}

// Without a stored order the items stay as the net listed them and keep their old positions until
// StoreListBox numbers them.
void CReorderRamDialog::FillListBox(QListWidget& box, std::vector<ReorderListItem>& list)
{
    box.clear();
    if (HasStoredOrder(list))
        SortByPosition(list);
    for (const ReorderListItem& item : list)
        box.addItem(FromLoggerText(item.name));
}

bool CReorderRamDialog::OnInitDialog()
{
    // Emptied first, so that a second run of the dialog does not list the icons twice.
    m_ProbeList.clear();
    m_MemoryList.clear();
    m_Net.ListMemoryIcons(*this);
    // The probe list first: its duplicate is the one told.
    if (!CheckDuplicateNames(m_ProbeList, kProbeDuplicate) || !CheckDuplicateNames(m_MemoryList, kMemoryDuplicate))
        return false;
    FillListBox(*m_ProbeBox, m_ProbeList);
    FillListBox(*m_MemoryBox, m_MemoryList);
    return true;
}

int CReorderRamDialog::exec()
{
    if (!OnInitDialog()) {
        // QDialog::exec is not reached on this path, so the result is set by hand to agree with
        // the value returned.
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

// The line number becomes the position, for unmoved lines too: with C dragged to the top of A, B,
// C, the net gets C 0, A 1, B 2. The dialog's own list is kept in step.
void CReorderRamDialog::StoreListBox(const QListWidget& box, std::vector<ReorderListItem>& list)
{
    for (int line = 0; line < box.count(); ++line) {
        // The lines show the names with the one function; every byte comes back.
        const LoggerText name = ToLoggerText(box.item(line)->text()).value_or(LoggerText());
        m_Net.SetMemoryIconIndex(static_cast<std::uint16_t>(FindIdByName(list, name)), line);
        SetPositionByName(list, name, line);
    }
}

void CReorderRamDialog::accept()
{
    // Both lists are stored before the base class closes the dialog, so a caller that gets
    // Accepted from exec finds the net already in its new order.
    StoreListBox(*m_ProbeBox, m_ProbeList);
    StoreListBox(*m_MemoryBox, m_MemoryList);
    QDialog::accept();
}
