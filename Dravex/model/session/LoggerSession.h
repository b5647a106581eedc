#pragma once
// The state of Dravex's connection to a logger and of the user logged in on
// it, and the rights rules every logger operation is checked against. One
// instance, owned by the application; used on the GUI thread, except the
// logger-enabled flag, which the comms thread also writes.

#include "HardwareBitTable.h"
#include "LinkRetryTime.h"
#include "LoggerText.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the session reads from outside: the program's settings key
// (Software\Brackwen\Dravex) and the program's version record. The
// application binds it to the registry and version readers.
class ISessionEnvironment {
public:
    virtual ~ISessionEnvironment() = default;
    // Opens the settings key for query and set; false when it cannot.
    virtual bool OpenSettingsKey() = 0;
    // "LoggerRetryTime" of the open key, when the value exists.
    virtual std::optional<std::uint32_t> ReadRetryTime() = 0;
    // False when the value could not be written.
    virtual bool WriteRetryTime(std::uint32_t ms) = 0;
    virtual void CloseSettingsKey() = 0;
    // The "FileVersion" text of the program, "a, b, c, d".
    virtual std::string GetFileVersionText() = 0;
};

class CLoggerSession {
public:
    CLoggerSession();
    virtual ~CLoggerSession();
    CLoggerSession(const CLoggerSession&) = delete;
    CLoggerSession& operator=(const CLoggerSession&) = delete;

    // Not owned; without one the settings key never opens and the version is empty.
    void SetEnvironment(ISessionEnvironment* environment) { m_Environment = environment; }

    bool IsConnected() const { return m_Connected; }
    // Disconnecting also ends the login: clears the no-password-capability
    // flag, the interface version, the password and logged-in (the masks and
    // the user name stay).
    void SetConnected(bool connected);

    std::uint32_t GetInterfaceVersion() const { return m_InterfaceVersion; }
    void SetInterfaceVersion(std::uint32_t version) { m_InterfaceVersion = version; }

    // The model word of configuration item 2; bit 0 of the hardware table
    // follows it (set for the low bytes 1 to 3).
    void SetHardwareOption(std::uint16_t option);
    std::uint16_t GetHardwareOption() const { return m_HardwareOption; }
    // The hardware word of the modbus item (ReadHardwareWord).
    void SetHardwareWord(std::uint16_t word) { m_HardwareWord = word; }
    std::uint16_t GetHardwareWord() const { return m_HardwareWord; }

    // Configuration item 3 of the connected logger.
    HardwareBitTable& GetHardwareBitTable() { return m_HardwareBits; }
    const HardwareBitTable& GetHardwareBitTable() const { return m_HardwareBits; }

    // The reset confirmation password (configuration item 20) as last read;
    // the reset dialog sends it. Kept in memory only, never logged, wiped
    // when replaced and when the session goes; read it where it is rather
    // than copy it. The text given is taken by value and wiped once copied,
    // so that a temporary handed over goes out wiped too.
    void SetResetPassword(LoggerText password);
    const LoggerText& GetResetPassword() const { return m_ResetPassword; }

    void SetSuppressLinkLost(bool suppress) { m_LinkLostSuppressed = suppress; }
    bool IsLinkLostSuppressed() const { return m_LinkLostSuppressed; }

    // Any thread: stores the flag and posts WM_LOGGER_RUN_STATE (wParam the
    // flag) to the main window, also when the flag did not change.
    void SetLoggerEnabled(bool enabled);
    bool IsLoggerEnabled() const { return m_LoggerEnabled.load(std::memory_order_acquire); }

    // Reads "LoggerRetryTime", writing the default 2000 where it is missing; answers 0.
    int LoadRetryTime();
    // Milliseconds; loaded on first use. The one retry time of every road
    // to the logger: each asks it when it sets or raises the link's time.
    std::uint32_t GetRetryTime();
    // Stores the time, used from now on even where it cannot be saved, and
    // writes it to the settings key; false when it was not written.
    bool SetRetryTime(std::uint32_t ms);

    std::string GetProgramVersionText() const;
    // The version text packed as a<<24 | b<<16 | c<<8 | d.
    std::uint32_t GetProgramVersion() const;
    static std::uint32_t PackVersionText(std::string_view text);

    std::string GetPassword() const { return m_Password; }
    void SetPassword(const std::string& password) { m_Password = password; }

    bool IsLoggedIn() const { return m_LoggedIn; }
    // Logging out also empties the password and zeroes both rights masks.
    void SetLoggedIn(bool loggedIn);

    bool ArePasswordsEnabled() const { return m_PasswordsEnabled; }
    void SetPasswordsEnabled(bool enabled) { m_PasswordsEnabled = enabled; }

    void SetPermissionMaskA(std::uint32_t mask) { m_RightsA = mask; }
    std::uint32_t GetPermissionMaskA() const { return m_RightsA; }
    void SetPermissionMaskB(std::uint32_t mask) { m_RightsB = mask; }
    std::uint32_t GetPermissionMaskB() const { return m_RightsB; }

    // Whether the current user may send the logger message code.
    bool IsOperationAllowed(std::uint16_t code) const;
    // Whether the current user holds any of the given bits (none asked: false).
    bool HasRights(std::uint32_t maskA, std::uint32_t maskB) const;

    bool HasPasswordCapability() const { return !m_NoPasswordCapability; }
    void SetNoPasswordCapability(bool none) { m_NoPasswordCapability = none; }

    // The user's name and password are the logger's bytes (Windows-1252),
    // kept as the users' texts are, in strings that can be wiped.
    void SetUserName(const std::string& name) { m_UserName = name; }
    std::string GetUserName() const { return m_UserName; }

    void SetOpenAccess(bool open) { m_OpenAccess = open; }
    bool IsOpenAccess() const { return m_OpenAccess; }

    // The connection directory's name of the connected logger.
    void SetLoggerName(const LoggerText& name) { m_LoggerName = name; }
    LoggerText GetLoggerName() const { return m_LoggerName; }

    void SetControlLibraryVersion(const std::string& version) { m_ControlLibraryVersion = version; }
    std::string GetControlLibraryVersion() const { return m_ControlLibraryVersion; }

    std::uint8_t GetLoggerType() const { return m_LoggerType; }
    void SetLoggerType(std::uint8_t type) { m_LoggerType = type; }

private:
    struct Masks {
        std::uint32_t a;
        std::uint32_t b;
    };
    Masks EffectiveMasks() const;

    ISessionEnvironment* m_Environment = nullptr;

    bool m_OpenAccess = false;
    std::string m_UserName;
    bool m_NoPasswordCapability = false;
    std::uint32_t m_RightsA = 0;
    std::uint32_t m_RightsB = 0;
    bool m_PasswordsEnabled = true;
    bool m_LoggedIn = false;
    std::string m_Password;  // kept to log in again after a reconnection; never logged
    bool m_Connected = false;
    std::uint32_t m_InterfaceVersion = 0;
    std::uint16_t m_HardwareOption = 0;
    std::uint16_t m_HardwareWord = 0;
    HardwareBitTable m_HardwareBits;
    LoggerText m_ResetPassword;
    bool m_RetryTimeLoaded = false;
    std::uint32_t m_RetryTime = kDefaultRetryTimeMs;
    // Written by the comms thread and read by the GUI thread.
    std::atomic<bool> m_LoggerEnabled{false};
    bool m_LinkLostSuppressed = false;
    LoggerText m_LoggerName;
    std::string m_ControlLibraryVersion;
    std::uint8_t m_LoggerType = 0;
};
