/*
 * Stores and copies a cell's optional properties, each guarded by a bit in the property mask.
 * Setters write the field and its bit, and getters look at the bit first, so a field whose bit is
 * off may hold an old value without anyone seeing it. Copying replaces the target's mask and
 * merging adds to it, but both then move just the fields the source has bits for. A second,
 * smaller form holds cells with only the common properties and merges back under the same rules.
 * Fonts, pens, bitmaps, formats and style cells are plain pointers that the cell does not free, so
 * their owners have to outlive its use of them.
 */
#include "TableCell.h"

#include "TableGridColors.h"

#include <new>

namespace {

// ToCompact refuses a cell with any bit outside this set. A property added here also needs a place
// in CompactTableCell and a line in both ToCompact and MergeFromCompact, or its value would be
// lost while its bit survives.
constexpr std::uint32_t kCompactCellBits = CELLPROP_TEXT | CELLPROP_DATATYPE | CELLPROP_TEXTCOLOR |
                                           CELLPROP_BACKCOLOR | CELLPROP_HTEXTCOLOR | CELLPROP_HBACKCOLOR |
                                           CELLPROP_ALIGNMENT | CELLPROP_PLAINNUMBER | CELLPROP_VISUALELEMENT;

}  // namespace

CTableCell::CTableCell()
{
    ClearAll();
}

CTableCell::~CTableCell() = default;

// The visual styles flag keeps its value. A user buffer is only hidden, since its bit goes off,
// and the reference stays until it is freed, replaced or dropped by a merge.
void CTableCell::ClearAll()
{
    ClearProperties();
    clearLooks();
}

// Border, font, bitmap, cell type and join fields are not reset here. They only become invisible,
// because the new mask lacks their bits.
void CTableCell::ClearProperties()
{
    clearValues();
    m_PropertyMask = kClearedCellMask;
    // These four colours have their bits on in the cleared mask, so the cell keeps the system
    // colours as they were at this moment.
    m_TextColor = GetTableGridSysColor(COLOR_WINDOWTEXT);
    m_BackColor = GetTableGridSysColor(COLOR_WINDOW);
    m_HTextColor = GetTableGridSysColor(COLOR_HIGHLIGHTTEXT);
    m_HBackColor = GetTableGridSysColor(COLOR_HIGHLIGHT);
}

// The colour fields keep their old values, hidden by the empty mask until a merge brings in new
// ones.
void CTableCell::ClearForRead()
{
    clearValues();
    clearLooks();
    m_PropertyMask = 0;
}

void CTableCell::clearValues()
{
    m_Text.clear();
    m_Label.clear();
    m_Mask.clear();
    m_FormatObject = nullptr;
    m_StyleCell = nullptr;
    m_Backup.reset();
    m_Value = 0.0;
    m_Precision = 0;
    m_DataType = CELLDATA_TEXT;
    // The field's -1 is not what a caller sees: without its bit, GetParam answers 0. The cell
    // types work the same way.
    m_Param = -1;
    m_ReadOnly = 0;
    m_Alignment = CELLALIGN_LEFT;
    m_VisualElement = 16;
}

void CTableCell::clearLooks()
{
    m_Border = 0;
    m_BorderPen = nullptr;
    m_Font = nullptr;
    m_Bitmap = nullptr;
    m_CellType = -1;
    m_CellTypeEx = -1;
    m_JoinOrigin = 0;
    m_JoinRowOffset = -1;
    m_JoinColOffset = -1;
}

// The mask is replaced before the merge, which is what makes this a copy. If the target has text
// and a font (0x2001) and the source only text (0x1), the target ends with 0x1 and GetFont answers
// null, whereas MergeTo would leave 0x2001 and the old font.
void CTableCell::CopyTo(CTableCell& dest)
{
    dest.m_PropertyMask = m_PropertyMask;
    Merge(*this, dest);
}

void CTableCell::CopyFrom(CTableCell& src)
{
    m_PropertyMask = src.m_PropertyMask;
    Merge(src, *this);
}

void CTableCell::CopyCell(CTableCell& src, CTableCell& dest)
{
    dest.m_PropertyMask = src.m_PropertyMask;
    Merge(src, dest);
}

void CTableCell::MergeTo(CTableCell& dest)
{
    Merge(*this, dest);
}

void CTableCell::MergeFrom(CTableCell& src)
{
    Merge(src, *this);
}

