// What an icon's repaint covers: its marks, name and units beside the
// body, the wires it draws to its sources and to a dragged link point, and
// the wires its consumers draw to it.

#include "DravexIcon.h"

#include "NetDoc.h"

#include <QRect>

#include <algorithm>

namespace {

CRect United(const CRect& a, const CRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The box a straight or one-cornered wire between two points stays inside.
CRect WireBox(CPoint a, CPoint b)
{
    return CRect{a.x, a.y, b.x, b.y}.Normalized().Inflated(2);
}

// Where a connector's wire meets it with the icon where it is now; the
// connector's own bounds are laid out again only after a move.
CPoint AnchorNow(const CDravexIcon& icon, const CConnector& connector)
{
    const CPoint at = icon.BodyRect().TopLeft() + connector.GetPosition();
    const CRect bounds = connector.IsElbow() ? CRect::FromPointSize(at, {5, 8}) : CRect::FromPointSize(at, {8, 5});
    return CConnector::GetEdgePoint(bounds, connector.GetPosition());
}

// Every linked input of icon with its entry.
template <typename F>
void ForEachLinkedInput(CDravexIcon& icon, F&& f)
{
    const int count = icon.GetSelectInputCount() + icon.GetDataInputCount();
    for (int index = CDravexIcon::kTriggerIndex; index < count; ++index) {
        if (index == CDravexIcon::kNoIndex)
            continue;
        CInput* input = icon.InputAt(index);
        const InputEntry* entry = icon.EntryAt(index);
        if (input && entry && entry->sourceId != 0)
            f(*input, *entry);
    }
}

}  // namespace

CRect CDravexIcon::GetDrawnExtent() const
{
    // The walks below take the icon's connectors, which they leave as they are.
    auto& icon = const_cast<CDravexIcon&>(*this);
    CRect extent = CDravexObj::GetDrawnExtent();
    // The connector marks beside the body, the name below it, the units right of the outputs.
    const CRect body = BodyRect();
    extent = United(extent, {body.left - 14, body.top - 14, std::max(body.right + 90, body.left + 150),
                             body.bottom + 28});
    if (!CopyText().empty()) {
        const QRect text = NoteTextRect();
        // The text may run past its rectangle, as it is drawn unclipped.
        extent = United(extent, CRect::FromPointSize({text.left(), text.top()}, {text.width(), text.height()}).Inflated(4));
    }
    const auto withLinkPoint = [&](const CConnector& connector) {
        if (connector.GetLinkPoint() != CPoint{0, 0})
            extent = United(extent, WireBox(AnchorNow(*this, connector), connector.GetLinkPoint()));
    };
    withLinkPoint(icon.GetEnableInput());
    withLinkPoint(icon.GetTriggerInput());
    for (int i = 0; i < m_SelectInputCount + m_DataInputCount; ++i)
        withLinkPoint(icon.GetDataInput(i));
    for (int i = 0; i < m_OutputCount; ++i)
        withLinkPoint(icon.GetOutput(i));
    ForEachLinkedInput(icon, [&](CInput& input, const InputEntry& entry) {
        CDravexIcon* source = FindIcon(0, entry.sourceId);
        if (source && entry.sourceOutput < source->GetOutputCount())
            extent = United(extent,
                            WireBox(AnchorNow(*this, input), AnchorNow(*source, source->GetOutput(entry.sourceOutput))));
    });
    return extent;
}

std::vector<CRect> CDravexIcon::GetDependentExtents() const
{
    std::vector<CRect> extents;
    CNetDoc* net = GetNet();
    if (!net || GetId() == 0)
        return extents;
    auto& icon = const_cast<CDravexIcon&>(*this);
    for (CDravexIcon* consumer : net->ConsumersOf(GetId()))
        ForEachLinkedInput(*consumer, [&](CInput& input, const InputEntry& entry) {
            if (entry.sourceId != GetId() || entry.sourceOutput >= m_OutputCount)
                return;
            extents.push_back(
                WireBox(AnchorNow(*consumer, input), AnchorNow(*this, icon.GetOutput(entry.sourceOutput))).Inflated(1));
            // Where the consumer's wire was drawn to last time.
            if (input.GetLinkPoint() != CPoint{0, 0})
                extents.push_back(WireBox(AnchorNow(*consumer, input), input.GetLinkPoint()).Inflated(1));
        });
    return extents;
}

std::vector<const CDravexObj*> CDravexIcon::GetDependentObjects() const
{
    std::vector<const CDravexObj*> dependents;
    if (CNetDoc* net = GetNet(); net && GetId() != 0)
        for (CDravexIcon* consumer : net->ConsumersOf(GetId()))
            dependents.push_back(consumer);
    return dependents;
}
