#pragma once
// One wire end on the edge of a net icon. An input takes its value from one
// output of another icon, an output feeds any number of inputs. The link
// itself lives in the icon's record (the input entry names the source); a
// connector holds its geometry, visibility, signal type and drawing state.
// Wires are drawn by the input side, from its anchor to the source output's.

#include "Rect.h"

#include <cstdint>
#include <vector>

class CDravexIcon;
class QPainter;

class CConnector {
public:
    // Roles.
    static constexpr int kRoleOutput = 5;
    static constexpr int kRoleBottomOutput = 7;
    static constexpr int kRoleInput = 9;
    static constexpr int kRoleEnable = 10;
    static constexpr int kRoleTrigger = 11;
    static constexpr int kRoleSelect = 12;
    // Signal-type bits.
    static constexpr std::uint32_t kTrigger = 2;     // clear: a data signal
    static constexpr std::uint32_t kAdaptive = 4;    // follows the connector at the other end
    static constexpr std::uint32_t kUnresolved = 8;  // drawn grey

    CConnector() = default;
    CConnector(int role, bool visible, bool elbow, CPoint position, std::uint32_t signalType, CDravexIcon* owner);
    virtual ~CConnector() = default;
    // Copies everything but the second owner reference: the icons fill their
    // fixed slots this way.
    CConnector& operator=(const CConnector& other);
    CConnector(const CConnector& other);

    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    void SetHighlighted(bool on) { m_Highlighted = on; }
    bool IsHighlighted() const { return m_Highlighted; }
    void SetOwner(CDravexIcon* icon) { m_pDisconnectOwner = icon; }
    CDravexIcon* GetOwner() const { return m_pOwner; }
    bool IsElbow() const { return m_Elbow; }
    int GetRole() const { return m_Role; }
    CPoint GetPosition() const { return m_Position; }
    void SetPosition(CPoint position) { m_Position = position; }
    const CRect& GetBounds() const { return m_Bounds; }
    CPoint GetLinkPoint() const { return m_LinkPoint; }
    void SetLinkPoint(CPoint point) { m_LinkPoint = point; }

    // 0 for an invisible connector, whatever was stored.
    std::uint32_t GetInputSignalType() const { return m_Visible ? m_SignalType : 0; }
    void SetInputSignalType(std::uint32_t type) { m_SignalType = m_Visible ? type : 0; }
    // Left or top edge.
    bool IsOnInputEdge() const { return m_Position.x < 0 || m_Position.y < 0; }

    // Places the mark for an icon whose top-left corner is iconTopLeft.
    void Place(CPoint iconTopLeft);
    // The wire anchor of this connector.
    CPoint GetEdgePoint() const { return GetEdgePoint(m_Bounds, m_Position); }
    static CPoint GetEdgePoint(const CRect& bounds, CPoint position);
    virtual bool HitTest(int x, int y) const;
    // How far point lies from the wire drawn to the link point (its
    // square); -1 when no wire is drawn.
    long long WireDistanceSquared(CPoint point) const;
    // Clears the links this connector takes part in, on its second owner.
    void Disconnect();

    // The wire to the link point when one is set (for an output only while
    // a wire is dragged from it), then the mark. Leaves its pen and brush on
    // the painter: the icon drawing it keeps its own state around its
    // connectors.
    void Draw(QPainter& painter) const;

protected:
    void DrawMark(QPainter& painter) const;
    // Highlighted, the wire is drawn over a band of the highlight's blue.
    void DrawWire(QPainter& painter) const;
    // The wire's corners from the anchor to the link point: one bend for
    // an elbowed connector, none for the others.
    std::vector<CPoint> WirePath() const;

    CPoint m_Position;
    CPoint m_LinkPoint;
    int m_Role = 0;
    CDravexIcon* m_pOwner = nullptr;
    bool m_Visible = false;
    bool m_Elbow = false;
    CRect m_Bounds;
    std::uint32_t m_SignalType = 0;
    bool m_Highlighted = false;
    CDravexIcon* m_pDisconnectOwner = nullptr;
};

class CInput : public CConnector {
public:
    using CConnector::CConnector;
};

class COutput : public CConnector {
public:
    using CConnector::CConnector;
};
