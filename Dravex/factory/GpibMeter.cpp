#include "GpibMeter.h"

#include "MeterResponse.h"

#include "plat/serial/FdWait.h"
#include "plat/ui/MessageBox.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

// The bus address of the meter and the choices of opening it: primary
// address 1, no secondary address, the end marked on the last byte written,
// no end-of-string character, the 3 s time-out.
constexpr int kMeterPrimaryAddress = 1;
constexpr int kMeterSecondaryAddress = 0;
constexpr int kMeterSendEoi = 1;
constexpr int kMeterEos = 0;
// Commands are assembled in a buffer of this size.
constexpr std::size_t kMeterCommandMax = 32;

// The link to an address, shared by the meters that use it while any does.
std::shared_ptr<ScpiMeterLink> SharedMeterLink(const MeterAddress& address)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<ScpiMeterLink>> links;
    const std::string key = std::to_string(static_cast<int>(address.kind)) + '|' + address.host + '|' +
                            std::to_string(address.port) + '|' + std::to_string(address.comNumber) + '|' +
                            std::to_string(address.baud);
    std::lock_guard lock(mutex);
    std::shared_ptr<ScpiMeterLink> link = links[key].lock();
    if (!link) {
        link = std::make_shared<ScpiMeterLink>(address);
        links[key] = link;
    }
    return link;
}

void ShowMeterError(const QString& text)
{
    plat::ui::messageBox(text, QString(), plat::ui::Buttons::Ok, plat::ui::Icon::Error);
}

}  // namespace

CGpibMeter::CGpibMeter(std::string settingsFile) : m_SettingsFile(std::move(settingsFile))
{
    BindLibrary();
}

CGpibMeter::~CGpibMeter() = default;

int CGpibMeter::BindLibrary()
{
    m_pLink.reset();
    const MeterAddress address = ReadMeterAddress(m_SettingsFile.c_str());
    if (address.kind == MeterAddress::Kind::None) {
        plat::ui::messageBox(QStringLiteral("Bench meter not set up: BKW.ini [BenchMeter] Address\n"), QString());
        return 1;
    }
    m_pLink = SharedMeterLink(address);
    m_nBoard = 0;
    return 0;
}

bool CGpibMeter::OpenDevice(const QString& errorText)
{
    m_nDevice = m_pLink->ibdev(m_nBoard, kMeterPrimaryAddress, kMeterSecondaryAddress, kMeterTimeout3s,
                               kMeterSendEoi, kMeterEos);
    if (m_nDevice < 0) {
        ShowMeterError(errorText);
        return false;
    }
    return true;
}

bool CGpibMeter::CheckListener()
{
    short listen = 0;
    m_pLink->ibln(m_nDevice, kMeterPrimaryAddress, kMeterSecondaryAddress, &listen);
    if (listen == 0) {
        ShowMeterError(QStringLiteral("ERROR: Meter Not Found"));
        return false;
    }
    m_pLink->ibclr(m_nDevice);
    return true;
}

int CGpibMeter::SetupMeterVolts()
{
    if (!m_pLink || !OpenDevice(QStringLiteral("Error Initializing Meter - SetupMeterVolts()")))
        return -1;
    WriteCommand("*RST");
    plat::sleepOnClock(500);
    WriteCommand("CONF:VOLT:DC");
    return 0;
}

int CGpibMeter::ResetMeter()
{
    if (!m_pLink || !OpenDevice(QStringLiteral("Error Initializing Meter - ResetMeter()")))
        return -1;
    WriteCommand("*RST");
    return 0;
}

int CGpibMeter::Configure(const QString& errorText, const char* command)
{
    if (!m_pLink || !OpenDevice(errorText) || !CheckListener())
        return -1;
    WriteCommand(command);
    return 0;
}

int CGpibMeter::NullMeter()
{
    return Configure(QStringLiteral("Error Initializing Meter 1"), "CALC:STAT ON");
}

int CGpibMeter::ConfigureVolts()
{
    return Configure(QStringLiteral("Error Initializing Meter 2"), "CONF:VOLT:DC");
}

int CGpibMeter::ConfigureFrequency()
{
    return Configure(QStringLiteral("Error Initializing Meter 3"), "CONF:FREQ");
}

double CGpibMeter::ReadMeter()
{
    if (!m_pLink || !CheckListener())
        return 0;
    m_pLink->ibtmo(m_nDevice, kMeterTimeout30s);
    WriteCommand("READ?");
    plat::sleepOnClock(100);
    char response[kMeterResponseMax];
    if (ReadResponse(response, sizeof response) != 0)
        return 0;
    return ParseMeterReading(std::string_view(response, static_cast<std::size_t>(m_pLink->ibcnt())),
                             m_pLink->ibsta());
}

int CGpibMeter::WriteCommand(const char* command)
{
    // The command and its line feed must fit the buffer with room for the
    // zero that ends it; a longer one is not sent at all.
    if (!m_pLink || !command)
        return 1;
    const std::size_t length = std::strlen(command);
    if (length + 2 > kMeterCommandMax)
        return 1;
    char buffer[kMeterCommandMax];
    std::memcpy(buffer, command, length);
    buffer[length] = '\n';
    const long count = static_cast<long>(length + 1);
    const int status = m_pLink->ibwrt(m_nDevice, buffer, count);
    return m_pLink->ibcnt() != count || (status & kIbErr) ? 1 : 0;
}

int CGpibMeter::ReadResponse(char* buffer, int size)
{
    if (!m_pLink || !buffer || size <= 1)
        return 1;
    const int status = m_pLink->ibrd(m_nDevice, buffer, size);
    const long count = m_pLink->ibcnt();
    if (count >= size || !MeterResponseUsable(static_cast<std::size_t>(count), status))
        return 1;
    buffer[count - 1] = '\0';
    return 0;
}
