#pragma once
// One cell of the grid control: a bag of optional properties. The property
// mask says which ones the cell carries; a getter of a property the mask
// lacks answers its fixed default. Every copy goes through one merge.
//
// The user buffer and the backup are shared between the cells a copy
// reaches: each cell holds a reference, and dropping it (freeing, replacing,
// releasing, destroying the cell) never frees them under another cell.

#include <QString>

#include <cstdint>
#include <memory>

class CTableCellFormat;
class QFont;
class QPen;
class QPixmap;

// Property bits of the mask.
enum : std::uint32_t {
    CELLPROP_TEXT = 0x1,
    CELLPROP_MASK = 0x2,
    CELLPROP_LABEL = 0x4,
    CELLPROP_DATATYPE = 0x8,
    CELLPROP_PARAM = 0x10,
    CELLPROP_CELLTYPE = 0x20,
    CELLPROP_CELLTYPEEX = 0x40,
    CELLPROP_TEXTCOLOR = 0x80,
    CELLPROP_BACKCOLOR = 0x100,
    CELLPROP_HTEXTCOLOR = 0x200,
    CELLPROP_HBACKCOLOR = 0x400,
    CELLPROP_BORDER = 0x800,
    CELLPROP_BORDERPEN = 0x1000,
    CELLPROP_FONT = 0x2000,
    CELLPROP_BITMAP = 0x4000,
    CELLPROP_ALIGNMENT = 0x8000,
    CELLPROP_USERBUFFER = 0x10000,
    CELLPROP_JOIN = 0x20000,
    CELLPROP_FORMAT = 0x200000,
    CELLPROP_STYLE = 0x800000,
    CELLPROP_READONLY = 0x1000000,
    CELLPROP_PRECISION = 0x2000000,
    CELLPROP_PLAINNUMBER = 0x4000000,
    CELLPROP_VISUALELEMENT = 0x8000000,
};

// The mask of a cleared cell: data type, the four colours, alignment and the
// visual element.
inline constexpr std::uint32_t kClearedCellMask = 0x8008788;

enum : short {
    CELLDATA_TEXT = 1,
    CELLDATA_NUMBER = 2,
    CELLDATA_BOOL = 3,
    CELLDATA_DATE = 4,
    CELLDATA_CURRENCY = 5,
};

enum : short {
    CELLALIGN_LEFT = 1,
    CELLALIGN_RIGHT = 2,
    CELLALIGN_CENTER = 4,
    CELLALIGN_BOTTOM = 0x10,
    CELLALIGN_VCENTER = 0x20,
};

// A stored cell that carries no more than text, value, data type, the
// colours, alignment, the plain-number flag and the visual element: what most
// cells of a table hold, in a quarter of a whole cell's room.
struct CompactTableCell {
    QString text;
    double value = 0.0;
    std::uint32_t mask = 0;
    std::uint32_t colors[4] = {};
    int visualElement = 16;
    short dataType = 1;
    short alignment = 1;
};

class CTableCell {
public:
    CTableCell();
    virtual ~CTableCell();
    CTableCell(const CTableCell&) = delete;
    CTableCell& operator=(const CTableCell&) = delete;

    // --- general ---
    void ClearAll();
    void ClearProperties();
    // As ClearAll with an empty mask, and without reading the system colours
    // (their bits are off): for a cell that a read fills at once.
    void ClearForRead();
    void CopyTo(CTableCell& dest);
    void CopyFrom(CTableCell& src);
    static void CopyCell(CTableCell& src, CTableCell& dest);
    void MergeTo(CTableCell& dest);
    void MergeFrom(CTableCell& src);
    // The one routine behind every copy. The source is changed too: without
    // a user buffer of its own it drops its buffer reference.
    static void Merge(CTableCell& src, CTableCell& dest);
    int IsPropertySet(std::uint32_t bits) const;
    void SetPropertyMask(std::uint32_t mask) { m_PropertyMask = mask; }
    std::uint32_t GetPropertyMask() const { return m_PropertyMask; }
    int ClearProperty(std::uint32_t bit);
    void SetUseVisualStyles(std::uint8_t flag) { m_UseVisualStyles = flag; }
    std::uint8_t GetUseVisualStyles() const { return m_UseVisualStyles; }
    void SetVisualElement(int code) { m_VisualElement = code; }
    int GetVisualElement() const;
    int SaveBackup();
    int RestoreBackup();
    int ReleaseStorage();
    CTableCell* GetBackup() const { return m_Backup.get(); }

