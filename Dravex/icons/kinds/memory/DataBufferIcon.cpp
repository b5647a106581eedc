#include "DataBufferIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

#include <QPainter>

namespace {

constexpr const char* kDefaultName = "Data Buffer";

}  // namespace

CDataBufferIcon::CDataBufferIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 1;
    m_KindName = kDefaultName;
}

CDataBufferIcon::CDataBufferIcon(int x, int y) : CDataBufferIcon()
{
    m_DataType = kData;
    SetupIcon(x, y, 1, kOutputs, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kDefaultName);
}

void CDataBufferIcon::CreateConnectors()
{
    m_DataInputCount = 1;
    m_OutputCount = kOutputs;
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         m_DataType, this);
    for (int i = 0; i < kOutputs; ++i)
        m_Outputs[static_cast<std::size_t>(i)] = COutput(
            CConnector::kRoleOutput, true, false, GetConnectorAnchor(i + 1, kOutputs, CConnector::kRoleOutput),
            m_DataType, this);
}

void CDataBufferIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CDataBufferIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 0, true, true);
}

void CDataBufferIcon::InheritSourceText(CDravexIcon* source, int outputIndex)
{
    (void)source;
    (void)outputIndex;
}

int CDataBufferIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U8(m_DataType);
    io.U8(m_Reserved);
    return kHeaderLength;
}

void CDataBufferIcon::SetDataType(std::uint8_t type)
{
    m_DataType = type;
    CreateConnectors();
    SetLinkKinds();
    LayoutConnectors();
}

void CDataBufferIcon::DisconnectAll()
{
    ClearLink(0);
    m_Inputs[0].SetLinkPoint({});
    for (int i = 0; i < m_OutputCount; ++i)
        RelinkOutput(i);
}

void CDataBufferIcon::DrawTracker(QPainter& painter, int state)
{
    if (state != kTrackerSelected && state != kTrackerActive)
        return;
    const CPoint h = GetHandle(2);
    painter.save();
    painter.setPen(HighlightPen());
    painter.setBrush(Qt::NoBrush);
    const QPoint frame[] = {{h.x - 2, h.y - 2}, {h.x + 34, h.y - 2}, {h.x + 34, h.y + 66}, {h.x - 2, h.y + 66},
                            {h.x - 2, h.y - 2}};
    painter.drawPolyline(frame, 5);
    painter.restore();
}

std::unique_ptr<CDravexIcon> ReadDataBufferIcon(std::span<const std::uint8_t> record)
{
    // The type is every connector's: a record of another type could not be wired.
    constexpr std::size_t kTypeOffset = 70;
    if (record.size() <= kTypeOffset ||
        (record[kTypeOffset] != CDataBufferIcon::kData && record[kTypeOffset] != CDataBufferIcon::kLogic))
        return nullptr;
    return ReadStoredIcon(std::make_unique<CDataBufferIcon>(), record, {1, CDataBufferIcon::kOutputs, false, true,
                                                                        false});
}

void RegisterDataBufferIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Data Buffer";
    kind.paletteTypeId = CDataBufferIcon::kPaletteTypeId;
    kind.recordTypes = {CDataBufferIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CDataBufferIcon>(x, y);
    };
    kind.read = ReadDataBufferIcon;
    registry.Register(std::move(kind));
}
