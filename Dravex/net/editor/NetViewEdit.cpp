// The net view's delete, cut, copy and paste, and its selection of single
// wire ends for deletion.

#include "NetView.h"

#include "Connector.h"
#include "DravexIcon.h"
#include "LoggerString.h"
#include "NetDoc.h"

#include "plat/ui/MessageBox.h"

#include <QKeyEvent>

#include <algorithm>

// Searches the net's icons for the one that owns this connector. The pointer is only compared with
// the addresses of each icon's connectors, not followed, so a pointer that belongs to no icon here
// simply yields null.
const CDravexIcon* CNetView::FindConnectorIcon(const CConnector* connector) const
{
    const CNetDoc* doc = GetDocument();
    if (!doc || !connector)
        return nullptr;
    for (const auto& object : doc->GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        if (!icon)
            continue;
        for (int index : {CDravexIcon::kTriggerIndex, CDravexIcon::kEnableIndex})
            if (icon->InputAt(index) == connector)
                return icon;
        // GetDataInput takes one index that runs through the select and the data inputs together:
        // with 2 select and 4 data inputs, i goes from 0 to 5. The trigger and enable inputs lie
        // outside that range, which is why they are tried separately above.
        for (int i = 0; i < icon->GetSelectInputCount() + icon->GetDataInputCount(); ++i)
            if (&icon->GetDataInput(i) == connector)
                return icon;
        for (int i = 0; i < icon->GetOutputCount(); ++i)
            if (&icon->GetOutput(i) == connector)
                return icon;
    }
    return nullptr;
}

// Each entry holds plain pointers to a connector and its icon, and either may be gone by now. The
// icon's address is looked up among the document's objects without being followed, so an entry can
// be judged after its icon was destroyed. Without a document no icon counts as listed and the
// whole selection goes.
void CNetView::DropDeadConnectors()
{
    const CNetDoc* doc = GetDocument();
    const auto listed = [doc](const CDravexIcon* icon) {
        return doc && std::any_of(doc->GetObjects().begin(), doc->GetObjects().end(),
                                  [icon](const auto& object) { return object.get() == icon; });
    };
    std::erase_if(m_ConnectorSelection, [&](const SelectedConnector& entry) { return !listed(entry.icon); });
}

void CNetView::SelectConnector(CConnector* connector)
{
    DropDeadConnectors();
    const CDravexIcon* icon = FindConnectorIcon(connector);
    if (!icon)
        return;
    // A connector selected twice keeps one entry, so deselecting it once is enough.
    if (std::none_of(m_ConnectorSelection.begin(), m_ConnectorSelection.end(),
                     [connector](const SelectedConnector& entry) { return entry.connector == connector; }))
        m_ConnectorSelection.push_back({connector, icon});
    connector->SetHighlighted(true);
    update();
}

// Pruning comes first, so a match found below has an icon that is still in the net and its
// highlight can be switched off. A connector that was not selected is left alone.
void CNetView::DeselectConnector(CConnector* connector)
{
    DropDeadConnectors();
    const auto it = std::find_if(m_ConnectorSelection.begin(), m_ConnectorSelection.end(),
                                 [connector](const SelectedConnector& entry) { return entry.connector == connector; });
    if (it == m_ConnectorSelection.end())
        return;
    connector->SetHighlighted(false);
    m_ConnectorSelection.erase(it);
    update();
}

void CNetView::ClearConnectorSelection()
{
    DropDeadConnectors();
    for (const SelectedConnector& entry : m_ConnectorSelection)
        entry.connector->SetHighlighted(false);
    // Asked before the list is emptied, as afterwards there would be nothing to show that a
    // repaint is due.
    if (!m_ConnectorSelection.empty())
        update();
    m_ConnectorSelection.clear();
}

// Returns a copy, so a caller can change the selection while it walks the result.
std::vector<CConnector*> CNetView::GetConnectorSelection()
{
    DropDeadConnectors();
    std::vector<CConnector*> connectors;
    for (const SelectedConnector& entry : m_ConnectorSelection)
        connectors.push_back(entry.connector);
    return connectors;
}

void CNetView::NetChanged()
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->setModified(true);
    update();
    UpdateAllViews(doc, this, kHintAll);
}

void CNetView::OnEditClear()
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    bool changed = false;
    // Wire ends are cut first, while the icons that own them are still in the document; the icons
    // selected for deletion go afterwards.
    for (CConnector* connector : GetConnectorSelection()) {
        connector->Disconnect();
        connector->SetHighlighted(false);
        changed = true;
    }
    // The highlights were switched off in the loop, so the list can be emptied directly.
    m_ConnectorSelection.clear();

    // The selection shrinks as icons leave the net.
    const std::vector<CDravexObj*> selected = GetSelection();
    for (CDravexObj* object : selected) {
        if (!object->IsDeletable())
            continue;
        // The document hands over ownership, and null means it gave nothing up. The object is
        // destroyed at the end of this pass, after Remove has run on it.
        std::unique_ptr<CDravexObj> owned = doc->RemoveObject(object);
        if (!owned)
            continue;
        owned->Remove();
        changed = true;
    }
    // Objects that may not be deleted stay in the net but lose their selection too.
    ClearSelection();
    if (changed)
        NetChanged();
    else
        update();
}