void CTableCell::Merge(CTableCell& src, CTableCell& dest)
{
    // A cell merged into itself has nothing to gain, and the steps at the end would drop its
    // buffer reference if the bit were off.
    if (&src == &dest)
        return;
    // Taken over whatever the mask says, since this flag has no bit.
    dest.m_UseVisualStyles = src.m_UseVisualStyles;
    const std::uint32_t bits = src.m_PropertyMask;
    dest.m_PropertyMask |= bits;
    // Text and value share one bit and travel together, so the target never pairs a new text with
    // an old number.
    if (bits & CELLPROP_TEXT) {
        dest.m_Text = src.m_Text;
        dest.m_Value = src.m_Value;
    }
    if (bits & CELLPROP_MASK)
        dest.m_Mask = src.m_Mask;
    if (bits & CELLPROP_LABEL)
        dest.m_Label = src.m_Label;
    if (bits & CELLPROP_FORMAT)
        dest.m_FormatObject = src.m_FormatObject;
    if (bits & CELLPROP_STYLE)
        dest.m_StyleCell = src.m_StyleCell;
    if (bits & CELLPROP_DATATYPE)
        dest.m_DataType = src.m_DataType;
    if (bits & CELLPROP_PARAM)
        dest.m_Param = src.m_Param;
    if (bits & CELLPROP_CELLTYPE)
        dest.m_CellType = src.m_CellType;
    if (bits & CELLPROP_CELLTYPEEX)
        dest.m_CellTypeEx = src.m_CellTypeEx;
    if (bits & CELLPROP_TEXTCOLOR)
        dest.m_TextColor = src.m_TextColor;
    if (bits & CELLPROP_BACKCOLOR)
        dest.m_BackColor = src.m_BackColor;
    if (bits & CELLPROP_HTEXTCOLOR)
        dest.m_HTextColor = src.m_HTextColor;
    if (bits & CELLPROP_HBACKCOLOR)
        dest.m_HBackColor = src.m_HBackColor;
    if (bits & CELLPROP_BORDER)
        dest.m_Border = src.m_Border;
    if (bits & CELLPROP_BORDERPEN)
        dest.m_BorderPen = src.m_BorderPen;
    if (bits & CELLPROP_FONT)
        dest.m_Font = src.m_Font;
    if (bits & CELLPROP_BITMAP)
        dest.m_Bitmap = src.m_Bitmap;
    if (bits & CELLPROP_ALIGNMENT)
        dest.m_Alignment = src.m_Alignment;
    if (bits & CELLPROP_VISUALELEMENT)
        dest.m_VisualElement = src.m_VisualElement;
    // Only the reference is copied. Both cells then see the same bytes, and a write through one
    // shows in the other.
    if (bits & CELLPROP_USERBUFFER) {
        dest.m_UserBuffer = src.m_UserBuffer;
        dest.m_UserBufferSize = src.m_UserBufferSize;
    }
    if (bits & CELLPROP_JOIN) {
        dest.m_JoinOrigin = src.m_JoinOrigin;
        dest.m_JoinRowOffset = src.m_JoinRowOffset;
        dest.m_JoinColOffset = src.m_JoinColOffset;
    }
    if (bits & CELLPROP_PRECISION)
        dest.m_Precision = src.m_Precision;
    if (bits & CELLPROP_READONLY)
        dest.m_ReadOnly = src.m_ReadOnly;
    // A source without a buffer also takes the target's buffer away, even in a plain merge that
    // leaves the target's other properties alone.
    if (!(bits & CELLPROP_USERBUFFER)) {
        src.m_UserBuffer.reset();
        src.m_UserBufferSize = 0;
        dest.m_UserBuffer.reset();
        dest.m_UserBufferSize = 0;
    }
    // Not tied to a bit either: a source with no backup clears the target's.
    dest.m_Backup = src.m_Backup;
}

// Answers 1 if at least one of the given bits is on: asking for 0x3 on a mask of 0x1 gives 1.
int CTableCell::IsPropertySet(std::uint32_t bits) const
{
    return (m_PropertyMask & bits) != 0 ? 1 : 0;
}

// Only the bit goes; the field keeps its value, and turning the bit on again through
// SetPropertyMask would bring it back.
int CTableCell::ClearProperty(std::uint32_t bit)
{
    m_PropertyMask &= ~bit;
    return 0;
}

// SetVisualElement writes the field without the bit, so a new code shows only while the bit is on,
// as it is in a cleared cell.
int CTableCell::GetVisualElement() const
{
    return (m_PropertyMask & CELLPROP_VISUALELEMENT) ? m_VisualElement : 16;
}

