#pragma once
// The firmware of an input module replaced from its property window: the
// user picks a module firmware file, which is read and checked at once; the
// payload goes through the logger in blocks with a progress bar, and the
// module is polled until it reports how its programming went.
//
// The window owns the controller, hands it the Reflash button and its
// firmware replies and time-outs, and asks it before closing: while the
// firmware is being sent (states 1 to 3) the window stays open, since
// closing would leave the module with part of its firmware. A time-out ends
// those states, so the window is never held for ever: it is told in a box,
// and the communication log keeps the last block the module acknowledged.
// From the program request on the module programs itself; closing then
// only stops the polling.
//
// Every step runs on a reply or on a timer of the platform clock; nothing
// waits.

#include "Comweave.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CFolderSettings;
class QWidget;

// What the owning window shows for the reflash.
class IModuleReflashHost {
public:
    virtual ~IModuleReflashHost() = default;
    // Parent of the boxes and of the file dialog.
    virtual QWidget* ReflashWindow() = 0;
    // The handle that receives the window's replies and time-outs.
    virtual plat::WindowHandle ReflashCommsWindow() const = 0;
    virtual std::uint8_t ReflashModuleAddress() const = 0;
    // 0 TSIM-7, 1 TSIM-2, 2 TSIM-3: the type a file must be built for.
    virtual std::uint8_t ReflashModuleType() const = 0;

    virtual void ShowReflashProgress(bool shown) = 0;
    virtual void SetReflashProgressRange(int maximum) = 0;  // from 0
    virtual void SetReflashProgressValue(int value) = 0;
    virtual int ReflashProgressValue() const = 0;
    virtual void ShowFirmwareField(bool shown) = 0;
    // shown: the Reflash button as its rule for the module has it.
    virtual void ShowReflashButton(bool shown) = 0;
    // After success: the module information asked for again.
    virtual void ReadIdentityAgain() = 0;
};

class CModuleReflash final : public QObject {
public:
    enum State {
        kIdle = 0,
        kStarted = 1,      // operation 4 sent
        kPrepared = 2,     // operation 0 sent; waiting before the first block
        kSending = 3,      // blocks going out
        kProgramming = 4,  // operation 2 sent
        kPolling = 5,      // status queries
    };
    static constexpr std::uint32_t kFirstBlockDelayMs = 1000;
    static constexpr std::uint32_t kStatusDelayMs = 100;
    static constexpr int kStatusStep = 5;
    // The bar follows the blocks at most this often (and always at the
    // last): drawing it for every block would slow the transfer itself.
    static constexpr std::int64_t kProgressIntervalMs = 50;

    // folders: where the file dialog starts and what it remembers; none
    // starts it in the documents folder.
    CModuleReflash(IModuleReflashHost& host, CFolderSettings* folders, QObject* parent = nullptr);

    // The Reflash button: acts only when no run is on.
    void OnReflash();
    // Replies and time-outs of the module firmware request (TSM_TBFLASH);
    // false for any other request's, which the window handles.
    bool OnCommsReply(const CReplyMessage& reply);
    bool OnCommsTimeout(std::uint16_t code);
    // Whether the window may close now; when not, the user is told why.
    bool CanClose();
    // The window closes: the polling stops (the module goes on by itself).
    void Stop();

    int GetState() const { return m_nReflashState; }
    bool IsSending() const { return m_nReflashState >= kStarted && m_nReflashState <= kSending; }
    int GetPayloadLength() const { return m_nPayloadLength; }
    int GetBytesSent() const { return m_nBytesSent; }

private:
    bool ChooseFile();
    void ReflashStep();
    void OnTimer();
    void SendBlock();
    bool Send(std::uint8_t operation, const std::uint8_t* data = nullptr, std::uint16_t length = 0);
    void SendFailed();
    void TimedOut();
    void Refuse(const QString& text);
    void Succeed();
    void End();
    void RestoreControls();

    IModuleReflashHost& m_Host;
    CFolderSettings* m_Folders;
    plat::ui::ClockTimer m_Timer;

    int m_nReflashState = kIdle;
    QString m_strFirmwarePath;
    // The whole file, header included, read when it was chosen.
    std::vector<std::uint8_t> m_firmwareFile;
    int m_nPayloadLength = 0;
    int m_nBytesSent = 0;
    int m_nBlockCount = 0;
    int m_nBlocksAcknowledged = 0;
    // When the bar last moved (platform clock); none before the first block.
    std::optional<std::int64_t> m_nProgressShownMs;
    // A module firmware request is out and its answer not yet handled.
    bool m_bAwaiting = false;
    std::uint8_t m_nAwaitedOperation = 0;
};
