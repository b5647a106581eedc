#pragma once
// "Reorder Memory and Probe Icon Lists": the net's probe points and memory
// icons by name, each list in its stored order, which the user changes by
// dragging names. OK gives every icon the position of its line. Names
// must be unique within a list, since lines are matched to icons by name:
// a duplicate ends the dialog before it shows, as if cancelled.

#include "ListedIcon.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class CNetDoc;
class QListWidget;

struct ReorderListItem {
    int iconId = 0;
    LoggerText name;
    int position = 0;
};

class CReorderRamDialog final : public QDialog, public IMemoryIconLists {
public:
    enum { IDD = 541 };
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_MEMORY_LIST = 1520,
        IDC_PROBE_LIST = 1521,
        IDC_HELP = 57670,
    };
    static constexpr int kHelpTopic = 2181;

    // The lists of net's icons; the net outlives the dialog.
    explicit CReorderRamDialog(CNetDoc& net, QWidget* parent = nullptr);

    void AddProbeIcon(int iconId, const LoggerText& name, int position) override;
    void AddMemoryIcon(int iconId, const LoggerText& name, int position) override;

    // Fills both lists from the net and shows them; false after the
    // duplicate-name message, when the dialog must not run.
    bool OnInitDialog();
    // OnInitDialog, then the dialog modally; Rejected when it stopped early.
    int exec() override;
    // The positions of the lines into the icons, then closes.
    void accept() override;

    // No two items share position 0 (an empty list included).
    static bool HasStoredOrder(const std::vector<ReorderListItem>& list);
    // By stored position, equal positions in list order; then numbered 0, 1, 2 ...
    static void SortByPosition(std::vector<ReorderListItem>& list);
    static LoggerText GetNameAtPosition(const std::vector<ReorderListItem>& list, int position);
    // The id of the first item of that name; 0 when there is none.
    static int FindIdByName(const std::vector<ReorderListItem>& list, const LoggerText& name);
    static void SetPositionByName(std::vector<ReorderListItem>& list, const LoggerText& name, int position);
    // The first name held by two items, in list order.
    static std::optional<LoggerText> FindDuplicateName(const std::vector<ReorderListItem>& list);

    const std::vector<ReorderListItem>& GetProbeList() const { return m_ProbeList; }
    const std::vector<ReorderListItem>& GetMemoryList() const { return m_MemoryList; }

private:
    // False after telling the user of the list's first duplicated name.
    bool CheckDuplicateNames(const std::vector<ReorderListItem>& list, const char* format);
    static void FillListBox(QListWidget& box, std::vector<ReorderListItem>& list);
    void StoreListBox(const QListWidget& box, std::vector<ReorderListItem>& list);

    CNetDoc& m_Net;
    std::vector<ReorderListItem> m_ProbeList;
    std::vector<ReorderListItem> m_MemoryList;
    QListWidget* m_ProbeBox;
    QListWidget* m_MemoryBox;
};