// The backup shares the user buffer instead of duplicating it, so bytes written there later are
// changed in the backup too. An earlier backup is replaced.
int CTableCell::SaveBackup()
{
    auto backup = std::make_shared<CTableCell>();
    backup->CopyFrom(*this);
    // The copy took this cell's reference to the old backup; a backup keeps
    // no backup of its own, so that dropping it frees it.
    backup->m_Backup.reset();
    m_Backup = std::move(backup);
    return 0;
}

int CTableCell::RestoreBackup()
{
    if (!m_Backup)
        return 1;
    // The backup stays the cell's: a later restore finds it again.
    const std::shared_ptr<CTableCell> backup = m_Backup;
    // The merge ends by giving this cell the backup's own empty backup. Without the local
    // reference that would destroy the source while it is still being read, so the member is set
    // again only afterwards.
    CopyFrom(*backup);
    m_Backup = backup;
    return 0;
}

// The other properties stay. Cells that share the buffer or the backup keep theirs.
int CTableCell::ReleaseStorage()
{
    m_Backup.reset();
    m_UserBuffer.reset();
    m_UserBufferSize = 0;
    m_PropertyMask &= ~CELLPROP_USERBUFFER;
    return 0;
}

// --- per property ---

int CTableCell::SetMask(const QString& mask)
{
    m_Mask = mask;
    m_PropertyMask |= CELLPROP_MASK;
    return 0;
}

// Answers 1 and leaves out alone when no mask is set. An empty mask that was set still counts as
// one.
int CTableCell::GetMask(QString& out) const
{
    if (!(m_PropertyMask & CELLPROP_MASK))
        return 1;
    out = m_Mask;
    return 0;
}

// Points into the cell, so it is good only while the cell lives, and its content follows later
// changes.
const QString* CTableCell::GetMaskText() const
{
    return (m_PropertyMask & CELLPROP_MASK) ? &m_Mask : nullptr;
}

int CTableCell::SetLabel(const QString& label)
{
    m_Label = label;
    m_PropertyMask |= CELLPROP_LABEL;
    return 0;
}

int CTableCell::GetLabel(QString& out) const
{
    if (!(m_PropertyMask & CELLPROP_LABEL))
        return 1;
    out = m_Label;
    return 0;
}

const QString* CTableCell::GetLabelText() const
{
    return (m_PropertyMask & CELLPROP_LABEL) ? &m_Label : nullptr;
}

int CTableCell::SetParam(int param)
{
    m_Param = param;
    m_PropertyMask |= CELLPROP_PARAM;
    return 0;
}

// No param and a param of 0 look alike here; IsPropertySet tells them apart.
int CTableCell::GetParam() const
{
    return (m_PropertyMask & CELLPROP_PARAM) ? m_Param : 0;
}

int CTableCell::SetCellType(int type)
{
    m_CellType = type;
    m_PropertyMask |= CELLPROP_CELLTYPE;
    return 0;
}

int CTableCell::GetCellType() const
{
    return (m_PropertyMask & CELLPROP_CELLTYPE) ? m_CellType : 0;
}

int CTableCell::SetCellTypeEx(int extra)
{
    m_CellTypeEx = extra;
    m_PropertyMask |= CELLPROP_CELLTYPEEX;
    return 0;
}

int CTableCell::GetCellTypeEx() const
{
    return (m_PropertyMask & CELLPROP_CELLTYPEEX) ? m_CellTypeEx : 0;
}

int CTableCell::SetTextColor(std::uint32_t color)
{
    m_TextColor = color;
    m_PropertyMask |= CELLPROP_TEXTCOLOR;
    return 0;
}

// Without the bit, the system colour is read at each call and so follows a change of it, unlike a
// colour stored by clearing.
std::uint32_t CTableCell::GetTextColor() const
{
    return (m_PropertyMask & CELLPROP_TEXTCOLOR) ? m_TextColor : GetTableGridSysColor(COLOR_WINDOWTEXT);
}

int CTableCell::SetBackColor(std::uint32_t color)
{
    m_BackColor = color;
    m_PropertyMask |= CELLPROP_BACKCOLOR;
    return 0;
}

std::uint32_t CTableCell::GetBackColor() const
{
    return (m_PropertyMask & CELLPROP_BACKCOLOR) ? m_BackColor : GetTableGridSysColor(COLOR_WINDOW);
}

int CTableCell::SetHighlightTextColor(std::uint32_t color)
{
    m_HTextColor = color;
    m_PropertyMask |= CELLPROP_HTEXTCOLOR;
    return 0;
}

