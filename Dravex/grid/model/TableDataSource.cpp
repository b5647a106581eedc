/*
 * Fallback behaviour for data sources, so that a derived class overrides just the operations it
 * can perform. A caller has to test the result before it uses any reference argument: none of
 * these bodies writes to its cell, position, text or editor argument, which therefore keeps the
 * value the caller gave it. No state is touched either, so the defaults may be called in any
 * order.
 */
#include "TableDataSource.h"

// m_Grid is a plain pointer, so destroying a source does not free its grid.
CTableDataSource::~CTableDataSource() = default;

int CTableDataSource::Reserved1(long, long) { return kDataSourceNotSupported; }
// The one reserved slot that answers 0 instead of kDataSourceNotSupported.
int CTableDataSource::Reserved2() { return 0; }
int CTableDataSource::Reserved3(long, long) { return kDataSourceNotSupported; }
int CTableDataSource::Reserved4() { return kDataSourceNotSupported; }
int CTableDataSource::Reserved5() { return kDataSourceNotSupported; }
int CTableDataSource::Reserved6(long, long) { return kDataSourceNotSupported; }
int CTableDataSource::GetLastRowIndex() { return kDataSourceNotSupported; }
int CTableDataSource::Reserved8() { return kDataSourceNotSupported; }
int CTableDataSource::Reserved9(long, long) { return kDataSourceNotSupported; }
int CTableDataSource::Reserved10(long, long) { return kDataSourceNotSupported; }
int CTableDataSource::Reserved11(long, long) { return kDataSourceNotSupported; }
int CTableDataSource::Reserved12(long, long) { return kDataSourceNotSupported; }
int CTableDataSource::AppendRow() { return kDataSourceNotSupported; }
int CTableDataSource::InsertRow(int) { return kDataSourceNotSupported; }
int CTableDataSource::AppendCol() { return kDataSourceNotSupported; }
int CTableDataSource::InsertCol(int) { return kDataSourceNotSupported; }
int CTableDataSource::DeleteRow(int) { return kDataSourceNotSupported; }
int CTableDataSource::DeleteCol(int) { return kDataSourceNotSupported; }
int CTableDataSource::DeleteCell(int, int) { return kDataSourceNotSupported; }
int CTableDataSource::Empty() { return kDataSourceNotSupported; }
// The column comes before the row here and in the other calls that take both. Both are int, so an
// override or call with the two swapped still compiles.
int CTableDataSource::GetCell(int, int, CTableCell&) { return kDataSourceNotSupported; }
int CTableDataSource::SetCell(int, int, CTableCell&) { return kDataSourceNotSupported; }
int CTableDataSource::FindFirst(QString&, int&, int&, int) { return kDataSourceNotSupported; }
int CTableDataSource::FindNext(QString&, int&, int&, int) { return kDataSourceNotSupported; }
int CTableDataSource::SortBy(const int*, int, int) { return kDataSourceNotSupported; }
int CTableDataSource::SortByColumn(int, int) { return kDataSourceNotSupported; }
int CTableDataSource::Reserved27(long, long, long) { return kDataSourceNotSupported; }
int CTableDataSource::Reserved28(long, long, long) { return kDataSourceNotSupported; }
int CTableDataSource::Reserved29(long, long, long) { return kDataSourceNotSupported; }
// Answers like an operation, not like the permission hooks below, and rowsFound is not set.
int CTableDataSource::OnPastLastRow(int, int, int&) { return kDataSourceNotSupported; }
void CTableDataSource::OnCurrentRowChanged(int, int) {}
void CTableDataSource::OnCurrentColChanged(int, int) {}
int CTableDataSource::OnAllowMove(int, int, int, int) { return 1; }
int CTableDataSource::Reserved34() { return kDataSourceNotSupported; }
int CTableDataSource::Reserved35() { return kDataSourceNotSupported; }
int CTableDataSource::Reserved36() { return kDataSourceNotSupported; }
// Allows the edit but leaves the editor pointer as the caller set it.
int CTableDataSource::OnBeginEdit(int, int, QWidget*&) { return 1; }
int CTableDataSource::OnValidateEdit(int, int, QWidget*, QChar&) { return 1; }
int CTableDataSource::OnEndEdit(int, int, QWidget*, const QString&, bool) { return 1; }
// Allows the move without choosing a target: newCol and newRow stay as passed in.
int CTableDataSource::OnEditNextCell(int, int, int&, int&) { return 1; }
int CTableDataSource::FindPrevFilledCol(int&, int) { return kDataSourceNotSupported; }
