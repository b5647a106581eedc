#include "LoggerSession.h"

#include "AsciiCase.h"
#include "LinkRetryTime.h"
#include "LoggerRights.h"
#include "MainWindowHandle.h"
#include "UserRecordField.h"

#include "plat/Window.h"

CLoggerSession::CLoggerSession() = default;
CLoggerSession::~CLoggerSession()
{
    WipeSecret(m_Password);
    WipeSecret(m_ResetPassword);
}

void CLoggerSession::SetResetPassword(LoggerText password)
{
    WipeSecret(m_ResetPassword);
    m_ResetPassword = password;
    WipeSecret(password);
}

void CLoggerSession::SetConnected(bool connected)
{
    m_Connected = connected;
    if (!connected) {
        m_NoPasswordCapability = false;
        m_InterfaceVersion = 0;
        WipeSecret(m_Password);
        m_LoggedIn = false;
    }
}

void CLoggerSession::SetHardwareOption(std::uint16_t option)
{
    m_HardwareOption = option;
    const unsigned low = option & 0xFFu;
    m_HardwareBits.Set(0, low >= 1 && low <= 3);
}

void CLoggerSession::SetLoggerEnabled(bool enabled)
{
    m_LoggerEnabled.store(enabled, std::memory_order_release);
    plat::postMessage(GetMainWindowHandle(), WM_LOGGER_RUN_STATE, enabled ? 1 : 0, 0);
}

int CLoggerSession::LoadRetryTime()
{
    if (m_Environment && m_Environment->OpenSettingsKey()) {
        if (const auto stored = m_Environment->ReadRetryTime()) {
            m_RetryTime = *stored;
        } else {
            m_RetryTime = kDefaultRetryTimeMs;
            m_Environment->WriteRetryTime(kDefaultRetryTimeMs);
        }
        m_Environment->CloseSettingsKey();
    }
    m_RetryTimeLoaded = true;
    return 0;
}

std::uint32_t CLoggerSession::GetRetryTime()
{
    if (!m_RetryTimeLoaded)
        LoadRetryTime();
    return m_RetryTime;
}

bool CLoggerSession::SetRetryTime(std::uint32_t ms)
{
    m_RetryTime = ms;
    m_RetryTimeLoaded = true;
    if (!m_Environment || !m_Environment->OpenSettingsKey())
        return false;
    const bool written = m_Environment->WriteRetryTime(ms);
    m_Environment->CloseSettingsKey();
    return written;
}

std::string CLoggerSession::GetProgramVersionText() const
{
    return m_Environment ? m_Environment->GetFileVersionText() : std::string{};
}

std::uint32_t CLoggerSession::GetProgramVersion() const
{
    return PackVersionText(GetProgramVersionText());
}

std::uint32_t CLoggerSession::PackVersionText(std::string_view text)
{
    // "a, b, c, d": each number modulo 256 into one byte, a the highest; the
    // numbers after a missing comma stay 0.
    std::uint32_t packed = 0;
    std::size_t pos = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24) {
            pos = text.find(',', pos);
            if (pos == std::string_view::npos)
                break;
            ++pos;
        }
        while (pos < text.size() && IsAsciiSpace(text[pos]))
            ++pos;
        std::uint32_t n = 0;
        for (; pos < text.size() && IsAsciiDigit(text[pos]); ++pos)
            n = (n * 10 + static_cast<std::uint32_t>(text[pos] - '0')) % 256;
        packed |= n << shift;
    }
    return packed;
}

void CLoggerSession::SetLoggedIn(bool loggedIn)
{
    m_LoggedIn = loggedIn;
    if (!loggedIn) {
        WipeSecret(m_Password);
        m_RightsA = 0;
        m_RightsB = 0;
    }
}

CLoggerSession::Masks CLoggerSession::EffectiveMasks() const
{
    if (m_PasswordsEnabled)
        return m_LoggedIn ? Masks{m_RightsA, m_RightsB} : Masks{0, 0};
    if (m_OpenAccess)
        return {0xFFFFFFFFu, 0xFFFFFFFFu};
    return {~kRightPasswordManagement, 0xFFFFFFFFu};
}

bool CLoggerSession::IsOperationAllowed(std::uint16_t code) const
{
    if (m_NoPasswordCapability && code == 5)  // TSM_PASSMAN
        return false;
    const RequiredRights need = RequiredRightsFor(code);
    if (!need.any())
        return true;
    const Masks have = EffectiveMasks();
    return (have.a & need.maskA) != 0 || (have.b & need.maskB) != 0;
}

bool CLoggerSession::HasRights(std::uint32_t maskA, std::uint32_t maskB) const
{
    if (m_NoPasswordCapability && maskA == kRightPasswordManagement)
        return false;
    const Masks have = EffectiveMasks();
    return (have.a & maskA) != 0 || (have.b & maskB) != 0;
}
