#pragma once
// A logger controller in its boot mode and then under its loader, fed the
// host's bytes one at a time: what it answers, what it was told, and its
// external flash. No time in here: the progress run after the programmer
// starts is played by the peer.

#include "bootsim/BootCodes.h"
#include "bootsim/DleCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bootsim {

// One step of the programmer's progress run: a letter sent as DLE and the
// letter, or a silence of silenceMs (a negative one lasts until the peer is
// told to go on).
struct ProgressItem {
    std::uint8_t letter = 0;
    int silenceMs = 0;
};

struct ControllerSettings {
    // The sync byte answered: 1 answers the first one.
    int syncAnswerAt = 1;
    bool answerContinuation = true;
    // The loader byte whose echo comes back wrong; -1 for none.
    int loaderEchoBreakAt = -1;
    bool reportEraseComplete = true;
    // The loader command (counted from 0) that is not answered: the
    // controller falls silent until the next sync. -1 for none.
    int silentAtCommand = -1;
    std::vector<ProgressItem> progress = {{'1'}, {'2'}, {'3'}, {'4'}, {'5'}, {'C'}, {'p'}};
};

// A loader command as it was received.
struct LoaderCommand {
    std::uint8_t letter = 0;
    std::uint32_t address = 0;  // the loader's address when the command came
    Bytes argument;             // unstuffed
    bool operator==(const LoaderCommand&) const = default;
};

class ControllerModel {
public:
    enum class Phase { kSync, kContinuation, kLengthHigh, kLengthLow, kLoader, kCommand, kArgument, kSilent };

    explicit ControllerModel(ControllerSettings settings = {});

    // The controller's answer to one byte from the host.
    Bytes Take(std::uint8_t in);

    // A new setting for the next run; flash and records stay.
    void Configure(const ControllerSettings& settings);
    const ControllerSettings& Settings() const { return m_settings; }

    Phase CurrentPhase() const { return m_phase; }
    // The runs that reached the loader's commands.
    int LoaderRuns() const { return m_nLoaderRuns; }
    const Bytes& LoaderReceived() const { return m_loader; }
    const std::vector<LoaderCommand>& Commands() const { return m_commands; }
    int CountOf(std::uint8_t letter) const;
    // True once the programmer was started; the peer then plays the run.
    bool TakeProgrammerStart();
    // Bytes of the external flash (0x00 until erased).
    Bytes Flash(std::uint32_t address, std::size_t count) const;
    std::uint32_t Address() const { return m_address; }

private:
    Bytes TakeSync(std::uint8_t in);
    Bytes TakeCommand(std::uint8_t in);
    Bytes TakeArgument(std::uint8_t in);
    Bytes Finish();

    ControllerSettings m_settings;
    Phase m_phase = Phase::kSync;
    int m_nSyncs = 0;
    std::size_t m_nLoaderLength = 0;
    Bytes m_loader;
    int m_nLoaderRuns = 0;
    bool m_bAfterDle = false;
    std::uint8_t m_nLetter = 0;
    std::size_t m_nArgumentLength = 0;
    DleUnstuffer m_unstuffer;
    Bytes m_argument;
    std::vector<LoaderCommand> m_commands;
    std::uint32_t m_address = 0;
    bool m_bProgrammerStarted = false;
    Bytes m_flash;
};

}  // namespace bootsim