std::uint32_t CTableCell::GetHighlightTextColor() const
{
    return (m_PropertyMask & CELLPROP_HTEXTCOLOR) ? m_HTextColor : GetTableGridSysColor(COLOR_HIGHLIGHTTEXT);
}

int CTableCell::SetHighlightBackColor(std::uint32_t color)
{
    m_HBackColor = color;
    m_PropertyMask |= CELLPROP_HBACKCOLOR;
    return 0;
}

std::uint32_t CTableCell::GetHighlightBackColor() const
{
    return (m_PropertyMask & CELLPROP_HBACKCOLOR) ? m_HBackColor : GetTableGridSysColor(COLOR_HIGHLIGHT);
}

int CTableCell::SetBorder(short style)
{
    m_Border = style;
    m_PropertyMask |= CELLPROP_BORDER;
    return 0;
}

short CTableCell::GetBorder() const
{
    return (m_PropertyMask & CELLPROP_BORDER) ? m_Border : 0;
}

// A null pen still sets the bit, so a merge carries the null over and removes the target's pen.
// SetFont works the same way.
int CTableCell::SetBorderPen(const QPen* pen)
{
    m_BorderPen = pen;
    m_PropertyMask |= CELLPROP_BORDERPEN;
    return 0;
}

const QPen* CTableCell::GetBorderPen() const
{
    return (m_PropertyMask & CELLPROP_BORDERPEN) ? m_BorderPen : nullptr;
}

int CTableCell::SetFont(const QFont* font)
{
    m_Font = font;
    m_PropertyMask |= CELLPROP_FONT;
    return 0;
}

const QFont* CTableCell::GetFont() const
{
    return (m_PropertyMask & CELLPROP_FONT) ? m_Font : nullptr;
}

// Unlike a pen or font, a null bitmap takes the bit away, so a later merge from this cell leaves
// the target's bitmap in place.
int CTableCell::SetBitmap(const QPixmap* bitmap)
{
    m_Bitmap = bitmap;
    if (bitmap != nullptr)
        m_PropertyMask |= CELLPROP_BITMAP;
    else
        m_PropertyMask &= ~CELLPROP_BITMAP;
    return 0;
}

const QPixmap* CTableCell::GetBitmap() const
{
    return (m_PropertyMask & CELLPROP_BITMAP) ? m_Bitmap : nullptr;
}

int CTableCell::SetAlignment(short alignment)
{
    m_Alignment = alignment;
    m_PropertyMask |= CELLPROP_ALIGNMENT;
    return 0;
}

// Without the bit the answer is 0, which is not CELLALIGN_LEFT (1).
short CTableCell::GetAlignment() const
{
    return (m_PropertyMask & CELLPROP_ALIGNMENT) ? m_Alignment : 0;
}

// The bit is set for 0 as well, so merging from this cell can also turn read-only off in the
// target.
int CTableCell::SetReadOnly(int flag)
{
    m_ReadOnly = flag != 0 ? 1 : 0;
    m_PropertyMask |= CELLPROP_READONLY;
    return 0;
}

int CTableCell::GetReadOnly() const
{
    return (m_PropertyMask & CELLPROP_READONLY) ? static_cast<int>(m_ReadOnly) : 0;
}

// One bit covers all three numbers. The column offset comes before the row offset in the
// arguments, and two swapped ints would compile unnoticed.
int CTableCell::SetJoinPosition(int origin, int columnOffset, int rowOffset)
{
    m_JoinOrigin = origin;
    m_JoinColOffset = columnOffset;
    m_JoinRowOffset = rowOffset;
    m_PropertyMask |= CELLPROP_JOIN;
    return 0;
}

int CTableCell::GetJoinPosition(int& origin, int& columnOffset, int& rowOffset) const
{
    if (!(m_PropertyMask & CELLPROP_JOIN))
        return 1;
    origin = m_JoinOrigin;
    columnOffset = m_JoinColOffset;
    rowOffset = m_JoinRowOffset;
    return 0;
}

int CTableCell::SetStyleCell(CTableCell* style)
{
    m_StyleCell = style;
    m_PropertyMask |= CELLPROP_STYLE;
    return 0;
}

CTableCell* CTableCell::GetStyleCell() const
{
    return (m_PropertyMask & CELLPROP_STYLE) ? m_StyleCell : nullptr;
}

// A null format is refused with 1, and the format set before stays in force. SetStyleCell, in
// contrast, accepts null.
int CTableCell::SetFormatObject(CTableCellFormat* format)
{
    if (format == nullptr)
        return 1;
    m_FormatObject = format;
    m_PropertyMask |= CELLPROP_FORMAT;
    return 0;
}