    // --- text and value ---
    int SetText(const QString& text);
    int AppendText(const QString& text);
    int GetText(QString& out);
    // Null when the cell has no text; a number's text is built first.
    const QString* GetDisplayText();
    int GetTextLength() const;
    int SetNumber(double value);
    double GetNumber() const;
    int GetNumber(int& out) const;
    int GetNumber(long& out) const;
    int GetNumber(float& out) const;
    int GetNumber(double& out) const;
    int SetBool(int flag);
    int GetBool() const;
    // Answers 1 and changes nothing when the parts make no date.
    int SetDate(int second, int minute, int hour, int day, int month, int year);
    int GetDate(int& second, int& minute, int& hour, int& day, int& month, int& year);
    int SetDataType(short type);
    short GetDataType() const;
    int SetPrecision(int places);
    int GetPrecision() const;

    // --- per property ---
    int SetMask(const QString& mask);
    int GetMask(QString& out) const;
    const QString* GetMaskText() const;
    int SetLabel(const QString& label);
    int GetLabel(QString& out) const;
    const QString* GetLabelText() const;
    int SetParam(int param);
    int GetParam() const;
    int SetCellType(int type);
    int GetCellType() const;
    int SetCellTypeEx(int extra);
    int GetCellTypeEx() const;
    int SetTextColor(std::uint32_t color);
    std::uint32_t GetTextColor() const;
    int SetBackColor(std::uint32_t color);
    std::uint32_t GetBackColor() const;
    int SetHighlightTextColor(std::uint32_t color);
    std::uint32_t GetHighlightTextColor() const;
    int SetHighlightBackColor(std::uint32_t color);
    std::uint32_t GetHighlightBackColor() const;
    int SetBorder(short style);
    short GetBorder() const;
    int SetBorderPen(const QPen* pen);
    const QPen* GetBorderPen() const;
    int SetFont(const QFont* font);
    const QFont* GetFont() const;
    int SetBitmap(const QPixmap* bitmap);
    const QPixmap* GetBitmap() const;
    int SetAlignment(short alignment);
    short GetAlignment() const;
    int SetReadOnly(int flag);
    int GetReadOnly() const;
    int SetJoinPosition(int origin, int columnOffset, int rowOffset);
    int GetJoinPosition(int& origin, int& columnOffset, int& rowOffset) const;
    int SetStyleCell(CTableCell* style);
    CTableCell* GetStyleCell() const;
    int SetFormatObject(CTableCellFormat* format);
    CTableCellFormat* GetFormatObject() const;

    // --- user buffer ---
    void* AllocUserBuffer(int size);
    int FreeUserBuffer();
    void* GetUserBuffer() const;
    int GetUserBufferSize() const;

    // --- without a cell, in the user's locale (QLocale()) ---
    static int ParseNumber(const QString& text, double& value);
    static int ParseBool(const QString& text, int& flag);
    static int ParseDate(const QString& text, int& second, int& minute, int& hour, int& day, int& month,
                         int& year);

    // The compact form of this cell when it has one (nothing beyond the
    // compact properties, visual styles on, no backup, no user buffer).
    bool ToCompact(CompactTableCell& out) const;
    // Merge (stored, this) for a stored cell in compact form.
    void MergeFromCompact(const CompactTableCell& stored);

private:
    void buildNumberText();
    void clearValues();
    void clearLooks();

    std::shared_ptr<CTableCell> m_Backup;
    std::uint32_t m_PropertyMask = kClearedCellMask;
    std::uint8_t m_UseVisualStyles = 1;
    CTableCellFormat* m_FormatObject = nullptr;
    CTableCell* m_StyleCell = nullptr;
    double m_Value = 0.0;
    QString m_Text;
    QString m_Label;
    QString m_Mask;
    short m_DataType = CELLDATA_TEXT;
    std::uint32_t m_ReadOnly = 0;
    int m_Param = -1;
    int m_Precision = 0;
    int m_CellType = -1;
    int m_CellTypeEx = -1;
    std::uint32_t m_TextColor = 0;
    std::uint32_t m_BackColor = 0;
    std::uint32_t m_HTextColor = 0;
    std::uint32_t m_HBackColor = 0;
    short m_Border = 0;
    const QPen* m_BorderPen = nullptr;
    const QFont* m_Font = nullptr;
    const QPixmap* m_Bitmap = nullptr;
    short m_Alignment = CELLALIGN_LEFT;
    std::shared_ptr<unsigned char[]> m_UserBuffer;
    int m_UserBufferSize = 0;
    int m_JoinOrigin = 0;
    int m_JoinRowOffset = -1;
    int m_JoinColOffset = -1;
    int m_VisualElement = 16;
};

// The date parts of a day count since 30 December 1899 (the fraction is the
// time of day); 1 when the count is no date.
int TableDateFromDays(double days, int& second, int& minute, int& hour, int& day, int& month, int& year);
// The day count of a date and time; 1 when the parts make no date.
int TableDaysFromDate(int second, int minute, int hour, int day, int month, int year, double& days);
// A number's display text (the cell's rules) for a value, precision (-1 for
// none) and plain flag, in the user's locale.
QString TableNumberText(double value, int precision, bool plain);
