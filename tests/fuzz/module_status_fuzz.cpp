// Arbitrary payloads as the error reply to a module's programming status
// query: the code and text never read past the payload, 0 is success, 9
// polls again, and every other status ends the run with a box that names it;
// an unexpected one shows its code as the logger sent it and the text.

#include "ModuleFirmware.h"
#include "ReplyError.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> payload(data, size);
    const ReplyError error = ReadReplyError(payload);
    if (size < 2 && (error.code != 0 || !error.text.isEmpty()))
        std::abort();
    const ModuleStatusOutcome outcome = ReadModuleStatus(error.code, error.text);
    switch (error.code) {
    case 0:
        if (outcome.kind != ModuleStatusOutcome::Success)
            std::abort();
        break;
    case 9:
        if (outcome.kind != ModuleStatusOutcome::PollAgain)
            std::abort();
        break;
    case 5:
    case 10:
        if (outcome.kind != ModuleStatusOutcome::Failed || outcome.text.isEmpty())
            std::abort();
        break;
    default: {
        const QString hex = QStringLiteral("0x%1").arg(error.code, 4, 16, QLatin1Char('0')).toUpper();
        if (outcome.kind != ModuleStatusOutcome::Failed || !outcome.text.contains(hex.mid(2)) ||
            !outcome.text.endsWith(QStringLiteral("Text: ") + error.text))
            std::abort();
        break;
    }
    }
    return 0;
}
