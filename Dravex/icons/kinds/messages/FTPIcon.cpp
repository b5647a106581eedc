/*
 * Builds the icon that sends data files by FTP, with one trigger output and no data inputs, and
 * moves its settings to and from the record. The default constructor gives the bare icon that
 * ReadStoredIcon fills; the placing one adds default settings and sets the icon up.
 * ConvertRecordHeader and ExchangeTail serve both reading and writing, as the RecordIo's direction
 * decides. The setters cut texts to the length the tail reads.
 */
#include "FTPIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr const char* kFTPDefaultName = "FTP";
constexpr std::uint32_t kFTPNumeric = 1;
// No input entries, the output entry.
constexpr StoredIconShape kFTPShape{0, 1, true, true, false};

}  // namespace

CFTPIcon::CFTPIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_MaxDataInputs = 0;
    m_KindName = kFTPDefaultName;
    m_Transfer.ftp = true;
}

CFTPIcon::CFTPIcon(int x, int y) : CFTPIcon()
{
    // Needed for a placed icon; a loaded one gets these three from ConvertRecordHeader.
    m_Transfer.port = kDefaultPort;
    m_Transfer.flags = kDefaultFlags;
    m_Transfer.timeAgo = 0;
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              kFTPDefaultName);
}

void CFTPIcon::CreateConnectors()
{
    // The one input slot is never shown, counted or wired.
    m_Inputs[0] = CInput(CConnector::kRoleInput, false, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         kFTPNumeric, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
    m_OutputCount = 1;
}

// Clears the file name base and the limit but leaves port, flags, time and destination as they
// are.
void CFTPIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
    m_Transfer.fileNameBase = {};
    m_Transfer.limit = 0;
    m_Transfer.ftp = true;
}

int CFTPIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, false, false);
}

void CFTPIcon::SetDestination(FtpDestination destination)
{
    destination.server = destination.server.Left(kMaxTextChars);
    destination.user = destination.user.Left(kMaxTextChars);
    destination.password = destination.password.Left(kMaxTextChars);
    destination.directory = destination.directory.Left(kMaxTextChars);
    m_Destination = std::move(destination);
}

void CFTPIcon::SetTransferSettings(const TransferSettings& settings)
{
    m_Transfer = settings;
    m_Transfer.fileNameBase = m_Transfer.fileNameBase.Left(kMaxTextChars);
    // The header written here has no field for the limit, and ftp marks the settings as this
    // icon's, so neither is taken from the caller.
    m_Transfer.limit = 0;
    m_Transfer.ftp = true;
}

int CFTPIcon::ConvertRecordHeader(RecordIo& io)
{
    // The order of these calls is the record layout for both directions.
    io.U16(m_Transfer.flags);
    io.U32(m_Transfer.timeAgo);
    io.U16(m_Transfer.port);
    return kHeaderLength;
}

// Each text ends in a terminator and the directory alone is padded: "/data" takes 5 + 1 bytes and
// no pad, "/logs1" takes 6 + 1 and one zero byte.
int CFTPIcon::ExchangeTail(RecordIo& io)
{
    constexpr std::size_t kTexts = 5;
    LoggerText* texts[kTexts] = {&m_Transfer.fileNameBase, &m_Destination.server, &m_Destination.user,
                                 &m_Destination.password, &m_Destination.directory};
    const std::size_t start = io.Position();
    if (io.Reading()) {
        // Read into locals first, so a failure part way returns 0 with the icon's own texts
        // untouched.
        LoggerText read[kTexts];
        for (std::size_t i = 0; i < kTexts; ++i)
            io.ReadTerminatedText(read[i], kMaxTextChars);
        // The directory's pad byte.
        if ((read[kTexts - 1].size() + 1) % 2 != 0)
            io.Zeros(1);
        if (io.Failed())
            return 0;
        for (std::size_t i = 0; i < kTexts; ++i)
            *texts[i] = std::move(read[i]);
        return static_cast<int>(io.Position() - start);
    }
    int length = 0;
    for (std::size_t i = 0; i < kTexts; ++i)
        length += ExchangeString(io, *texts[i], static_cast<int>(kMaxTextChars), i + 1 == kTexts);
    return length;
}

void RegisterFTPIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "FTP";
    kind.paletteTypeId = CFTPIcon::kPaletteTypeId;
    kind.recordTypes = {CFTPIcon::kRecordType};
    // One kind covers both ways in: place makes a new icon, read fills a bare one from its record.
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CFTPIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CFTPIcon>(), record, kFTPShape);
    };
    registry.Register(std::move(kind));
}
