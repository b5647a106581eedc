/*
 * Default format hooks that change nothing and accept every cell.
 */
#include "TableCellFormat.h"

CTableCellFormat::~CTableCellFormat() = default;

void CTableCellFormat::ApplyDisplayFormat(CTableCell&) {}

int CTableCellFormat::ValidateCell(CTableCell&)
{
    return 0;
}