CTableCellFormat* CTableCell::GetFormatObject() const
{
    return (m_PropertyMask & CELLPROP_FORMAT) ? m_FormatObject : nullptr;
}

// --- user buffer ---

void* CTableCell::AllocUserBuffer(int size)
{
    // The old buffer goes first, so a negative size or a failed allocation leaves the cell with
    // none. Other cells holding the old buffer keep it.
    FreeUserBuffer();
    if (size < 0)
        return nullptr;
    // A zero size still gets a buffer of its own, as the allocator gives one.
    std::shared_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size > 0 ? size : 1]());
    if (!buffer)
        return nullptr;
    m_UserBuffer = std::move(buffer);
    // The size asked for is kept, so a request for 0 gives a valid pointer and a reported size of
    // 0. The bytes start as zero.
    m_UserBufferSize = size;
    m_PropertyMask |= CELLPROP_USERBUFFER;
    return m_UserBuffer.get();
}

int CTableCell::FreeUserBuffer()
{
    m_PropertyMask &= ~CELLPROP_USERBUFFER;
    m_UserBuffer.reset();
    m_UserBufferSize = 0;
    return 0;
}

void* CTableCell::GetUserBuffer() const
{
    return (m_PropertyMask & CELLPROP_USERBUFFER) ? m_UserBuffer.get() : nullptr;
}

int CTableCell::GetUserBufferSize() const
{
    return (m_PropertyMask & CELLPROP_USERBUFFER) ? m_UserBufferSize : 0;
}

// --- compact storage ---

bool CTableCell::ToCompact(CompactTableCell& out) const
{
    // Refuses before out is touched. Text with a data type (0x9) passes; adding a font (0x2009)
    // does not. The backup and the styles flag have no bits, so they are tested on their own.
    if ((m_PropertyMask & ~kCompactCellBits) != 0 || m_UseVisualStyles != 1 || m_Backup)
        return false;
    // Only what the mask carries: a property it lacks is stored as a
    // cleared cell has it, so no stale value of this cell stays behind.
    const std::uint32_t bits = m_PropertyMask;
    out = CompactTableCell();
    out.mask = bits;
    if (bits & CELLPROP_TEXT) {
        out.text = m_Text;
        out.value = m_Value;
    }
    // The slots are text, back, highlight text and highlight back, in that order; MergeFromCompact
    // reads them by the same indexes.
    if (bits & CELLPROP_TEXTCOLOR)
        out.colors[0] = m_TextColor;
    if (bits & CELLPROP_BACKCOLOR)
        out.colors[1] = m_BackColor;
    if (bits & CELLPROP_HTEXTCOLOR)
        out.colors[2] = m_HTextColor;
    if (bits & CELLPROP_HBACKCOLOR)
        out.colors[3] = m_HBackColor;
    if (bits & CELLPROP_VISUALELEMENT)
        out.visualElement = m_VisualElement;
    if (bits & CELLPROP_DATATYPE)
        out.dataType = m_DataType;
    if (bits & CELLPROP_ALIGNMENT)
        out.alignment = m_Alignment;
    return true;
}

// Adds to what the cell already has, so a cell that should equal the stored one has to be emptied
// first, as ClearForRead does.
void CTableCell::MergeFromCompact(const CompactTableCell& stored)
{
    // As Merge (stored, this) with a stored cell that carries only these.
    m_UseVisualStyles = 1;
    const std::uint32_t bits = stored.mask;
    m_PropertyMask |= bits;
    if (bits & CELLPROP_TEXT) {
        m_Text = stored.text;
        m_Value = stored.value;
    }
    if (bits & CELLPROP_DATATYPE)
        m_DataType = stored.dataType;
    if (bits & CELLPROP_TEXTCOLOR)
        m_TextColor = stored.colors[0];
    if (bits & CELLPROP_BACKCOLOR)
        m_BackColor = stored.colors[1];
    if (bits & CELLPROP_HTEXTCOLOR)
        m_HTextColor = stored.colors[2];
    if (bits & CELLPROP_HBACKCOLOR)
        m_HBackColor = stored.colors[3];
    if (bits & CELLPROP_ALIGNMENT)
        m_Alignment = stored.alignment;
    if (bits & CELLPROP_VISUALELEMENT)
        m_VisualElement = stored.visualElement;
    // A stored cell never has a buffer or a backup, and Merge takes both from the target in that
    // case.
    m_UserBuffer.reset();
    m_UserBufferSize = 0;
    m_Backup.reset();
}
