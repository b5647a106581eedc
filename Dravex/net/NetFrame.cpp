/*
 * The child window of a program net, which lends the main window an icon palette and three menus
 * while it is the active child. A change of window state first hooks it to the MDI area's
 * activation signal; from then on OnChildActivated builds the palette and menus once and
 * afterwards shows or hides them. They live in the main window, so this frame has to delete them
 * itself.
 */
#include "NetFrame.h"

#include "NetDoc.h"
#include "NetView.h"

#include "LoggerSession.h"

#include "plat/ui/MdiFrame.h"
#include "plat/ui/View.h"

#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

CNetFrm::CNetFrm(QWidget* parent) : CChildFrame(parent)
{
    // The MDI area is known once the frame is placed in it.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this] {
        // The state changes many times in a window's life; the flag keeps the activation signal
        // from being connected again each time.
        if (!m_Watching && mdiArea()) {
            m_Watching = true;
            connect(mdiArea(), &QMdiArea::subWindowActivated, this,
                    [this](QMdiSubWindow* active) { OnChildActivated(active); });
            // This child may have become active before the connection was made, so the present
            // state is handled by hand.
            OnChildActivated(mdiArea()->activeSubWindow());
        }
    });
}

CNetFrm::~CNetFrm()
{
    delete m_Palette;
    // The menu bar is the parent of these menus, so they would outlast the frame. If the bar went
    // first, the QPointer is null and the delete does nothing.
    for (const QPointer<QMenu>& menu : m_Menus)
        delete menu;
}

void CNetFrm::OnChildActivated(QMdiSubWindow* active)
{
    const bool shown = active == this;
    // Nothing is built until this child is first active. The palette gets a callback, not a value,
    // so that it can ask for the logger type again after a connection changes.
    if (shown && !m_Palette) {
        m_Palette = new CIconPaletteBar(window(), [this] { return ConnectedLoggerType(); });
        AddMenus();
    }
    if (m_Palette)
        m_Palette->ShowPalette(shown);
    // Hiding a menu's own action takes its title off the bar while the menu and its items stay
    // alive for the next activation.
    for (const QPointer<QMenu>& menu : m_Menus)
        if (menu)
            menu->menuAction()->setVisible(shown);
}

std::uint8_t CNetFrm::ConnectedLoggerType() const
{
    const auto* doc = view() ? dynamic_cast<const CNetDoc*>(view()->document()) : nullptr;
    const CLoggerSession* session = doc ? doc->GetLoggerSession() : nullptr;
    // Zero stands for no logger: no view, no net document, no session, or a session that is not
    // connected.
    return session && session->IsConnected() ? session->GetLoggerType() : std::uint8_t{0};
}

void CNetFrm::AddMenus()
{
    // In a main window of another kind the menus are left out and m_Menus stays empty, while the
    // palette still works.
    auto* frame = qobject_cast<plat::ui::MdiFrame*>(window());
    if (!frame)
        return;
    QMenuBar* bar = frame->menuBar();
    // The new menus go in front of the Window menu. If no title matches, this stays null and Qt
    // appends them at the end of the bar.
    QAction* before = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == QLatin1String("&Window"))
            before = action;
    const auto item = [frame](QMenu* menu, int id, const QString& text, const QKeySequence& keys = {}) {
        // The frame supplies the action for the command id; the key and status tip are set on that
        // action, and only when there is one to set.
        QAction* action = frame->commandAction(id, text);
        if (!keys.isEmpty())
            action->setShortcut(keys);
        const QString tip = CNetView::CommandTip(id);
        if (!tip.isEmpty())
            action->setStatusTip(tip);
        menu->addAction(action);
    };

    auto* net = new QMenu(QStringLiteral("&Net"), bar);
    item(net, CNetView::ID_QUERY_CONFIG, QStringLiteral("Query Logger Configuration"), QKeySequence(Qt::CTRL | Qt::Key_N));
    item(net, CNetView::ID_NET_OPEN, QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    item(net, CNetView::ID_NET_SAVE, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    item(net, CNetView::ID_NET_SAVE_AS, QStringLiteral("Save  As..."));
    net->addSeparator();
    item(net, CNetView::ID_FILE_PRINT, QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    item(net, CNetView::ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view"));
    net->addSeparator();
    item(net, CNetView::ID_WIRING_LIST, QStringLiteral("View Wiring/Connection List"));
    item(net, CNetView::ID_REORDER_RAM, QStringLiteral("Reorder Memory/Probe Icons"));

    auto* edit = new QMenu(QStringLiteral("&Edit"), bar);
    item(edit, CDravexView::ID_EDIT_CUT, QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    item(edit, CDravexView::ID_EDIT_COPY, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    item(edit, CDravexView::ID_EDIT_PASTE, QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    item(edit, CDravexView::ID_EDIT_CLEAR, QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    item(edit, CDravexView::ID_EDIT_SELECT_ALL, QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    item(edit, CDravexView::ID_EDIT_PROPERTIES, QStringLiteral("Properties..."),
         QKeySequence(Qt::ALT | Qt::Key_Return));

    auto* modbus = new QMenu(QStringLiteral("Modbus"), bar);
    item(modbus, CNetView::ID_MODBUS_ADD_NEW, QStringLiteral("Add New Icon"));
    item(modbus, CNetView::ID_MODBUS_ADD_SAVED, QStringLiteral("Add Saved Icons"));

    // Each menu is inserted before the same action, so this order is the one on the bar: Edit,
    // Net, Modbus, then Window.
    for (QMenu* menu : {edit, net, modbus}) {
        bar->insertMenu(before, menu);
        m_Menus.emplace_back(menu);
    }
}
