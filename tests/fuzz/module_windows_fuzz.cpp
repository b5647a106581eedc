// The module property windows' readers and reply handling on arbitrary
// payloads. The first byte chooses the window (TSIM-7 dialog, TSIM-2 dialog,
// TSIM-3 sheet); then each record: u8 kind, u16 length, then up to length
// bytes of payload. The kind's low four bits:
//   0  a reply to a module transaction (0x80: an error reply);
//   1  a reply under another code;
//   2  the time-out of a module transaction, 3 of another request.
// The whole input also goes to the identity and calibration readers. Every
// field keeps a text, the rename is never left pending after an answer that
// ends it, and nothing reads past a payload. The link is Comweave's, never
// opened: what the windows send goes nowhere.

#include "FuzzFiles.h"
#include "FuzzLink.h"

#include "ModuleDialogs.h"
#include "ModuleIdentityPanel.h"
#include "TbusReplies.h"

#include "Comweave.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ModuleWindowsFixture {
    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    std::string temp;
    std::unique_ptr<fuzzlink::UnopenedLink> link;

    ModuleWindowsFixture()
    {
        temp = fuzzfiles::MakePrivateFolder("module-windows-fuzz-XXXXXX");
        fuzzlink::LastingApplication<QApplication>("module_windows");
        link = std::make_unique<fuzzlink::UnopenedLink>(temp, 1000);
    }
};

ModuleWindowsFixture& TheModuleWindowsFixture()
{
    static ModuleWindowsFixture fixture;
    return fixture;
}

void CheckModuleReaders(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> payload(data, size);
    if (const auto info = ReadModuleInfoReply(payload)) {
        if (info->name.size() > TbusModuleRecord::kNameLength || size != TbusModuleInfo::kReplySize)
            std::abort();
        (void)info->Tsim7AcceptsReflash();
    }
    if (const auto calibration = ReadModuleCalibrationReply(payload))
        if (calibration->comment.size() > TbusModuleCalibration::kCommentLength)
            std::abort();
    (void)ReadModuleReplyOperation(payload);
}

QString ModuleFieldText(QWidget& window, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(&window, id));
    if (!edit)
        std::abort();
    return edit->text();
}

// The serial number is unsigned decimal; the firmware version one of its
// two forms; the name never longer than the module holds.
void CheckModuleFields(QWidget& window)
{
    static const QRegularExpression serial(QStringLiteral("^[0-9]{0,10}$"));
    static const QRegularExpression firmware(QStringLiteral("^([0-9]{2,3}\\.[0-9]{2,3}\\.[0-9]{2,3}|Reflash Needed)?$"));
    if (!serial.match(ModuleFieldText(window, CModuleIdentityPanel::IDC_SERIAL_NUMBER)).hasMatch())
        std::abort();
    if (!firmware.match(ModuleFieldText(window, CModuleIdentityPanel::IDC_FIRMWARE_VERSION)).hasMatch())
        std::abort();
    if (ModuleFieldText(window, CModuleIdentityPanel::IDC_MODULE_NAME).size() > 32)
        std::abort();
}

void RunModuleWindow(const std::uint8_t* data, std::size_t size)
{
    plat::ui::MessageBoxRecorder boxes;
    std::unique_ptr<QWidget> window;
    CModuleIdentityPanel* panel = nullptr;
    plat::WindowHandle handle = 0;
    switch (data[0] % 3) {
    case 0: {
        auto dialog = std::make_unique<CTsim7ModuleDialog>(3, nullptr);
        panel = &dialog->Panel();
        handle = dialog->GetCommsWindow();
        window = std::move(dialog);
        break;
    }
    case 1: {
        auto dialog = std::make_unique<CTsim2ModuleDialog>(3, nullptr);
        panel = &dialog->Panel();
        handle = dialog->GetCommsWindow();
        window = std::move(dialog);
        break;
    }
    default: {
        auto sheet = std::make_unique<CTsim3Sheet>(QStringLiteral("xyz"), 3, nullptr, 0);
        panel = &sheet->ModulePage().Panel();
        handle = sheet->ModulePage().GetCommsWindow();
        window = std::move(sheet);
        break;
    }
    }
    window->show();
    QCoreApplication::processEvents();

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
        if (what <= 1) {
            std::uint16_t word = what == 0 ? TSM_TBTRAN : TSM_PING;
            if (kind & 0x80)
                word |= TS_ERROR_REPLY_BIT;
            auto* reply = new CReplyMessage(word, sequence++, payload.empty() ? nullptr : payload.data(),
                                            static_cast<std::uint32_t>(payload.size()));
            plat::postMessage(handle, WM_COMMS_REPLY, 0, reinterpret_cast<plat::LPARAM>(reply),
                              &plat::deleteObject<CReplyMessage>);
        } else if (what == 2 || what == 3) {
            plat::postMessage(handle, WM_COMMS_TIMEOUT, sequence++, what == 2 ? TSM_TBTRAN : TSM_PING);
        }
        QCoreApplication::processEvents();
        if (what == 2 && panel->IsNamePending())
            std::abort();
        CheckModuleFields(*window);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    ModuleWindowsFixture& f = TheModuleWindowsFixture();
    CheckModuleReaders(data, size);
    RunModuleWindow(data, size);
    // The requests sent time out on the link's next tick, to nobody.
    f.clock.advance(1000);
    QCoreApplication::processEvents();
    return 0;
}
