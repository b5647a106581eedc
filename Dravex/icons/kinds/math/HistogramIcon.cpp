/*
 * Implements the histogram icon, which has one active numeric input and no output, and the check
 * of its bin settings. ValidateHistogramDimension puts a dimension in order and reports on it, and
 * SetX and SetY copy such dimensions into the fields that ConvertRecordHeader exchanges with the
 * record. Stored records have room for a second input entry, so loading asks for two where placing
 * asks for one. InputWired and TriggerWired look up the source icons by their stored ids.
 */
#include "HistogramIcon.h"

#include "DecimalText.h"
#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

#include <cstdio>
#include <utility>

namespace {

constexpr const char* kHistogramDefaultName = "Hist";
constexpr std::uint32_t kHistogramNumeric = 1;
// Room for the second, never activated input of a stored record.
constexpr int kStoredInputs = 2;

}  // namespace

// Reversed limits are exchanged in the caller's dimension and flagged in swapped, even if a later
// check fails. On success text holds the bin width, on failure the reason. A minimum of 10 and
// maximum of 0 with 5 bins becomes 0 to 10 with a width of 2.
bool ValidateHistogramDimension(HistogramDimension& dimension, bool rows, std::string& text, bool& swapped)
{
    swapped = dimension.maximum < dimension.minimum;
    if (swapped)
        std::swap(dimension.minimum, dimension.maximum);
    // Refusing zero bins here also keeps the division below from dividing by zero.
    if (dimension.bins == 0 || dimension.bins > CHistogramIcon::kMaxBins) {
        text = HistogramBinsMessage(rows);
        return false;
    }
    if (dimension.maximum == dimension.minimum) {
        text = rows ? "Row Min must not be the same as Max" : "Column Min must not be the same as Max";
        return false;
    }
    const float width = (dimension.maximum - dimension.minimum) / static_cast<float>(dimension.bins);
    text = "(Results in a Bin Class Width of " + decimal::FormatFixed(width, 6) + ")";
    return true;
}

std::string HistogramBinsMessage(bool rows)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer,
                  rows ? "The number of rows must be from 1 to %d" : "The number of columns must be from 1 to %d",
                  CHistogramIcon::kMaxBins);
    return buffer;
}

CHistogramIcon::CHistogramIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 1;
    m_MaxDataInputs = 1;
    m_VariableInputs = true;
    m_KindName = kHistogramDefaultName;
}

CHistogramIcon::CHistogramIcon(int x, int y) : CHistogramIcon()
{
    SetupIcon(x, y, 1, 0, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              kHistogramDefaultName);
}

void CHistogramIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         kHistogramNumeric, this);
    // The count stays as stored, so that a record writes back as it was read.
    if (m_DataInputCount < 1)
        m_DataInputCount = 1;
    // Set even for a loaded icon, whatever output count it had before.
    m_OutputCount = 0;
}

void CHistogramIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CHistogramIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, false, false);
}

int CHistogramIcon::ConvertRecordHeader(RecordIo& io)
{
    // These calls fix the stored order: flags, both bin counts, the X limits, the Y limits, then
    // samples, 22 bytes in all. Reordering them would misread existing records.
    io.U16(m_Flags);
    io.U8(m_XBins);
    io.U8(m_YBins);
    // Big-endian like every other field of the record.
    io.F32(m_XMinimum);
    io.F32(m_XMaximum);
    io.F32(m_YMinimum);
    io.F32(m_YMaximum);
    io.U16(m_Samples);
    return kHeaderLength;
}

// A record with fewer than two inputs supplies no second entry, so that entry is cleared on
// reading. Nothing is added to the record, hence the 0.
int CHistogramIcon::ExchangeTail(RecordIo& io)
{
    if (io.Reading() && m_Record.inputCount < kStoredInputs)
        m_InputEntries[1] = {};
    return 0;
}

void CHistogramIcon::SetX(const HistogramDimension& x)
{
    // The bin count is cut to one byte, so it should have passed ValidateHistogramDimension first;
    // 256 would be stored as 0.
    m_XBins = static_cast<std::uint8_t>(x.bins);
    m_XMinimum = x.minimum;
    m_XMaximum = x.maximum;
}

void CHistogramIcon::SetY(const HistogramDimension& y)
{
    m_YBins = static_cast<std::uint8_t>(y.bins);
    m_YMinimum = y.minimum;
    m_YMaximum = y.maximum;
}

// An input counts as wired when its source id is nonzero and that icon can be found; an id left
// without an icon gives false. The range check comes first because it guards the array access.
bool CHistogramIcon::InputWired(int input) const
{
    if (input < 0 || input >= m_DataInputCount)
        return false;
    const std::uint16_t source = m_InputEntries[static_cast<std::size_t>(input)].sourceId;
    return source != 0 && FindIcon(0, source) != nullptr;
}

bool CHistogramIcon::TriggerWired() const
{
    return m_Record.trigger.sourceId != 0 && FindIcon(0, m_Record.trigger.sourceId) != nullptr;
}

void RegisterHistogramIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Histogram";
    kind.paletteTypeId = CHistogramIcon::kPaletteTypeId;
    kind.recordTypes = {CHistogramIcon::kRecordType};
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CHistogramIcon>(), record, {kStoredInputs, 0, true, true, false});
    };
    registry.Register(std::move(kind));
    RegisterPictureBitmap(CHistogramIcon::kPaletteTypeId, 32, 32, [](QPainter& painter) {
        DrawInitialsPicture(painter, QStringLiteral("Hi"), PictureColour::Teal);
    });
}
