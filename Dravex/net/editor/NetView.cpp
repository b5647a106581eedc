/*
 * Connects the net window's commands, palette drops and activation to the net document. Menu ids
 * pass through handlesCommand, which says whether a command is available, and onCommand, which
 * carries it out. Dropped palette entries and the new Modbus icon meet in CreateIconOfType, which
 * builds the icon and hands it to the document. The document is fetched afresh each time and may
 * be missing, so the methods check it before use.
 */
#include "NetView.h"

#include "DravexIcon.h"
#include "EditTool.h"
#include "NetDoc.h"
#include "NetFileDialogs.h"
#include "WireTool.h"
#include "PaletteFactory.h"
#include "ReorderRamDialog.h"

#include "LoggerSession.h"
#include "RecentFiles.h"

#include <QCursor>
#include <QDropEvent>
#include <QFont>
#include <QMimeData>
#include <QPainter>

CNetView::CNetView(QWidget* parent) : CDravexView(parent)
{
    // The net editor's tools beside the kit's.
    CWireTool::Instance(CEditTool::kWireTool);
    CWireTool::Instance(CEditTool::kWireTool2);
    // Without this Qt delivers none of the drag and drop events handled below.
    setAcceptDrops(true);
}

CNetDoc* CNetView::GetDocument() const
{
    // Null both when no document is attached and when it is of another class.
    return dynamic_cast<CNetDoc*>(document());
}

const NetServices* CNetView::Services() const
{
    const CNetDoc* doc = GetDocument();
    return doc ? &doc->GetServices() : nullptr;
}

void CNetView::onInitialUpdate()
{
    CDravexView::onInitialUpdate();
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    // The net's file questions are the editor's to ask.
    if (!doc->GetFilePrompts())
        doc->SetFilePrompts(&CNetFileDialogs::Instance());
    // The net view starts on an empty net: nets are read into it afterwards.
    doc->DeleteObjects(true);
    // The selection holds raw pointers to wire ends whose icons have just been deleted.
    ClearConnectorSelection();
    m_pBus = doc->GetModulePoll();
    m_RowCounter = 1;
    // Comes last, so that emptying the net does not leave it marked as changed.
    doc->setModified(false);
}

void CNetView::OnActivateView()
{
    CEditTool::SetCurrent(CEditTool::kSelectionTool);
    // The document, and the recent-file service within it, may each be absent.
    if (const NetServices* services = Services(); services && services->recentFiles)
        services->recentFiles->ShowRecentFileList(IRecentFiles::List::Nets);
    update();
}

void CNetView::ReopenReturnIcon()
{
    CNetDoc* doc = GetDocument();
    if (!m_pReturnIcon || !doc)
        return;
    for (const auto& object : doc->GetObjects())
        if (object.get() == m_pReturnIcon) {
            // The pointer is used only after it was found among the net's own icons. Returning
            // right after the dialog also means the loop never resumes over a list the dialog may
            // have changed.
            m_pReturnIcon->EditProperties(this);
            return;
        }
    m_pReturnIcon = nullptr;
}

namespace {

CNetView::WiringListViewer& WiringListViewerSlot()
{
    // Made at first use, so a viewer can be installed at any time, even before a view exists. All
    // net views share it.
    static CNetView::WiringListViewer viewer;
    return viewer;
}

}  // namespace

void CNetView::SetWiringListViewer(WiringListViewer viewer)
{
    WiringListViewerSlot() = std::move(viewer);
}

bool CNetView::handlesCommand(int id) const
{
    if (id >= ID_PALETTE_FIRST && id <= ID_PALETTE_LAST)
        return true;
    switch (id) {
    case ID_QUERY_CONFIG: {
        const CNetDoc* doc = GetDocument();
        const CLoggerSession* session = doc ? doc->GetLoggerSession() : nullptr;
        return session && session->IsConnected();
    }
    case ID_WIRING_LIST: return static_cast<bool>(WiringListViewerSlot());
    case ID_FILE_NEW:
    case ID_NET_SAVE:
    case ID_NET_SAVE_AS:
    case ID_NET_OPEN:
    case ID_FILE_OPEN:
    case ID_MODBUS_ADD_NEW:
    case ID_MODBUS_ADD_SAVED:
    case ID_REORDER_RAM:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_EDIT_UNDO: return true;
    default: return CDravexView::handlesCommand(id);
    }
}

