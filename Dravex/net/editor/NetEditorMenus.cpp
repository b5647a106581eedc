/*
 * Fills the main menu's command table with the net window's three menus. Each menu is first
 * declared for the net's template, then its items are added under the same menu string, which
 * serves as the key. The table receives only ids; choosing an item ends in CNetView's onCommand,
 * which passes ids it does not know to the base view.
 */
#include "NetEditorMenus.h"

#include "NetView.h"

#include "CommandTable.h"

void AddNetEditorMenus(CCommandTable& table, int netTemplate)
{
    // Looks the tip up by the same id, so text and tip cannot be paired wrongly; CommandTip gives
    // an empty tip for ids it has no text for.
    const auto item = [&table](const QString& menu, int id, const QString& text, const QKeySequence& keys = {}) {
        table.Add(menu, id, text, keys, CNetView::CommandTip(id));
    };

    const QString edit = QStringLiteral("&Edit");
    table.Menu(edit, netTemplate);
    item(edit, CDravexView::ID_EDIT_CUT, QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    item(edit, CDravexView::ID_EDIT_COPY, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    item(edit, CDravexView::ID_EDIT_PASTE, QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    item(edit, CDravexView::ID_EDIT_CLEAR, QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
    table.AddSeparator(edit);
    item(edit, CDravexView::ID_EDIT_SELECT_ALL, QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    item(edit, CDravexView::ID_EDIT_PROPERTIES, QStringLiteral("Properties..."),
         QKeySequence(Qt::ALT | Qt::Key_Return));

    const QString net = QStringLiteral("&Net");
    table.Menu(net, netTemplate);
    item(net, CNetView::ID_QUERY_CONFIG, QStringLiteral("Query Logger Configuration"),
         QKeySequence(Qt::CTRL | Qt::Key_N));
    item(net, CNetView::ID_NET_OPEN, QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    item(net, CNetView::ID_NET_SAVE, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    item(net, CNetView::ID_NET_SAVE_AS, QStringLiteral("Save  As..."));
    table.AddSeparator(net);
    item(net, CNetView::ID_FILE_PRINT, QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    item(net, CNetView::ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view"));
    table.AddSeparator(net);
    // CNetView handles this id only once a viewer has been installed with SetWiringListViewer.
    item(net, CNetView::ID_WIRING_LIST, QStringLiteral("View Wiring/Connection List"));
    item(net, CNetView::ID_REORDER_RAM, QStringLiteral("Reorder Memory/Probe Icons"));

    const QString modbus = QStringLiteral("Modbus");
    table.Menu(modbus, netTemplate);
    // Needs no position from the user: the view puts the icon at (200, 200) in document
    // coordinates.
    item(modbus, CNetView::ID_MODBUS_ADD_NEW, QStringLiteral("Add New Icon"));
    item(modbus, CNetView::ID_MODBUS_ADD_SAVED, QStringLiteral("Add Saved Icons"));
}
