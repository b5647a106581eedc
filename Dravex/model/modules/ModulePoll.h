#pragma once
// What a module-bus poll found, and the poll as the program net asks for it.
// The net starts a poll and reads its result; how the logger is asked (the
// requests, their replies, the messages of a failed poll) is the module-bus
// screen's, which the program hands the net as a maker of polls.

#include "TbusModuleRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CLoggerSession;

struct ModulePollResult {
    static constexpr int kSlotCount = 16;

    // The logger's model word (its base configuration); 0 before an answer.
    std::uint16_t modelWord = 0;
    // Bit n: a module answered in slot n.
    std::uint16_t presentMask = 0;
    std::array<TbusModuleRecord, kSlotCount> records = ClearedRecords();
    // One word per slot, then a spare for a status without a current slot.
    std::array<std::uint16_t, kSlotCount + 1> status{};

    // Model word 0, no module present; every record's address and type
    // become 0xFF and the rest 0 (byte 0 stays); every status word 0.
    void Clear();
    // False outside 0-15.
    bool IsSlotPresent(int slot) const;
    // False outside 0-15 or when the record's firmware is FF FF FF.
    bool IsSlotFirmwareValid(int slot) const;
    // Outside 0-15: a cleared record.
    const TbusModuleRecord& GetSlotRecord(int slot) const;
    // Outside 0-15: 0.
    std::uint16_t GetSlotStatus(int slot) const;

    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
    static const TbusModuleRecord& ClearedRecord();

private:
    static std::array<TbusModuleRecord, kSlotCount> ClearedRecords();
};

// What a view that starts a poll is told when it ends.
class IModulePollView {
public:
    virtual void OnModulePollDone() = 0;

protected:
    ~IModulePollView() = default;
};

class IModulePoll {
public:
    virtual ~IModulePoll() = default;

    // Empties the result (ModulePollResult::Clear).
    virtual void ClearSlots() = 0;
    // Begins a poll that calls view back once when it ends; answers the
    // first request's result (TS_COMM_OK when it went out). When it did not
    // go out no poll runs and view is not called back.
    virtual int Start(IModulePollView* view) = 0;
    // The last poll ended with a time-out.
    virtual bool TimedOut() const = 0;
    virtual const ModulePollResult& GetResult() const = 0;
    // The result as the records read into a net mark it (their modules
    // present, their channels' switches).
    virtual ModulePollResult& EditResult() = 0;
};

// Makes a poll that asks session's logger; null when none can be made.
using ModulePollMaker = std::function<std::unique_ptr<IModulePoll>(CLoggerSession& session)>;
