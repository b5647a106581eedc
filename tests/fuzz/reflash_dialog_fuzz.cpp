// Arbitrary replies, time-outs, timer ticks and presses to "Reflash Logger
// Firmware", so that its replies are handled in every state of a run. The
// first byte of the input chooses the mode (bit 0) and whether the session
// is logged in (bit 1); then each record: u8 kind, u16 length, then up to
// length bytes of payload. The kind's low four bits:
//   0-7  a reply under the outputs item read or write, the flash init, data
//        or exec, the ping, the password status or the login code; 0x80
//        makes it an error reply;
//   8    the time-out of the request with that code (the payload's first byte);
//   9    the wait timer;
//   10   Commence, the firmware file chosen (0x80: a file that is not there)
//        and the confirmation answered Yes (0x40: No);
//   11   the link down (0x80) or up;
//   12   Cancel.
// Whatever comes, the state is one of the run's, the bar stays in its range,
// and at every end and once the dialog is gone the logger's link loss is
// told again. The link is Comweave's, its status set by hand and its
// requests going nowhere.

#include "FuzzFiles.h"
#include "FuzzLink.h"

#include "ReflashLoggerDialog.h"

#include "FirmwareImage.h"
#include "LoggerSession.h"

#include "Comweave.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QProgressBar>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kReflashCodes[] = {TSM_CFGET,     TSM_CFSET, TSM_FLASHINIT, TSM_FLASHDATA,
                                           TSM_FLASHEXEC, TSM_PING,  TSM_PWSTATUS,  TSM_PASSWD};

struct ReflashFixture {
    // The link's retry tick never comes within an input: what is sent
    // waits, and times out when the input is done.
    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    std::string temp;
    std::string firmware;
    std::unique_ptr<fuzzlink::UnopenedLink> link;

    ReflashFixture()
    {
        temp = fuzzfiles::MakePrivateFolder("reflash-fuzz-XXXXXX");
        fuzzlink::LastingApplication<QApplication>("reflash_dialog");
        // Four blocks and the type byte of logger type 0.
        std::vector<std::uint8_t> image(kLoggerTypeOffset + 1 + 3 * kFirmwareBlockSize, 0x5A);
        image[kLoggerTypeOffset] = 1;
        firmware = temp + "/firmware.bin";
        std::ofstream(firmware, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        link = std::make_unique<fuzzlink::UnopenedLink>(temp, 1000);
    }
};

ReflashFixture& TheReflashFixture()
{
    static ReflashFixture fixture;
    return fixture;
}

bool IsRunState(int state)
{
    switch (state) {
    case CReflashLoggerDialog::kIdle:
    case CReflashLoggerDialog::kSending:
    case CReflashLoggerDialog::kLastBlockSent:
    case CReflashLoggerDialog::kRebooting:
    case CReflashLoggerDialog::kPasswordStatus:
    case CReflashLoggerDialog::kComplete:
    case CReflashLoggerDialog::kLogin:
    case CReflashLoggerDialog::kFailed: return true;
    default: return false;
    }
}

void CheckReflash(CReflashLoggerDialog& dialog, const CLoggerSession& session)
{
    const int state = dialog.GetState();
    if (!IsRunState(state))
        std::abort();
    const auto* bar = qobject_cast<QProgressBar*>(plat::ui::findControl(&dialog, CReflashLoggerDialog::IDC_PROGRESS));
    if (!bar || bar->value() < bar->minimum() || bar->value() > bar->maximum())
        std::abort();
    if ((state == CReflashLoggerDialog::kComplete || state == CReflashLoggerDialog::kFailed) &&
        session.IsLinkLostSuppressed())
        std::abort();
}

void RunReflash(ReflashFixture& f, const std::uint8_t* data, std::size_t size)
{
    CLoggerSession session;
    session.SetConnected(true);
    session.SetLoggerType(0);
    session.SetUserName("fuzz");
    session.SetPassword("Secret-1");
    session.SetLoggedIn((data[0] & 2) != 0);
    const int mode = (data[0] & 1) ? CReflashLoggerDialog::kModeFactory : CReflashLoggerDialog::kModeComms;
    fuzzlink::UnopenedLink::SetUp(true);
    {
        // Answers scripted and not taken end with the input.
        plat::ui::MessageBoxRecorder boxes;
        plat::ui::FileDialogRecorder files;
        CReflashLoggerDialog dialog(mode, session, [] {});
        dialog.open();
        QCoreApplication::processEvents();
        const plat::WindowHandle window = dialog.GetCommsWindow();

        std::size_t at = 1;
        std::uint16_t sequence = 1;
        while (size - at >= 3) {
            const std::uint8_t kind = data[at];
            std::uint16_t length = 0;
            std::memcpy(&length, data + at + 1, 2);
            at += 3;
            const std::size_t taken = std::min<std::size_t>(length, size - at);
            // Exactly the bytes given, on the heap, so that a read past them shows.
            const std::vector<std::uint8_t> payload(data + at, data + at + taken);
            at += taken;
            const std::uint8_t what = kind & 15;
            if (what < 8) {
                std::uint16_t word = kReflashCodes[what];
                if (kind & 0x80)
                    word |= TS_ERROR_REPLY_BIT;
                auto* reply = new CReplyMessage(word, sequence++, payload.empty() ? nullptr : payload.data(),
                                                static_cast<std::uint32_t>(payload.size()));
                plat::postMessage(window, WM_COMMS_REPLY, 0, reinterpret_cast<plat::LPARAM>(reply),
                                  &plat::deleteObject<CReplyMessage>);
            } else if (what == 8) {
                const std::uint16_t code = kReflashCodes[payload.empty() ? 0 : payload[0] & 7];
                plat::postMessage(window, WM_COMMS_TIMEOUT, sequence++, code);
            } else if (what == 9) {
                plat::postMessage(window, plat::WM_TIMER, CReflashLoggerDialog::kWaitTimer, 0);
            } else if (what == 10) {
                files.scriptAnswer({QString::fromStdString((kind & 0x80) ? f.temp + "/missing.bin" : f.firmware)});
                boxes.scriptAnswer((kind & 0x40) ? plat::ui::Answer::No : plat::ui::Answer::Yes);
                dialog.OnCommence();
            } else if (what == 11) {
                fuzzlink::UnopenedLink::SetUp((kind & 0x80) == 0);
            } else if (what == 12) {
                dialog.reject();
            }
            QCoreApplication::processEvents();
            CheckReflash(dialog, session);
        }
    }
    if (session.IsLinkLostSuppressed())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    ReflashFixture& f = TheReflashFixture();
    RunReflash(f, data, size);
    // The requests sent time out on the link's next tick, to nobody.
    f.clock.advance(1000);
    QCoreApplication::processEvents();
    return 0;
}
