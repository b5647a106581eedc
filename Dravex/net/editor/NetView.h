#pragma once
// The program-net editor view (workspace 1): the net document's icons and
// wires on the base view's page, edited with the selection and wire tools.
// On top of that it owns the net's commands: the file commands, the
// hardware query that fills a new net with the connected logger's board and
// module icons (NetViewHardware.cpp), delete, cut, copy and paste with the
// selection of single wire ends (NetViewEdit.cpp), the import of saved
// Modbus icons, and printing (NetViewFile.cpp).

#include "DravexView.h"
#include "NetClipboard.h"
#include "ModulePoll.h"

#include <functional>
#include <string>
#include <vector>

class CConnector;
class CInput;
class CDravexIcon;
class CNetDoc;
struct NetServices;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFocusEvent;
class QPrinter;

class CNetView : public CDravexView, public IModulePollView {
public:
    // Commands of the net window's menu.
    static constexpr int ID_NET_SAVE = 32831;
    static constexpr int ID_NET_OPEN = 32832;
    static constexpr int ID_QUERY_CONFIG = 32840;
    static constexpr int ID_NET_SAVE_AS = 32844;
    static constexpr int ID_WIRING_LIST = 32894;
    static constexpr int ID_REORDER_RAM = 40017;
    static constexpr int ID_MODBUS_ADD_SAVED = 40022;
    static constexpr int ID_MODBUS_ADD_NEW = 40023;
    static constexpr int ID_FILE_NEW = 57600;
    static constexpr int ID_FILE_OPEN = 57601;
    static constexpr int ID_FILE_PRINT = 57607;
    static constexpr int ID_FILE_PRINT_PREVIEW = 57609;
    static constexpr int ID_EDIT_UNDO = 57643;
    // The palette's buttons: the entry is id - 831.
    static constexpr int ID_PALETTE_FIRST = 829;
    static constexpr int ID_PALETTE_LAST = 877;
    // Where the hardware icons go: down a left column, outputs along a top row.
    static CRect ColumnIconRect(int row) { return {20, row * 69 + 10, 52, row * 69 + 42}; }
    static CRect RowIconRect(int column) { return {column * 120 + 250, 50, column * 120 + 282, 82}; }
    // The canvas of a net, hundredths of an inch.
    static constexpr int kCanvasSize = 5000;

    explicit CNetView(QWidget* parent = nullptr);

    CNetDoc* GetDocument() const;

    // Empties the net, takes the document's enumerator and gives the
    // palette this view.
    void onInitialUpdate() override;
    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;
    // The menu's tool tips and the commands' status texts.
    static QString CommandTip(int id);

    // A press on an icon's connector starts a wire from it with the wire
    // tool and selects the connector (with shift, beside the others).
    bool TakeObjectPress(CDravexObj& object, CPoint docPoint, unsigned flags, QPoint point, bool shift) override;
    // A press on a wire itself selects that wire alone (its input's end,
    // with shift beside the others): Delete then removes just that wire.
    bool TakePaperPress(CPoint docPoint, bool shift) override;
    // Over an icon, its wire targets.
    int HitTestObject(CDravexObj& object, CPoint docPoint) override;
    // The icon under a released mouse lays its connectors out again.
    void ObjectReleased(CDravexObj& object) override;
    void ClearPartSelection() override { ClearConnectorSelection(); }
    // The name of the icon with that id, else the base's text.
    QString GetToolTipText(int toolId) const override;
    // Clicks go to the selection tool. The tool changes with the activation
    // only: the workspaces are all made at start, and the communications
    // window keeps its picture tool.
    void OnActivateView() override;

    // A palette entry dropped at point (document coordinates): its icon is
    // added in front; the first icon of an empty net brings the warning
    // that the logger's hardware should be polled first.
    void CreateIconOfType(int paletteTypeId, CPoint point);

    // --- wire ends selected for deletion, drawn highlighted
    void SelectConnector(CConnector* connector);
    void DeselectConnector(CConnector* connector);
    void ClearConnectorSelection();
    // The selected wire ends whose icons are still in the net.
    std::vector<CConnector*> GetConnectorSelection();

