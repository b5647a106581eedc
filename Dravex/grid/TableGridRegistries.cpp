// The grid's sheet settings, its registries of fonts, bitmaps and data
// sources, and its pop-up menu.
#include "TableGrid.h"

#include "PictureBitmaps.h"
#include "TableGridFont.h"
#include "TableGridParts.h"
#include "TableGridPrinter.h"

#include "plat/ui/ControlId.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QtEndian>

// --- sheet settings ---

int CTableGrid::SetCurrentCellStyle(int mode)
{
    // As in the other setters that check their argument, a value out of range returns 1 and leaves
    // the sheet's setting as it was.
    if (mode < 0 || mode > 3)
        return 1;
    m_Sheet->m_CurrentCellMode = mode;
    return 0;
}

int CTableGrid::SetBorderDepth(int width)
{
    if (width < 1 || width > 16)
        return 1;
    m_Sheet->m_BorderDepth = width;
    return 0;
}

int CTableGrid::EnableCellOverflow(int flag)
{
    // Any nonzero flag is stored as 1.
    m_Sheet->m_CellOverflow = flag != 0 ? 1 : 0;
    return 0;
}

int CTableGrid::EnableColSwapping(int flag)
{
    m_Sheet->m_ColSwapping = flag != 0 ? 1 : 0;
    return 0;
}

int CTableGrid::EnableGridLines(int flag)
{
    m_Sheet->m_GridLines = flag != 0 ? 1 : 0;
    return 0;
}

int CTableGrid::EnableDragIntoLastCell(int flag)
{
    m_Sheet->m_DragIntoLastCell = flag;
    return 0;
}

int CTableGrid::SetResizeMode(int mode)
{
    m_Sheet->m_UserSizing = mode;
    return 0;
}

int CTableGrid::EnableMenu(int flag)
{
    m_Sheet->m_MenuEnabled = flag != 0 ? 1 : 0;
    return 0;
}

int CTableGrid::SetVScrollPolicy(int mode)
{
    // The vertical bar's next Update compares this with the mode it last saw and rebuilds its
    // range when they differ. Mode 1 moves the rows while the thumb is dragged; mode 2 gives up
    // the row scale and holds the thumb in the middle.
    m_Sheet->m_VScrollMode = mode;
    return 0;
}

int CTableGrid::SetHScrollPolicy(int mode)
{
    m_Sheet->m_HScrollMode = mode;
    return 0;
}

int CTableGrid::SetDragScrollAcceleration(int n)
{
    if (n < 0 || n > 3)
        return 1;
    m_Sheet->m_DragScrollAccel = n;
    return 0;
}

int CTableGrid::SetDragScrollDelay(int milliseconds)
{
    if (milliseconds < 0 || milliseconds > 32000)
        return 1;
    m_Sheet->m_DragScrollDelay = milliseconds;
    return 0;
}

int CTableGrid::SetKeyScrollAcceleration(int n)
{
    if (n < 0 || n > 1000)
        return 1;
    m_Sheet->m_KeyScrollAccel = n;
    return 0;
}

int CTableGrid::SetKeyScrollDelay(int milliseconds)
{
    if (milliseconds < 0)
        return 1;
    m_Sheet->m_KeyScrollDelay = milliseconds;
    return 0;
}

int CTableGrid::SetTextMargin(int pixels)
{
    if (pixels < 0)
        return 1;
    m_Sheet->m_TextMargin = pixels;
    return 0;
}

int CTableGrid::SetCancelEditOnFocusLoss(int flag)
{
    m_Sheet->m_CancelEditOnFocusLoss = flag != 0 ? 1 : 0;
    return 0;
}

int CTableGrid::SetArrowCursor(const QCursor* cursor)
{
    if (cursor == nullptr)
        return 1;
    m_Sheet->m_ArrowCursor = *cursor;
    return 0;
}

int CTableGrid::SetColSizingCursor(const QCursor* cursor)
{
    if (cursor == nullptr)
        return 1;
    m_Sheet->m_SizeWECursor = *cursor;
    return 0;
}

int CTableGrid::SetRowSizingCursor(const QCursor* cursor)
{
    if (cursor == nullptr)
        return 1;
    m_Sheet->m_SizeNSCursor = *cursor;
    return 0;
}

int CTableGrid::SetDefaultFont(const QFont* font)
{
    if (font == nullptr)
        return 1;
    // Just the pointer is kept, while the cursors above are copied, so the font has to outlive its
    // use as the sheet's default.
    m_Sheet->m_DefaultFont = font;
    return 0;
}

int CTableGrid::SetDefaultFont(int fontIndex)
{
    // The pointer leads into the font registry, so the entry must stay registered while it is the
    // default. An empty slot yields null, which the overload refuses with 1.
    return SetDefaultFont(GetFont(fontIndex));
}

