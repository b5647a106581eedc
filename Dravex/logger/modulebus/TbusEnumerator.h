#pragma once
// The module-bus poll: asks the connected logger for its base configuration,
// then (on a logger with a module bus) for the list of modules on the bus,
// then for the status word of each isolated input module with valid
// firmware, one after the other. It keeps one module record and one status
// word per bus slot, and calls back the view that started the poll once,
// when the poll ends.
//
// Replies reach it through a hidden message window ("Polling", id 88) on the
// GUI thread. While a poll runs the wait cursor is up; every way a poll ends
// (its last reply, an error reply, a reply too short to use, a time-out, a
// new Create, destruction) takes it down again.

#include "ModulePoll.h"

#include "plat/Message.h"

#include <array>
#include <cstdint>
#include <memory>

class CLoggerSession;
class CReplyMessage;

namespace plat::ui {
class QtWindow;
}

class CTbusEnumerator : public IModulePoll {
public:
    static constexpr int kSlotCount = ModulePollResult::kSlotCount;
    static constexpr int kWindowId = 88;
    // Bit of GetErrorFlags: the logger answered a request with an error
    // reply, or with a reply too short to use.
    static constexpr std::uint32_t kErrorReplyFlag = 0x0001;

    // GetStage.
    static constexpr int kStageIdle = -1;         // constructed, or finished
    static constexpr int kStageTimedOut = -2;     // ended by a time-out
    static constexpr int kStageBaseConfig = 0;    // base configuration asked
    static constexpr int kStageModuleList = 1;    // module list asked
    static constexpr int kStageListReceived = 2;  // module list received
    static constexpr int kStageSlotStatus = 3;    // asking slot statuses

    explicit CTbusEnumerator(CLoggerSession& session);
    ~CTbusEnumerator() override;
    CTbusEnumerator(const CTbusEnumerator&) = delete;
    CTbusEnumerator& operator=(const CTbusEnumerator&) = delete;

    // Clears the slots and makes the hidden window, replacing one made
    // before; a poll still running is dropped without a call-back (its
    // replies would go to the old window). False when no window could be made.
    bool Create();

    // The result cleared (ModulePollResult::Clear), no current slot.
    void ClearSlots() override;

    // Begins a poll that calls view back when it ends; answers CxBaseCfg's
    // result. When the request did not go out no poll runs and view is not
    // called back. The records, mask and model word stay as they are until
    // the replies replace them: run ClearSlots first for an empty table.
    int Start(IModulePollView* view) override;

    const ModulePollResult& GetResult() const override { return m_Result; }
    ModulePollResult& EditResult() override { return m_Result; }
    std::uint16_t GetPresentMask() const { return m_Result.presentMask; }
    bool IsSlotPresent(int slot) const { return m_Result.IsSlotPresent(slot); }
    bool IsSlotFirmwareValid(int slot) const { return m_Result.IsSlotFirmwareValid(slot); }
    const TbusModuleRecord& GetSlotRecord(int slot) const { return m_Result.GetSlotRecord(slot); }
    std::uint16_t GetSlotStatus(int slot) const { return m_Result.GetSlotStatus(slot); }
    std::uint16_t GetModelWord() const { return m_Result.modelWord; }
    bool TimedOut() const override { return m_bTimedOut; }
    bool DidNotTimeOut() const { return !m_bTimedOut; }
    int GetStage() const { return m_nStage; }
    std::uint32_t GetErrorFlags() const { return m_nErrorFlags; }
    // The handle every request of the poll carries; 0 before Create.
    plat::WindowHandle GetSafeHwnd() const { return m_hWndSelf; }
    // The hidden window; null before Create.
    plat::ui::QtWindow* GetWindow() const { return m_Window.get(); }

private:
    void WindowProc(plat::Message& m);
    void OnCommsReply(const CReplyMessage& reply);
    void OnCommsTimeout(std::uint16_t code);
    void OnErrorReply(const CReplyMessage& reply);
    void OnBaseConfig(const CReplyMessage& reply);
    void OnModuleList(const CReplyMessage& reply);
    void OnSlotStatus(const CReplyMessage& reply);
    void OnBadReply();
    void AskNextStatus(int fromSlot);
    // A request that did not go out ends the poll as its time-out would.
    void Sent(int result, std::uint16_t code);
    bool IsAwaited(std::uint16_t code) const;
    void End(int code);
    void RaiseWaitCursor();
    void LowerWaitCursor();

    bool m_bTimedOut = false;
    std::uint32_t m_nErrorFlags = 0;
    IModulePollView* m_pView = nullptr;
    plat::WindowHandle m_hWndSelf = 0;
    int m_nStage = kStageIdle;
    int m_nCurrentSlot = -1;
    ModulePollResult m_Result;

    CLoggerSession& m_Session;
    std::unique_ptr<plat::ui::QtWindow> m_Window;
    bool m_bWaitCursorUp = false;
};

// The program's maker of module polls (ModulePollMaker): an enumerator with
// its window made, or null when the window cannot be made.
std::unique_ptr<IModulePoll> MakeTbusEnumerator(CLoggerSession& session);
