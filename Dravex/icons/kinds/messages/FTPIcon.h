#pragma once
// The FTP icon: when triggered, the logger sends logged data files to an
// FTP server. The header holds the transfer settings it shares with the
// e-mail icon (TransferSettings.h) and the port; the tail the file name
// base, server, user ID, password and directory. The password is kept as
// typed, since the logger logs in with it; nothing of the program shows
// or logs it.
//
// FTP icons are numbered right after the sample-rate clocks.

#include "EntryIcon.h"
#include "TransferSettings.h"

#include <array>
#include <cstdint>
#include <string>

class IconKindRegistry;

// What the FTP Destination page edits.
// The logger's texts.
struct FtpDestination {
    LoggerText server;
    LoggerText user;
    LoggerText password;
    LoggerText directory;

    friend bool operator==(const FtpDestination&, const FtpDestination&) = default;
};

class CFTPIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 68;
    static constexpr int kPaletteTypeId = 10013;
    static constexpr int kHeaderLength = 78;
    static constexpr std::uint16_t kDefaultFlags = 0x8D00;
    static constexpr std::uint16_t kDefaultPort = 21;
    static constexpr std::size_t kMaxTextChars = 45;

    // The record loader's icon.
    CFTPIcon();
    // A new icon at (x, y).
    CFTPIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    // Only the trigger input is required.
    int CheckConnections(bool& whollyUnconnected) override;
    // Flags, time ago (seconds), port; 78.
    int ConvertRecordHeader(RecordIo& io) override;
    // The five texts, the directory padded to an even length.
    int ExchangeTail(RecordIo& io) override;
    bool IsOrderedAfterClocks() const override { return true; }

    const FtpDestination& GetDestination() const { return m_Destination; }
    // Each text cut to 45 characters.
    void SetDestination(FtpDestination destination);
    const TransferSettings& GetTransferSettings() const { return m_Transfer; }
    void SetTransferSettings(const TransferSettings& settings);

private:
    TransferSettings m_Transfer;
    FtpDestination m_Destination;
};

void RegisterFTPIcon(IconKindRegistry& registry);