int CTableGrid::EnableCellHints(int flag)
{
    m_Sheet->m_CellHints = flag != 0 ? 1 : 0;
    return 0;
}

int CTableGrid::EnableVScrollHints(int flag)
{
    m_Sheet->m_VScrollHints = flag != 0 ? 1 : 0;
    return 0;
}

int CTableGrid::EnableHScrollHints(int flag)
{
    m_Sheet->m_HScrollHints = flag != 0 ? 1 : 0;
    return 0;
}

// --- fonts ---

int CTableGrid::AddFont(const QString& face, int height, int weight)
{
    return AddFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

int CTableGrid::AddFont(int height, int width, int escapement, int orientation, int weight, int italic,
                        int underline, int strikeOut, int charSet, int outPrecision, int clipPrecision, int quality,
                        int pitchAndFamily, const QString& face)
{
    const TableGridLogFont logFont = MakeTableGridLogFont(
        {height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet, outPrecision,
         clipPrecision, quality, pitchAndFamily},
        face);
    // Equal fonts share one slot, and the slot's item value counts the references. Adding a font
    // twice returns the same index with a count of 2, so it takes two RemoveFont calls to free it.
    for (int i = 0; i < m_Fonts.GetMaxCount(); ++i) {
        auto* entry = static_cast<TableGridFontEntry*>(m_Fonts.GetItem(i));
        if (entry != nullptr && entry->logFont == logFont) {
            m_Fonts.SetItemValue(i, m_Fonts.GetItemValue(i) + 1);
            return i;
        }
    }
    auto* entry = new TableGridFontEntry{logFont, TableGridFontFrom(logFont)};
    const int index = m_Fonts.AddItem(entry, 1);
    // A negative index means the registry did not take the entry, so it has to be freed here.
    if (index < 0)
        delete entry;
    return index;
}

int CTableGrid::RemoveFont(int index)
{
    auto* entry = static_cast<TableGridFontEntry*>(m_Fonts.GetItem(index));
    if (entry == nullptr)
        return 0;
    const int references = m_Fonts.GetItemValue(index) - 1;
    // A count of 2 becomes 1 and the font stays; a count of 1 becomes 0 and the entry goes.
    if (references > 0) {
        m_Fonts.SetItemValue(index, references);
        return 0;
    }
    m_Fonts.RemoveItem(index);
    delete entry;
    return 0;
}

int CTableGrid::ClearAllFonts()
{
    // Reference counts are ignored here: the fonts all go at once, and the pointers GetFont handed
    // out end with them.
    for (int i = 0; i < m_Fonts.GetMaxCount(); ++i)
        delete static_cast<TableGridFontEntry*>(m_Fonts.GetItem(i));
    m_Fonts.RemoveAll();
    return 0;
}

const QFont* CTableGrid::GetFont(int index) const
{
    auto* entry = static_cast<TableGridFontEntry*>(m_Fonts.GetItem(index));
    return entry != nullptr ? &entry->font : nullptr;
}

// --- bitmaps ---

int CTableGrid::AddBitmap(int resourceId, const QString& name)
{
    // A name takes precedence over the resource id. With no name and an id without a valid size,
    // the pixmap stays empty and still gets an index.
    auto* bitmap = new QPixmap;
    if (!name.isEmpty()) {
        bitmap->load(name);
    } else if (const QSize size = PictureBitmapSize(resourceId); size.isValid()) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DrawPictureBitmap(painter, resourceId, image.rect());
        painter.end();
        *bitmap = QPixmap::fromImage(image);
    }
    // Bitmaps are not counted as fonts are: adding the same one twice takes two slots, each
    // removed on its own.
    const int index = m_Bitmaps.AddItem(bitmap, 0);
    if (index < 0)
        delete bitmap;
    return index;
}

namespace {

// Whether the bytes hold a bitmap's headers and all the pixel data they
// promise: Qt's reader may stop short of a cut file and answer what it had.
bool isWholeBitmap(const QByteArray& bytes)
{
    // The 54 bytes are the 14 of the file header and the 40 of the info header, so the fixed
    // offsets read below lie inside the data.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 dataOffset = qFromLittleEndian<quint32>(data + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    if (headerSize < 40)
        return true;  // an old core header: Qt's reader checks it alone
    // Both sizes are signed in the file, and a negative height marks rows stored top down. In 64
    // bits std::abs can take even the smallest 32-bit number.
    const qint64 width = qFromLittleEndian<qint32>(data + 18);
    const qint64 height = qFromLittleEndian<qint32>(data + 22);
    const qint64 bits = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    if (compression != 0 && compression != 3)
        return true;  // run-length data: its length is the reader's to check
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // gives 3, and 3 * 4 is 12 bytes.
    const qint64 stride = (std::abs(width) * bits + 31) / 32 * 4;
    // An offset past the end makes this negative, which the return line refuses. With a room of
    // 100 and a stride of 12, 8 rows pass, since 100 / 8 is 12, and 9 do not, since 100 / 9 is 11.
    const qint64 room = bytes.size() - static_cast<qint64>(dataOffset);
    const qint64 rows = std::abs(height);
    // Divided, not multiplied: forged sizes overflow a product.
    return room >= 0 && (rows == 0 || stride <= room / rows);
}

}  // namespace

