/*
 * Holds the geometry of one wire end, draws it with its wire and undoes its links. Place turns the
 * offset from the icon's corner into the mark's rectangle, from which the hit area and the wire's
 * anchor follow, so it has to run again after the icon moves. A link point of (0, 0) stands for no
 * wire, which Draw, WireDistanceSquared and Disconnect share. Drawing and distance both take their
 * route from WirePath, so what is measured is the line that is seen.
 */
#include "Connector.h"

#include "DravexIcon.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The brush fills the mark; the pen draws the wire and, on a trigger input, the mark's outline.
struct WireColours {
    QColor pen;
    QColor brush;
};

// The colours of a connector's signal type; the tests run in this order.
WireColours ColoursFor(std::uint32_t type, CPoint position)
{
    // Tested as a bit and before the rest, so that 12, adaptive and unresolved, comes out grey.
    // The adaptive test below wants the exact value, so 6 goes on to green.
    if (type & CConnector::kUnresolved)
        return {QColor(200, 200, 200), QColor(200, 200, 200)};
    if (type == CConnector::kAdaptive)
        return {Qt::black, Qt::black};
    // The place where MakeTopEdgeInputs puts an icon's trigger input.
    if (position == CPoint{14, -9})
        return {QColor(0, 0, 255), QColor(0, 200, 0)};
    if (type == 2 || type == 6)
        return {QColor(0, 200, 0), QColor(0, 200, 0)};
    return {QColor(255, 0, 0), QColor(255, 0, 0)};
}

}  // namespace

CConnector::CConnector(int role, bool visible, bool elbow, CPoint position, std::uint32_t signalType,
                       CDravexIcon* owner)
    : m_Position(position), m_Role(role), m_pOwner(owner), m_Visible(visible), m_Elbow(elbow),
      m_SignalType(signalType), m_pDisconnectOwner(owner)
{
}

// Through the assignment, so the new connector has no second owner, and Disconnect does nothing on
// it until SetOwner is called.
CConnector::CConnector(const CConnector& other)
{
    *this = other;
}

// The highlight is not copied either: a slot keeps its own highlight and second owner. The link
// point is copied, so assigning a newly built connector also drops the slot's wire end.
CConnector& CConnector::operator=(const CConnector& other)
{
    m_Position = other.m_Position;
    m_LinkPoint = other.m_LinkPoint;
    m_Role = other.m_Role;
    m_Visible = other.m_Visible;
    m_Elbow = other.m_Elbow;
    m_Bounds = other.m_Bounds;
    m_SignalType = other.m_SignalType;
    m_pOwner = other.m_pOwner;
    return *this;
}

// Elbowed connectors sit upright, the others lie flat. With the icon at (100, 50), an input at
// offset (-9, 2) covers x 91 to 99 and y 52 to 57.
void CConnector::Place(CPoint iconTopLeft)
{
    const CPoint at = iconTopLeft + m_Position;
    m_Bounds = m_Elbow ? CRect::FromPointSize(at, {5, 8}) : CRect::FromPointSize(at, {8, 5});
}

// The offset tells the edge, and the anchor is pushed outward from the mark's centre. The order
// matters: an input at (-9, 34) on a tall icon first matches the bottom test, and the left test
// after it puts that right. A mark spanning x 91 to 99 has its centre at 95 and its anchor at 90.
CPoint CConnector::GetEdgePoint(const CRect& bounds, CPoint position)
{
    CPoint p = bounds.CenterPoint();
    if (position == CPoint{0, 0})
        return p;
    if (position.y < 0)
        p = {bounds.CenterPoint().x, bounds.CenterPoint().y - 5};
    if (position.y >= 32)
        p = {bounds.CenterPoint().x, bounds.CenterPoint().y + 4};
    if (position.x >= 32)
        p = {bounds.CenterPoint().x + 3, bounds.CenterPoint().y};
    if (position.x < 0)
        p = {bounds.CenterPoint().x - 5, bounds.CenterPoint().y};
    return p;
}

bool CConnector::HitTest(int x, int y) const
{
    if (!m_Visible)
        return false;
    // The area that can be hit is larger than the mark: one spanning x 91 to 99 is hit from 86 to
    // 104.
    const CRect area{m_Bounds.left - 5, m_Bounds.top - 2, m_Bounds.right + 5, m_Bounds.bottom + 2};
    return area.ContainsClosed({x, y});
}

