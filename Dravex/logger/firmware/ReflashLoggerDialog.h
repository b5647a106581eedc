#pragma once
// "Reflash Logger Firmware": the logger's firmware replaced over the link.
// The user chooses whether the outputs keep their states, picks a .bin file
// built for the logger's type and confirms; the file goes out block by
// block, the logger reprograms itself and is pinged until it answers on its
// new firmware, and the user's login is restored.
//
// Every step runs on a reply, a time-out or the dialog's timer; nothing
// waits. Closing the dialog is safe at any time: before the reprogramming
// request the logger keeps its firmware (a new run starts from address 0),
// after it the logger reprograms itself whatever the dialog does.
//
// With m_bSerialBoot set (the factory's road) the file programs the logger's
// controller through its serial boot loader on COM1 instead: a programming
// thread runs the boot loader and posts its log lines here, the dialog
// cannot be closed until it has ended, and then Comweave comes back up on
// COM1 at the link's settings.

#include "BootLoader.h"
#include "CommsDialog.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

class CFolderSettings;
class CLoggerSession;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class CReflashLoggerDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_CLOSE = 1,
        IDC_PROGRESS = 1350,
        IDC_LOG = 1382,
        IDC_COMMENCE = 1567,
        IDC_KEEP_OUTPUTS = 1568,
        IDC_OUTPUTS_OFF = 1569,
        IDC_HELP = 57670,
    };
    enum State {
        kIdle = 0,
        kSerialBoot = 1,
        kSending = 7,
        kLastBlockSent = 8,
        kRebooting = 9,
        kPasswordStatus = 10,
        kComplete = 11,
        kLogin = 12,
        kFailed = 13,
    };
    // Mode 0 from the communications window (the outputs choice is written
    // to the logger first), 1 from the factory page.
    enum Mode { kModeComms = 0, kModeFactory = 1 };
    static constexpr int kTemplateId = 448;
    static constexpr std::uintptr_t kWaitTimer = 221;
    static constexpr std::uint32_t kWaitTimerMs = 1000;
    // The programming thread's end: lParam 0 on success, 1 on failure.
    static constexpr std::uint32_t WM_BOOT_DONE = 0x817D;
    // One of its log lines (a std::string record).
    static constexpr std::uint32_t WM_BOOT_LOG = 0x817E;
    // Comweave's link status after the serial road, polled a millisecond apart.
    static constexpr std::uintptr_t kBootPollTimer = 223;
    static constexpr int kBootPolls = 5000;

    // disconnect: what WM_LOGGER_DISCONNECT to the opener does (log out and
    // drop the connection). folders: where the file dialog starts and what
    // it remembers; none starts it in the documents folder.
    CReflashLoggerDialog(int mode, CLoggerSession& session, std::function<void()> disconnect,
                         QWidget* parent = nullptr, CFolderSettings* folders = nullptr);
    ~CReflashLoggerDialog() override;

    // The text as a line at the end of the log, scrolled into view.
    void AppendLog(const QString& text);

    int GetState() const { return m_nState; }
    std::uint16_t GetOutputsItem() const { return m_wOutputsItem; }
    void OnCommence();
    // Refused while the programming thread runs.
    void done(int result) override;

    // The loader program the serial road sends and its pauses and time-outs:
    // the build's loader and the boot loader's own unless set.
    void SetBootLoaderSetup(std::vector<std::uint8_t> loader, const BootTimings& timings);
    // The programming thread's end (WM_BOOT_DONE): Comweave back up on COM1.
    void OnBootDone(std::uintptr_t wParam, std::intptr_t lParam);

    // Program the controller through its serial boot loader on COM1.
    bool m_bSerialBoot = false;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    void OnWindowMessage(plat::Message& m) override;

private:
    void OnInitDialog() override;
    void Step();
    void StartOnLink();
    void SendBlock();
    void SendPing();
    void OnOutputsItem(const CReplyMessage& reply);
    void OnPasswordStatus(std::span<const std::uint8_t> payload);
    void OnLogin(std::span<const std::uint8_t> payload);
    void SessionWithoutPasswords();
    bool ChooseFirmwareFile();
    void ReportReflashError(std::uint16_t code, const QString& text);
    void Fail();
    void Disconnect();
    void EndRun();
    void ShowOutputsChoice();
    void StartSerialBoot();
    void PollBootComms();
    void EndBootComms(bool online);

    // What the programming thread takes: nothing of the dialog but its
    // window's handle.
    struct SerialBootRun {
        std::uintptr_t window = 0;
        std::string imagePath;
        std::vector<std::uint8_t> loader;
        BootTimings timings;
    };
    // Answers 1 when COM1 could not be opened, else 0.
    static int SerialBootThread(SerialBootRun run);

    CLoggerSession& m_Session;
    std::function<void()> m_Disconnect;
    CFolderSettings* m_Folders;

    QProgressBar* m_Progress;
    QPushButton* m_CloseButton;
    QPlainTextEdit* m_Log;
    QPushButton* m_Commence;
    QRadioButton* m_KeepOutputs;
    QRadioButton* m_OutputsOff;

    QString m_strFirmwarePath;
    std::vector<std::uint8_t> m_firmwareFile;
    int m_nState = kIdle;
    int m_nBytesRemaining = 0;
    int m_nFlashAddress = 0;
    int m_nBlockCount = 0;
    std::uint16_t m_wOutputsItem = 0;
    bool m_bOutputsItemRead = false;
    // Commence was pressed: the item read or written is the run's first step.
    bool m_bCommencing = false;
    int m_nMode;
    int m_nOutputsChoice = 0;
    bool m_bWaitTimer = false;
    // The code of the one request whose answer the dialog waits for; 0 for
    // none. Anything else that comes is passed over.
    std::uint16_t m_nAwaiting = 0;
    bool m_bLinkLostSuppressed = false;

    std::thread m_ProgramThread;
    // From the thread's start to WM_BOOT_DONE.
    bool m_bProgramming = false;
    std::vector<std::uint8_t> m_bootLoader;
    BootTimings m_BootTimings;
    int m_nBootPolls = 0;
    std::intptr_t m_nBootResult = 0;
    bool m_bBootPolling = false;
};