    // --- delete, cut, copy and paste of icons, through the view's own buffer
    // The selected wire ends lose their wires, then the selected icons go
    // but the permanent ones (the global and hardware icons).
    void OnEditClear() override;
    void OnEditCopy() override;
    void OnEditCut() override;
    void OnEditPaste() override;
    CNetClipboard& GetClipboard() { return m_Clipboard; }

    // --- the web page design
    // The web icon whose page the web page design window edits.
    void SetReturnIcon(CDravexIcon* icon) { m_pReturnIcon = icon; }
    // Back from the web page design: the remembered icon's property dialog
    // opens again, while the icon is still in the net.
    void ReopenReturnIcon();

    // --- file commands (NetViewFile.cpp)
    // Save writes to the net's file; a net without a file of its own (named
    // "ProgramNet" or not named) asks for a name in the net folder first, as
    // Save As always does.
    void OnSaveNet(bool saveAs);
    void OnOpenNet();
    // The memory and probe icons' list order, in its dialog.
    void OnReorderRam();
    // Reads the chosen .mbi files into Modbus slave register icons.
    void OnAddSavedModbusIcons();
    // Draws the net on printer's pages (also the preview's).
    void PrintNet(QPrinter& printer);
    void OnFilePrint();
    void OnFilePrintPreview();

    // "View Wiring/Connection List": the hardware icons' terminal lines, which
    // the icon kinds' library lists (it installs the viewer with its dialogs).
    using WiringListViewer = std::function<void(CNetDoc& net, QWidget* parent)>;
    static void SetWiringListViewer(WiringListViewer viewer);

    // --- the hardware query and the icons it builds (NetViewHardware.cpp)
    // Empties the net and, with a logger connected, polls its module bus;
    // the poll's end builds the icons. Without a connection only the global
    // icon is made.
    void OnQueryConfig();
    // The poll ended: the board's and the modules' icons by the logger's type.
    void OnModulePollDone() override;
    // Places the icon of a hardware kind for module (hw::kBoardModule,
    // hw::kVuBoardModule or a module address) at the next row or column,
    // reusing one that already stands for the channel. False when no icon
    // of the kind can be made.
    bool CreateHardwareIcon(int module, int kind);
    // The next kind of the board's sequence, moving the current channel.
    int NextBoardKind(int module, int kind);
    void CreateWirelessIcons(int module);
    // The global icon's power page takes the power management icon away.
    void RemovePowerManagementIcon();
    void SetCurrentChannel(int channel) { m_CurrentChannel = channel; }
    int GetRowCounter() const { return m_RowCounter; }

protected:
    // The net's logger family behind the icons, in large pale letters.
    void DrawBanner(QPainter& painter) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Esc also lets go of the selected wire ends.
    void keyPressEvent(QKeyEvent* event) override;
    // The recent-file lists are kept whenever the net loses the focus.
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A wire end lives as long as its icon: the icon is kept to tell
    // whether the end is still there after icons left the net.
    struct SelectedConnector {
        CConnector* connector;
        const CDravexIcon* icon;
    };
    const CDravexIcon* FindConnectorIcon(const CConnector* connector) const;
    void DropDeadConnectors();
    // How near a press must come to a wire to take it, in pixels.
    static constexpr int kWireReach = 3;
    // The input whose wire passes nearest docPoint, within kWireReach;
    // null when none does. icon becomes the input's icon.
    CInput* FindWireAt(CPoint docPoint, CDravexIcon*& icon) const;
    // Marks the net changed and repaints every view of it.
    void NetChanged();
    // The VE family's board and modules, and the VU-Vaze's board.
    void BuildVeHardware(const ModulePollResult& bus);
    void BuildVuVazeHardware(const ModulePollResult& bus);
    void BuildModuleIcons(const ModulePollResult& bus, int slot);
    // The build is done: the net is as the logger has it.
    void EndHardwareBuild();
    // The page the net is drawn on again after a preview changed it.
    void RestoreCanvas();
    // What the program gave the net; null without a document.
    const NetServices* Services() const;

    IModulePoll* m_pBus = nullptr;
    int m_CurrentChannel = 0;
    int m_RowCounter = 1;
    int m_ColumnCounter = 0;
    std::vector<SelectedConnector> m_ConnectorSelection;
    // Compared with the net's icons only, never used before it is found there.
    CDravexIcon* m_pReturnIcon = nullptr;
    CNetClipboard m_Clipboard;
};
