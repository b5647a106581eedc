#include "bootsim/ControllerModel.h"

#include <algorithm>
#include <utility>

namespace bootsim {

ControllerModel::ControllerModel(ControllerSettings settings)
    : m_settings(std::move(settings)), m_flash(kFlashBytes, 0x00)
{
}

void ControllerModel::Configure(const ControllerSettings& settings)
{
    m_settings = settings;
}

int ControllerModel::CountOf(std::uint8_t letter) const
{
    return static_cast<int>(std::count_if(m_commands.begin(), m_commands.end(),
                                          [letter](const LoaderCommand& c) { return c.letter == letter; }));
}

bool ControllerModel::TakeProgrammerStart()
{
    return std::exchange(m_bProgrammerStarted, false);
}

Bytes ControllerModel::Flash(std::uint32_t address, std::size_t count) const
{
    if (address >= m_flash.size())
        return {};
    count = std::min<std::size_t>(count, m_flash.size() - address);
    return Bytes(m_flash.begin() + address, m_flash.begin() + address + count);
}

Bytes ControllerModel::Take(std::uint8_t in)
{
    switch (m_phase) {
    case Phase::kSync: return TakeSync(in);
    case Phase::kContinuation:
        // Sync bytes sent before the answer arrived are passed over.
        if (in == kContinueAsk && m_settings.answerContinuation) {
            m_phase = Phase::kLengthHigh;
            return {kContinueReply};
        }
        return {};
    case Phase::kLengthHigh:
        m_nLoaderLength = std::size_t(in) << 8;
        m_phase = Phase::kLengthLow;
        return {in};
    case Phase::kLengthLow:
        m_nLoaderLength |= in;
        m_loader.clear();
        m_phase = Phase::kLoader;
        return {in};
    case Phase::kLoader: {
        const bool broken = static_cast<int>(m_loader.size()) == m_settings.loaderEchoBreakAt;
        m_loader.push_back(in);
        Bytes out{static_cast<std::uint8_t>(broken ? in ^ 0xFF : in)};
        if (m_loader.size() == m_nLoaderLength) {
            m_phase = Phase::kCommand;
            m_bAfterDle = false;
            ++m_nLoaderRuns;
            if (m_settings.reportEraseComplete)
                out.push_back(kEraseComplete);
        }
        return out;
    }
    case Phase::kCommand: return TakeCommand(in);
    case Phase::kArgument: return TakeArgument(in);
    case Phase::kSilent:
        // A new run wakes the boot mode again.
        if (in != kSyncByte)
            return {};
        m_nSyncs = 0;
        m_phase = Phase::kSync;
        return TakeSync(in);
    }
    return {};
}

Bytes ControllerModel::TakeSync(std::uint8_t in)
{
    if (in != kSyncByte)
        return {};
    if (++m_nSyncs < m_settings.syncAnswerAt)
        return {};
    m_nSyncs = 0;
    m_phase = Phase::kContinuation;
    return {kSyncByte};
}

Bytes ControllerModel::TakeCommand(std::uint8_t in)
{
    if (!m_bAfterDle) {
        // A sync byte where a command should start: the host begins again.
        if (in == kSyncByte) {
            m_nSyncs = 0;
            m_phase = Phase::kSync;
            return TakeSync(in);
        }
        m_bAfterDle = in == kDle;
        return {};
    }
    m_bAfterDle = false;
    const int index = static_cast<int>(m_commands.size());
    m_commands.push_back({in, m_address, {}});
    if (index == m_settings.silentAtCommand) {
        m_settings.silentAtCommand = -1;
        m_phase = Phase::kSilent;
        return {};
    }
    m_nLetter = in;
    switch (in) {
    case kSetAddress:
    case kWritePage:
        m_nArgumentLength = in == kSetAddress ? 2 : kPageBytes;
        m_argument.clear();
        m_unstuffer.Reset();
        m_phase = Phase::kArgument;
        return {kDle, in};
    case kEraseSector: {
        const std::uint32_t sector = m_address & ~(kSectorBytes - 1);
        std::fill_n(m_flash.begin() + sector, kSectorBytes, std::uint8_t{0xFF});
        return {kDle, in, kDle, kCompleted};
    }
    case kStartProgrammer: m_bProgrammerStarted = true; return {kDle, in};
    default: return {};
    }
}

Bytes ControllerModel::TakeArgument(std::uint8_t in)
{
    std::uint8_t b = 0;
    switch (m_unstuffer.Take(in, b)) {
    case DleUnstuffer::Result::kNeedMore: return {};
    case DleUnstuffer::Result::kBroken:
        // A command in the middle of the data: the data is dropped.
        m_phase = Phase::kCommand;
        m_bAfterDle = false;
        return {};
    case DleUnstuffer::Result::kByte: break;
    }
    m_argument.push_back(b);
    Bytes out = DoubleDle(std::span<const std::uint8_t>(&b, 1));
    if (m_argument.size() == m_nArgumentLength) {
        const Bytes done = Finish();
        out.insert(out.end(), done.begin(), done.end());
    }
    return out;
}

Bytes ControllerModel::Finish()
{
    m_commands.back().argument = m_argument;
    m_phase = Phase::kCommand;
    m_bAfterDle = false;
    if (m_nLetter == kSetAddress) {
        m_address = (std::uint32_t(m_argument[0]) << 8 | m_argument[1]) << 8;
    } else {
        if (m_address + kPageBytes <= kFlashBytes)
            std::copy(m_argument.begin(), m_argument.end(), m_flash.begin() + m_address);
        m_address = (m_address + kPageBytes) % kFlashBytes;
    }
    return {kDle, kCompleted};
}

}  // namespace bootsim