// An input has one link to clear, an output one for each consumer. The icon's own slot is found by
// position, not by address, and the link point is cleared both there and in this object, which may
// be a copy.
void CConnector::Disconnect()
{
    CDravexIcon* icon = m_pDisconnectOwner;
    if (!icon)
        return;
    if (IsOnInputEdge()) {
        int index = CDravexIcon::kNoIndex;
        if (m_Role == kRoleTrigger)
            index = CDravexIcon::kTriggerIndex;
        else if (m_Role == kRoleEnable)
            index = CDravexIcon::kEnableIndex;
        else
            for (int i = 0; i < icon->GetSelectInputCount() + icon->GetDataInputCount(); ++i)
                if (icon->GetDataInput(i).GetPosition() == m_Position)
                    index = i;
        icon->ClearLink(index);
        m_LinkPoint = {};
        if (CInput* input = icon->InputAt(index))
            input->SetLinkPoint({});
        return;
    }
    for (int out = 0; out < icon->GetOutputCount(); ++out) {
        COutput& output = icon->GetOutput(out);
        if (output.GetPosition() != m_Position)
            continue;
        std::size_t position = 0;
        int inputIndex = CDravexIcon::kNoIndex;
        // position carries the search from one consumer to the next. inputIndex counts in the
        // consumer's icon, so the link is cleared there and not on this icon.
        while (CConnector* consumer = icon->FindNextConsumer(&output, position, &inputIndex)) {
            consumer->SetLinkPoint({});
            if (CDravexIcon* owner = consumer->GetOwner())
                owner->ClearLink(inputIndex);
        }
        icon->RelinkOutput(out);
        output.SetLinkPoint({});
        m_LinkPoint = {};
        return;
    }
}

void CConnector::DrawMark(QPainter& painter) const
{
    if (!m_Visible)
        return;
    const WireColours colours = ColoursFor(m_SignalType, m_Position);
    painter.setBrush(colours.brush);
    painter.setPen(m_Role == kRoleTrigger ? QPen(colours.pen, 1) : QPen(Qt::black, 1));
    // A rectangle drawn with a one-pixel pen comes out a pixel larger each way, so one is taken
    // off to fill the bounds exactly.
    painter.drawRect(QRect(m_Bounds.left, m_Bounds.top, m_Bounds.Width() - 1, m_Bounds.Height() - 1));
    if (m_Highlighted) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 255), 3));
        painter.drawRect(QRect(m_Bounds.left, m_Bounds.top, m_Bounds.Width() - 1, m_Bounds.Height() - 1));
    }
}

std::vector<CPoint> CConnector::WirePath() const
{
    const CPoint from = GetEdgePoint();
    const CPoint to = m_LinkPoint;
    if (!m_Elbow)
        return {from, to};
    // One corner: leave the anchor vertically toward a source above it, else horizontally.
    const CPoint corner = to.y >= from.y ? CPoint{to.x, from.y} : CPoint{from.x, to.y};
    return {from, corner, to};
}

// Takes the nearest point of each segment, clamped to its ends, and keeps the smallest result. For
// a segment from (0, 10) to (10, 10) and the point (13, 14), along is 1.3, clamped to 1, and the
// result is 9 + 16 = 25. A segment of no length counts as its start point, which avoids dividing
// by zero.
long long CConnector::WireDistanceSquared(CPoint point) const
{
    if (!m_Visible || m_LinkPoint == CPoint{0, 0})
        return -1;
    const std::vector<CPoint> path = WirePath();
    long long nearest = -1;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double ax = path[i - 1].x, ay = path[i - 1].y;
        const double dx = path[i].x - ax, dy = path[i].y - ay;
        const double length = dx * dx + dy * dy;
        const double along =
            length == 0 ? 0 : std::clamp(((point.x - ax) * dx + (point.y - ay) * dy) / length, 0.0, 1.0);
        const double ex = point.x - (ax + along * dx), ey = point.y - (ay + along * dy);
        const auto distance = static_cast<long long>(std::llround(ex * ex + ey * ey));
        if (nearest < 0 || distance < nearest)
            nearest = distance;
    }
    return nearest;
}

void CConnector::DrawWire(QPainter& painter) const
{
    const std::vector<CPoint> path = WirePath();
    const auto drawPath = [&] {
        for (std::size_t i = 1; i < path.size(); ++i)
            painter.drawLine(QPoint(path[i - 1].x, path[i - 1].y), QPoint(path[i].x, path[i].y));
    };
    if (m_Highlighted) {
        // Without smoothing: a band repainted in parts must come out as one
        // painted whole.
        const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(0, 0, 255), 3));
        drawPath();
        painter.setRenderHint(QPainter::Antialiasing, smooth);
    }
    const WireColours colours = ColoursFor(m_SignalType, m_Position);
    painter.setPen(QPen(colours.pen, 1));
    drawPath();
}

void CConnector::Draw(QPainter& painter) const
{
    if (!m_Visible)
        return;
    if (m_LinkPoint != CPoint{0, 0})
        DrawWire(painter);
    // Drawn after the wire, so that the mark stays on top where they meet.
    DrawMark(painter);
}
