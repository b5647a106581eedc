#include "TableGridHost.h"

#include "TableCell.h"

#include <utility>

int TableDefaultCompareCells(CTableCell* first, CTableCell* second, int flags)
{
    if (first == nullptr && second == nullptr)
        return 0;
    if (first == nullptr)
        return 1;
    if (second == nullptr)
        return -1;
    if (flags & 2)
        std::swap(first, second);
    const short type = first->GetDataType();
    if (type == CELLDATA_NUMBER || type == CELLDATA_BOOL || type == CELLDATA_CURRENCY) {
        const double a = first->GetNumber();
        const double b = second->GetNumber();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    const QString* a = first->GetDisplayText();
    const QString* b = second->GetDisplayText();
    // Two cells without text are equal, so that a sort keeps their order.
    if (a == nullptr)
        return b == nullptr ? 0 : 1;
    if (b == nullptr)
        return -1;
    // Code-point order: the texts as bytes, not the locale's collation.
    const int order = a->compare(*b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int ITableGridHost::OnCompareCells(CTableCell* first, CTableCell* second, int flags)
{
    return TableDefaultCompareCells(first, second, flags);
}

void ITableGridHost::OnSelectionChanged(int, int, int, int, int) {}