int CTableGrid::AddBitmapFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // The check comes before decoding, as a cut file could otherwise be registered as a partly
    // filled picture.
    if (!isWholeBitmap(bytes))
        return -1;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    const QImage image = reader.read();
    if (image.isNull())
        return -1;
    auto* bitmap = new QPixmap(QPixmap::fromImage(image));
    const int index = m_Bitmaps.AddItem(bitmap, 0);
    if (index < 0)
        delete bitmap;
    return index;
}

int CTableGrid::RemoveBitmap(int index)
{
    if (index < 0 || index >= m_Bitmaps.GetMaxCount())
        return 1;
    // An empty slot inside the range is accepted too, since deleting null does nothing. Pointers
    // from GetBitmap end here.
    delete static_cast<QPixmap*>(m_Bitmaps.GetItem(index));
    m_Bitmaps.RemoveItem(index);
    return 0;
}

int CTableGrid::ClearAllBitmaps()
{
    for (int i = 0; i < m_Bitmaps.GetMaxCount(); ++i)
        delete static_cast<QPixmap*>(m_Bitmaps.GetItem(i));
    m_Bitmaps.RemoveAll();
    return 0;
}

const QPixmap* CTableGrid::GetBitmap(int index) const
{
    return static_cast<const QPixmap*>(m_Bitmaps.GetItem(index));
}

// --- data sources ---

int CTableGrid::AddDataSource(CTableDataSource* source)
{
    if (source == nullptr)
        return -1;
    source->SetGrid(this);
    if (m_HighestDataSource >= 63)
        return -1;
    // When the highest used slot is the last one, 16 empty slots are added: size 16 with highest
    // 15 becomes 32. The search below has no bound of its own and needs an empty slot to stop.
    if (m_HighestDataSource >= static_cast<int>(m_DataSources.size()) - 1)
        m_DataSources.resize(m_DataSources.size() + 16, nullptr);
    // Slot 0 is passed over, since index 0 means the sheet's own source. The lowest empty slot
    // wins: with 1, 2 and 3 taken and 2 removed, the next source becomes 2.
    int index = 1;
    while (m_DataSources[index] != nullptr)
        ++index;
    m_DataSources[index] = source;
    m_HighestDataSource = std::max(m_HighestDataSource, index);
    source->SetID(index);
    return index;
}

CTableDataSource* CTableGrid::GetDataSource(int index) const
{
    if (index < 0 || index > m_HighestDataSource)
        return nullptr;
    // The current sheet answers for index 0, so the same index leads to a different source after a
    // change of sheet.
    if (index == 0)
        return &m_Sheet->m_OwnDataSource;
    return m_DataSources[index];
}

int CTableGrid::SetDefaultDataSource(int index)
{
    CTableDataSource* source = GetDataSource(index);
    if (source == nullptr)
        return 1;
    m_Sheet->m_DataSourceIndex = index;
    m_Sheet->m_DataSource = source;
    // The existing columns are switched as well, which drops what SetColDataSource had set for
    // single ones.
    for (TableGridColumn& column : m_Sheet->m_Cols)
        column.dataSource = source;
    return 0;
}

int CTableGrid::RemoveDataSource(int index)
{
    if (index <= 0 || index > m_HighestDataSource || m_DataSources[index] == nullptr)
        return 1;
    // The source is not deleted. Columns and sheets that point at it keep their pointer, so they
    // need another source before it is destroyed.
    m_DataSources[index] = nullptr;
    if (index == m_HighestDataSource)
        --m_HighestDataSource;
    return 0;
}

int CTableGrid::SetColDataSource(int column, int index)
{
    if (index < 0 || index > m_HighestDataSource)
        return 1;
    return SetColDataSource(column, GetDataSource(index));
}

int CTableGrid::SetColDataSource(int column, CTableDataSource* source)
{
    if (column < 0 || column >= m_Sheet->m_ColCount || source == nullptr)
        return 1;
    m_Sheet->m_Cols[column].dataSource = source;
    return 0;
}