bool CNetView::onCommand(int id)
{
    if (id >= ID_PALETTE_FIRST && id <= ID_PALETTE_LAST) {
        // A palette button pressed without a drag: the icon goes beside the cursor.
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        CreateIconOfType(kFirstPaletteTypeId + id - 831, ClientToDoc(QPoint(cursor.x() + 192, cursor.y())));
        return true;
    }
    switch (id) {
    case ID_QUERY_CONFIG:
        // Checks the connection again, because the command may arrive without handlesCommand
        // having been asked. Without a logger it is swallowed and the net stays as it is.
        if (handlesCommand(id))
            OnQueryConfig();
        return true;
    // Unlike the query command, this runs without a connection too.
    case ID_FILE_NEW: OnQueryConfig(); return true;
    case ID_NET_SAVE: OnSaveNet(false); return true;
    case ID_NET_SAVE_AS: OnSaveNet(true); return true;
    case ID_NET_OPEN:
    case ID_FILE_OPEN: OnOpenNet(); return true;
    case ID_MODBUS_ADD_NEW: CreateIconOfType(kModbusRegisterTypeId, {200, 200}); return true;
    case ID_MODBUS_ADD_SAVED: OnAddSavedModbusIcons(); return true;
    case ID_REORDER_RAM: OnReorderRam(); return true;
    case ID_WIRING_LIST:
        // Calling an empty std::function would throw, so the viewer is tested here as well.
        if (CNetDoc* doc = GetDocument(); doc && WiringListViewerSlot())
            WiringListViewerSlot()(*doc, this);
        return true;
    case ID_FILE_PRINT: OnFilePrint(); return true;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return true;
    // Reported as handled but does nothing, which keeps the command from reaching the base view.
    case ID_EDIT_UNDO: return true;
    default: return CDravexView::onCommand(id);
    }
}

void CNetView::OnReorderRam()
{
    if (CNetDoc* doc = GetDocument()) {
        CReorderRamDialog dialog(*doc);
        dialog.exec();
    }
}

QString CNetView::CommandTip(int id)
{
    switch (id) {
    case ID_QUERY_CONFIG: return QStringLiteral("Query Logger Configuration");
    case ID_NET_OPEN: return QStringLiteral("Open");
    case ID_NET_SAVE: return QStringLiteral("Save");
    default: return {};
    }
}

void CNetView::DrawBanner(QPainter& painter)
{
    const CNetDoc* doc = GetDocument();
    const int model = doc ? doc->GetLoggerModel() : 0;
    // Any other model, like a missing document, gives no text and leaves the background plain.
    const char* text = model == 1 ? "VE-10/20/80/90 Program Net" : model == 2 ? "VU-Vaze Program Net" : nullptr;
    if (!text)
        return;
    painter.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(36);
    painter.setFont(font);
    painter.setPen(QColor(240, 240, 240));
    // The rectangle fixes only the top-left corner, (100, 200); TextDontClip lets the large text
    // run past its 300 x 50 size.
    painter.drawText(QRect(100, 200, 300, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromLatin1(text));
    painter.restore();
}

void CNetView::CreateIconOfType(int paletteTypeId, CPoint point)
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    // Tested before the icon is made. If none results, the net is still empty and the next attempt
    // warns again.
    if (doc->GetObjectCount() == 0)
        WarnHardwarePollRequired(this);
    const CLoggerSession* session = doc->GetLoggerSession();
    const std::uint8_t loggerType = session && session->IsConnected() ? session->GetLoggerType() : std::uint8_t{0};
    // The leading :: is needed: inside the class the plain name finds this method, not the
    // palette's free function.
    std::unique_ptr<CDravexIcon> icon = ::CreateIconOfType(doc->GetIconKinds(), paletteTypeId, point, loggerType, this);
    if (!icon)
        return;
    doc->setModified(true);
    // Ownership passes to the document here; icon is null afterwards.
    doc->AddObject(std::move(icon));
    update();
}

void CNetView::focusOutEvent(QFocusEvent* event)
{
    CDravexView::focusOutEvent(event);
    if (const NetServices* services = Services(); services && services->recentFiles)
        services->recentFiles->SaveRecentFiles();
}

void CNetView::dragEnterEvent(QDragEnterEvent* event)
{
    int type = 0;
    // The type itself is not used yet; reading it tells whether the data is a palette entry. Other
    // data stays unaccepted, so the view refuses it.
    if (ReadPaletteDrop(event->mimeData(), type))
        event->acceptProposedAction();
}

void CNetView::dragMoveEvent(QDragMoveEvent* event)
{
    int type = 0;
    if (ReadPaletteDrop(event->mimeData(), type))
        event->acceptProposedAction();
}

void CNetView::dropEvent(QDropEvent* event)
{
    int type = 0;
    if (!ReadPaletteDrop(event->mimeData(), type))
        return;
    event->acceptProposedAction();
    // The event gives view pixels, while the icon's place is in document coordinates.
    CreateIconOfType(type, ClientToDoc(event->position().toPoint()));
}