void CNetView::OnEditCopy()
{
    // Emptied before the selection is looked at, so copying with no deletable icon selected leaves
    // nothing to paste.
    m_Clipboard.Clear();
    for (CDravexObj* object : GetSelection())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object); icon && icon->IsDeletable())
            m_Clipboard.AddIcon(*icon);
}

// The copy has to come first, because clearing destroys the icons it reads.
void CNetView::OnEditCut()
{
    OnEditCopy();
    OnEditClear();
}

void CNetView::OnEditPaste()
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    // The old selection is dropped even when there turns out to be nothing to paste; otherwise the
    // pasted icons become the new one.
    ClearSelection();
    if (m_Clipboard.IsEmpty()) {
        plat::ui::messageBox(QStringLiteral("Nothing to paste"), QString());
        return;
    }
    const std::vector<CDravexIcon*> pasted = m_Clipboard.Paste(*doc);
    for (CDravexIcon* icon : pasted)
        Select(icon, true);
    update();
    if (!pasted.empty())
        NetChanged();
}

void CNetView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        ClearConnectorSelection();
    // The base view still receives Escape, as it does every other key.
    CDravexView::keyPressEvent(event);
}

// Returns true when the press landed on a connector and was used up here; false leaves it to the
// caller.
bool CNetView::TakeObjectPress(CDravexObj& object, CPoint docPoint, unsigned flags, QPoint point, bool shift)
{
    auto* icon = dynamic_cast<CDravexIcon*>(&object);
    if (!icon)
        return false;
    // The hit test leaves the connector it finds on the icon, to be read just below. Without this
    // reset, a connector found by an earlier test could be taken for this one.
    icon->ClearHitConnector();
    icon->HitTestWireTarget(docPoint, this, nullptr, nullptr);
    CConnector* connector = icon->GetHitConnector();
    if (!connector)
        return false;
    ClearConnectorSelection();
    Select(nullptr);
    // The wire tool takes the press over and starts a wire from the connector.
    StartLineTool(flags, point);
    if (!shift)
        ClearConnectorSelection();
    SelectConnector(connector);
    connector->SetOwner(icon);
    return true;
}

// Looks for the wire nearest to the point, as seen from the inputs: a wire is identified by the
// input it ends in. On success icon is the owner of that input; otherwise both results are null.
CInput* CNetView::FindWireAt(CPoint docPoint, CDravexIcon*& icon) const
{
    icon = nullptr;
    const CNetDoc* doc = GetDocument();
    if (!doc)
        return nullptr;
    CInput* found = nullptr;
    // Distances are compared squared, which saves the root, and in 64 bits so that the square does
    // not overflow an int.
    long long nearest = static_cast<long long>(kWireReach) * kWireReach;
    // Topmost icon first: of wires equally near, the one drawn last.
    for (auto it = doc->GetObjects().rbegin(); it != doc->GetObjects().rend(); ++it) {
        auto* owner = dynamic_cast<CDravexIcon*>(it->get());
        if (!owner)
            continue;
        const auto consider = [&](CInput* input) {
            const long long distance = input ? input->WireDistanceSquared(docPoint) : -1;
            // A negative distance marks an input that offers no wire. A wire exactly at the reach
            // counts while nothing has been found; after that only a nearer one wins. With a best
            // of 9, another wire at 9 is passed over and one at 4 replaces it.
            if (distance >= 0 && (distance < nearest || (!found && distance == nearest))) {
                nearest = distance;
                found = input;
                icon = owner;
            }
        };
        consider(owner->InputAt(CDravexIcon::kEnableIndex));
        consider(owner->InputAt(CDravexIcon::kTriggerIndex));
        for (int i = 0; i < owner->GetSelectInputCount() + owner->GetDataInputCount(); ++i)
            consider(&owner->GetDataInput(i));
    }
    return found;
}

bool CNetView::TakePaperPress(CPoint docPoint, bool shift)
{
    CDravexIcon* icon = nullptr;
    CInput* wire = FindWireAt(docPoint, icon);
    if (!wire)
        return false;
    // With shift held, the wire joins the selection; without it, the wire replaces both the
    // selected wire ends and the selected objects.
    if (!shift) {
        ClearConnectorSelection();
        Select(nullptr);
    }
    SelectConnector(wire);
    wire->SetOwner(icon);
    return true;
}

int CNetView::HitTestObject(CDravexObj& object, CPoint docPoint)
{
    if (auto* icon = dynamic_cast<CDravexIcon*>(&object))
        return icon->HitTestWireTarget(docPoint, this, nullptr, nullptr);
    return CDravexView::HitTestObject(object, docPoint);
}

void CNetView::ObjectReleased(CDravexObj& object)
{
    if (auto* icon = dynamic_cast<CDravexIcon*>(&object)) {
        icon->LayoutConnectors();
        // Hit tests leave their connector on the icon; it is forgotten here so that it does not
        // outlast the press.
        icon->ClearHitConnector();
    }
}

QString CNetView::GetToolTipText(int toolId) const
{
    const CNetDoc* doc = GetDocument();
    // The tool id doubles as the icon's id, cut to 16 bits. The cast is needed because the lookup
    // is not const; an id that matches no icon goes to the base view.
    if (const CDravexIcon* icon = doc ? const_cast<CNetDoc*>(doc)->FindIconById(static_cast<std::uint16_t>(toolId)) : nullptr)
        return FromLoggerText(icon->GetName());
    return CDravexView::GetToolTipText(toolId);
}