int CTableGrid::FindFirst(QString& text, int& column, int& row, int flags)
{
    column = GetColTranslation(column);
    return m_Sheet->m_DataSource->FindFirst(text, column, row, flags);
}

int CTableGrid::SortBy(int column, int flags)
{
    return SortBy(&column, 1, flags);
}

int CTableGrid::SortBy(int* columns, int count, int flags)
{
    // The caller's array is changed in place; negative entries are passed on untouched.
    for (int i = 0; i < count; ++i)
        if (columns[i] >= 0)
            columns[i] = GetColTranslation(columns[i]);
    return m_Sheet->m_DataSource->SortBy(columns, count, flags);
}

// --- pop-up menu ---

int CTableGrid::EmptyMenu()
{
    m_Menu->clear();
    return 0;
}

int CTableGrid::AddMenuItem(int commandId, const QString& text)
{
    QAction* action = text.isEmpty() || commandId == -1 ? m_Menu->addSeparator() : m_Menu->addAction(text);
    if (action == nullptr)
        return 1;
    if (!action->isSeparator())
        plat::ui::setControlId(action, commandId);
    return 0;
}

int CTableGrid::RemoveMenuItem(int commandId)
{
    for (QAction* action : m_Menu->actions()) {
        // Separators were given no id, so they are skipped. If two items share an id, just the
        // first goes.
        if (!action->isSeparator() && plat::ui::controlId(action) == commandId) {
            m_Menu->removeAction(action);
            delete action;
            return 0;
        }
    }
    return 1;
}

int CTableGrid::ShowPopupMenu(int column, int row, const QPoint& screenPoint, int section)
{
    // A result of 1 means the menu is switched off, 2 that OnBeforeMenu refused it by returning 0.
    if (m_Sheet->m_MenuEnabled == 0)
        return 1;
    if (section != GRIDSECTION_TABS)
        GetJoinOrigin(column, row);
    if (OnBeforeMenu(column, row, section) == 0)
        return 2;
    // popup returns at once and the choice comes later, so the place menuChosen reports has to be
    // stored before the menu opens.
    m_MenuCol = column;
    m_MenuRow = row;
    m_MenuSection = section;
    m_Menu->popup(screenPoint);
    return 0;
}

void CTableGrid::menuChosen(QAction* action)
{
    const int commandId = plat::ui::controlId(action);
    // The test looks at the low 16 bits, but the whole id is passed on: 999 is ignored, 1000 is
    // reported, and 65536 + 5 is ignored because its low half is 5.
    if ((commandId & 0xFFFF) >= 1000)
        OnMenuChoice(m_MenuCol, m_MenuRow, m_MenuSection, commandId);
}

// --- sheet tabs ---

int CTableGrid::AddTab(const QString& label, int id)
{
    return m_Tabs->AddTab(label, id);
}

int CTableGrid::InsertTab(int position, const QString& label, int id)
{
    return m_Tabs->InsertTab(position, label, id);
}

int CTableGrid::DeleteTab(int id)
{
    return m_Tabs->DeleteTab(id);
}

int CTableGrid::SetCurrentTab(int id)
{
    // OnTabSelected runs only after the tab control has accepted the id.
    if (m_Tabs->SetCurrentTab(id) != 0)
        return 1;
    OnTabSelected(id);
    return 0;
}

int CTableGrid::GetCurrentTab() const
{
    return m_Tabs->GetCurrentTabIndex();
}

int CTableGrid::SetTabBackColor(int id, std::uint32_t color)
{
    return m_Tabs->SetTabBackColor(id, color);
}

int CTableGrid::SetTabTextColor(int id, std::uint32_t color)
{
    return m_Tabs->SetTabTextColor(id, color);
}

// --- printing ---

int CTableGrid::PreparePrinting(QPainter* painter, void* printInfo, int firstCol, int firstRow, int lastCol,
                                int lastRow)
{
    // Printing is left to m_Printer, and its result goes back unchanged, here and in the calls
    // below.
    return m_Printer->PreparePrinting(painter, printInfo, firstCol, firstRow, lastCol, lastRow);
}

int CTableGrid::PrintOnePage(QPainter* painter, int page)
{
    return m_Printer->PrintOnePage(painter, page);
}

int CTableGrid::SetPrintMargin(int option, int value)
{
    return m_Printer->SetPrintMargin(option, value);
}

int CTableGrid::SetPrintScale(int percent)
{
    return m_Printer->SetPrintScale(percent);
}

int CTableGrid::SetPrintOption(int option, int value)
{
    return m_Printer->SetPrintOption(option, value);
}

int CTableGrid::GetPrintOption(int option, int& value) const
{
    return m_Printer->GetPrintOption(option, value);
}
