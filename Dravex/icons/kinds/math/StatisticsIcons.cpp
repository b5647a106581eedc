#include "StatisticsIcons.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr std::uint32_t kStatisticsNumeric = 1;
constexpr std::size_t kStatisticsFlagsOffset = 70;

template <typename Icon>
IconKind StatisticsPaletteKind(const char* name)
{
    IconKind kind;
    kind.name = name;
    kind.paletteTypeId = Icon::kPaletteTypeId;
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<Icon>(x, y); };
    return kind;
}

std::unique_ptr<CDravexIcon> ReadStatisticsIcon(std::span<const std::uint8_t> record)
{
    if (record.size() < kStatisticsFlagsOffset + 2)
        return nullptr;
    const auto flags = static_cast<std::uint16_t>(record[kStatisticsFlagsOffset] << 8 | record[kStatisticsFlagsOffset + 1]);
    std::unique_ptr<CMaxMinAvgSumIcon> icon = CMaxMinAvgSumIcon::CreateForFlags(flags);
    if (!icon)
        return nullptr;
    return ReadStoredIcon(std::move(icon), record, {1, 4, false, true, false});
}

}  // namespace

std::unique_ptr<CMaxMinAvgSumIcon> CMaxMinAvgSumIcon::CreateForFlags(std::uint16_t flags)
{
    if (flags & kMinMax)
        return std::make_unique<CMinMaxIcon>();
    if (flags & kSum)
        return std::make_unique<CSumIcon>();
    if (flags & kAverage)
        return std::make_unique<CAverageIcon>();
    return nullptr;
}

CMaxMinAvgSumIcon::CMaxMinAvgSumIcon(int paletteTypeId, std::uint16_t variant, const char* name)
{
    m_PaletteTypeId = paletteTypeId;
    m_MinDataInputs = 1;
    m_MaxDataInputs = 1;
    m_Flags = variant;
    m_KindName = name;
}

void CMaxMinAvgSumIcon::Place(int x, int y, int outputs)
{
    SetupIcon(x, y, 1, outputs, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              m_KindName);
}

void CMaxMinAvgSumIcon::SetVariantFlags(std::uint16_t flags)
{
    if (flags & kMinMax)
        m_PaletteTypeId = CMinMaxIcon::kPaletteTypeId;
    else if (flags & kSum)
        m_PaletteTypeId = CSumIcon::kPaletteTypeId;
    else if (flags & kAverage)
        m_PaletteTypeId = CAverageIcon::kPaletteTypeId;
}

void CMaxMinAvgSumIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         kStatisticsNumeric, this);
    CreateStandardConnectors(false, kStatisticsNumeric, IsMinMax(), false);
    ShowTrigger(m_Samples == 0);
}

void CMaxMinAvgSumIcon::ShowTrigger(bool shown)
{
    m_TriggerInput.SetVisible(shown);
    m_TriggerInput.SetInputSignalType(CConnector::kTrigger);
}

void CMaxMinAvgSumIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_Samples = kDefaultSamples;
    CreateConnectors();
    m_Flags |= kDefaultOptions;
}

int CMaxMinAvgSumIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, m_Samples == 0, false, 1, true, false);
}

int CMaxMinAvgSumIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Flags);
    io.U16(m_Samples);
    return kHeaderLength;
}

void CMaxMinAvgSumIcon::SetSamples(std::uint16_t samples)
{
    m_Samples = samples;
    if (samples != 0) {
        ClearLink(kTriggerIndex);
        m_TriggerInput.SetLinkPoint({});
    }
    ShowTrigger(samples == 0);
    LayoutConnectors();
}

CSumIcon::CSumIcon() : CMaxMinAvgSumIcon(kPaletteTypeId, kSum, "Sum") {}

CSumIcon::CSumIcon(int x, int y) : CSumIcon()
{
    Place(x, y, 3);
}

CAverageIcon::CAverageIcon() : CMaxMinAvgSumIcon(kPaletteTypeId, kAverage, "Avg") {}

CAverageIcon::CAverageIcon(int x, int y) : CAverageIcon()
{
    Place(x, y, 3);
}

CMinMaxIcon::CMinMaxIcon() : CMaxMinAvgSumIcon(kPaletteTypeId, kMinMax, "Min Max") {}

CMinMaxIcon::CMinMaxIcon(int x, int y) : CMinMaxIcon()
{
    Place(x, y, 4);
}

int CMinMaxIcon::HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                                   const CDravexIcon* from)
{
    const int code = CDravexIcon::HitTestWireTarget(point, view, dragged, from);
    const CRect body = m_Position.Normalized();
    if (code == 0 || point.x < body.right)
        return code;
    for (int i = 0; i < m_OutputCount; ++i) {
        COutput& output = m_Outputs[static_cast<std::size_t>(i)];
        if (output.IsVisible() && output.HitTest(body.right + 1, point.y)) {
            m_pHitConnector = &output;
            return output.GetPosition().y == 18 ? kHitMax : kHitMin;
        }
    }
    return code;
}

void RegisterStatisticsIcons(IconKindRegistry& registry)
{
    IconKind stored;
    stored.name = "Statistics";
    stored.recordTypes = {CMaxMinAvgSumIcon::kRecordType};
    stored.read = ReadStatisticsIcon;
    registry.Register(std::move(stored));
    registry.Register(StatisticsPaletteKind<CSumIcon>("Summation"));
    registry.Register(StatisticsPaletteKind<CAverageIcon>("Average"));
    registry.Register(StatisticsPaletteKind<CMinMaxIcon>("Minimum and Maximum"));
}
