/*
 * Lets one icon either read a slave's register through its output or write it through its input.
 * CreateConnectors gives both connectors the signal type of the register kind and then decides
 * whether the trigger input shows; CheckConnections asks for the trigger only while it is visible.
 * The record carries the settings in its header and a note of fixed length in its tail.
 * TakeFromSavedFile drops the icon's wires and remembers the folder and name of the file it came
 * from.
 */
#include "ModbusServerIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

#include <cstring>

namespace {

constexpr std::size_t kInputCountOffset = 56;
constexpr std::size_t kOutputCountOffset = 57;
constexpr std::uint32_t kModbusServerNumber = 1;

}  // namespace

CModbusServerIcon::CModbusServerIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_KindName = kDefaultName;
}

CModbusServerIcon::CModbusServerIcon(int x, int y) : CModbusServerIcon()
{
    m_Flags = kDefaultFlags;
    // A placed icon starts with slave address 1, while a loaded one takes the address from its
    // record.
    m_SlaveAddress = 1;
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              kDefaultName);
}

void CModbusServerIcon::CreateConnectors()
{
    // Input and output are both rebuilt with the new type, whichever of them the direction uses.
    SetSignalType(IsModbusOnOffKind(GetKind()) ? CConnector::kTrigger : kModbusServerNumber);
    // The record keeps no write mode: a write register whose trigger is
    // unwired is written whenever its input is updated (a coil always is),
    // and shows no trigger input when it is read back.
    const bool hidden = IsWrite() && (GetKind() == kModbusCoil || m_Record.trigger.sourceId == 0);
    ShowTriggerInput(!hidden);
}

void CModbusServerIcon::SetSignalType(std::uint32_t signalType)
{
    // The wires stay drawn to the rebuilt connectors.
    const CPoint inputEnd = m_Inputs[0].GetLinkPoint();
    const CPoint outputEnd = m_Outputs[0].GetLinkPoint();
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         signalType, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           signalType, this);
    // The assignments above replaced the connector objects, so the end points saved before them
    // are put back here.
    m_Inputs[0].SetLinkPoint(inputEnd);
    m_Outputs[0].SetLinkPoint(outputEnd);
    const std::uint8_t kind = (signalType & CConnector::kTrigger) ? kTriggerLink : kDataLink;
    // The entries carry their own link kind, which has to change along with the connectors' signal
    // type.
    m_InputEntries[0].linkKind = kind;
    m_OutputEntries[0].kind = kind;
    LayoutConnectors();
}

void CModbusServerIcon::SetConnectorCounts(int dataInputs, int outputs)
{
    m_DataInputCount = dataInputs;
    m_OutputCount = outputs;
}

void CModbusServerIcon::ShowTriggerInput(bool shown)
{
    m_TriggerInput.SetVisible(shown);
    if (!shown) {
        // Hiding also removes the link, so no wire stays attached to an input the user cannot see.
        // Showing the input again does not bring the wire back.
        ClearLink(kTriggerIndex);
        m_TriggerInput.SetLinkPoint({});
    }
}

void CModbusServerIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CModbusServerIcon::CheckConnections(bool& whollyUnconnected)
{
    const bool write = IsWrite();
    // A write is asked for its one data input and a read for its output.
    return GetMissingConnections(whollyUnconnected, m_TriggerInput.IsVisible(), false, write ? 1 : 0, !write, false);
}

int CModbusServerIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Flags);
    io.U16(m_RegisterOffset);
    io.U16(m_SlaveAddress);
    // The reserved word is kept as read, so saving a loaded record writes the same value back.
    io.U16(m_Reserved);
    return kHeaderLength;
}

int CModbusServerIcon::ExchangeTail(RecordIo& io)
{
    // The field has the same length for any note, and the unused rest of the buffer starts as
    // zeros. A failed read leaves the previous note in place.
    std::array<char, kNoteLength> note{};
    if (!io.Reading())
        m_Note.StoreInField(note, note.size());
    io.Bytes(note.data(), note.size());
    // A note of all 64 characters has no terminator.
    if (io.Reading() && !io.Failed())
        m_Note = LoggerText::FromField(note);
    return kNoteLength;
}

void CModbusServerIcon::SetNote(const LoggerText& note)
{
    // Longer text is cut here, so the note kept in memory is the one the record's field can hold.
    m_Note = note.Left(kNoteLength);
}

void CModbusServerIcon::SetFilePath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // The slash stays with the folder: "units/pump/a.dat" splits into "units/pump/" and "a.dat",
    // and a path without a slash gives an empty folder.
    const std::size_t split = slash == std::string::npos ? 0 : slash + 1;
    m_FileFolder = path.substr(0, split);
    m_FileName = path.substr(split);
}

void CModbusServerIcon::ResetLinks()
{
    m_Inputs[0].Disconnect();
    m_Outputs[0].Disconnect();
    // This covers the register's own input and output; the trigger and enable links are left to
    // ResetForImport.
    ClearLink(0);
    m_Inputs[0].SetLinkPoint({});
    RelinkOutput(0);
}

void CModbusServerIcon::ResetForImport()
{
    ClearLink(kTriggerIndex);
    ClearLink(kEnableIndex);
    m_TriggerInput.SetLinkPoint({});
    m_EnableInput.SetLinkPoint({});
}

void CModbusServerIcon::TakeFromSavedFile(const std::string& path)
{
    // Both resets are needed, as each clears links the other does not touch.
    ResetLinks();
    ResetForImport();
    SetFilePath(path);
}

std::unique_ptr<CDravexIcon> ReadModbusServerIcon(std::span<const std::uint8_t> record)
{
    // A register is either read (one output entry) or written (one input entry).
    if (record.size() <= kOutputCountOffset || record[kInputCountOffset] + record[kOutputCountOffset] != 1)
        return nullptr;
    return ReadStoredIcon(std::make_unique<CModbusServerIcon>(), record, {1, 1, true, true, false});
}

void RegisterModbusServerIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Modbus Slave Register";
    kind.paletteTypeId = CModbusServerIcon::kPaletteTypeId;
    kind.recordTypes = {CModbusServerIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CModbusServerIcon>(x, y);
    };
    kind.read = ReadModbusServerIcon;
    registry.Register(std::move(kind));
}
