// The net view's hardware query: a new net filled with the icons of the
// connected logger's board and of the modules its bus poll found.

#include "NetView.h"

#include "DravexIcon.h"
#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "NetDoc.h"

#include "LoggerSession.h"

#include "Comweave.h"

#include "plat/ui/MessageBox.h"

namespace {

// Channel numbers as CreateHardwareIcon reads them from m_CurrentChannel. The event counters take
// 0 to 7 and 16 to 23; 8 to 15 are skipped.
constexpr int kTsim2Inputs[] = {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23};
constexpr int kTsim2FrequencyInputs[] = {24, 25};
constexpr int kTsim2FrequencyOutputs[] = {26, 27, 28};
constexpr int kTsim3Placements = 4;

void ShowBox(QWidget* parent, const std::string& text, const QString& title = QString())
{
    plat::ui::messageBox(QString::fromStdString(text), title, plat::ui::Buttons::Ok, plat::ui::Icon::None, parent);
}

// Gives 0 without a document or session, which OnModulePollDone treats like a logger of type 0 and
// answers with the VE build.
std::uint8_t LoggerTypeOf(const CNetDoc* doc)
{
    const CLoggerSession* session = doc ? doc->GetLoggerSession() : nullptr;
    return session ? session->GetLoggerType() : std::uint8_t{0};
}

}  // namespace

// Empties the net and starts a poll. When the poll starts, this method returns with the net still
// empty, and OnModulePollDone fills it later. Declining at saveModified stops everything before
// anything is deleted.
void CNetView::OnQueryConfig()
{
    CNetDoc* doc = GetDocument();
    if (!doc || !doc->saveModified())
        return;
    ScrollToPosition({0, 0});
    if (IModulePoll* poll = doc->GetModulePoll())
        poll->ClearSlots();
    doc->DeleteObjects(true);
    // Called after the objects are deleted: entries whose icon has left the document are dropped
    // by address, without touching their connectors.
    ClearConnectorSelection();
    doc->setPathName(QStringLiteral("ProgramNet"));

    const CLoggerSession* session = doc->GetLoggerSession();
    if (session && session->IsConnected()) {
        doc->ClearNetCache({});
        m_pBus = doc->MakeModulePoll();
        // A poll that could not be asked for never calls back: told here,
        // as a logger that is not there.
        if (m_pBus && m_pBus->Start(this) == TS_COMM_OK)
            return;
    }
    ShowBox(this, "Please connect to the logger prior to polling for hardware",
            QStringLiteral("Logger Connection Error"));
    // Without a logger the net still receives the board's global icon.
    m_RowCounter = 1;
    CreateHardwareIcon(hw::kBoardModule, hw::kGlobal);
}

// Second half of the query. A missing or timed-out poll leaves the net as it is.
void CNetView::OnModulePollDone()
{
    CNetDoc* doc = GetDocument();
    IModulePoll* poll = doc ? doc->GetModulePoll() : nullptr;
    if (!poll || poll->TimedOut())
        return;
    // CreateHardwareIcon reads the poll through this member, so it has to be set before either
    // build starts.
    m_pBus = poll;
    const ModulePollResult& bus = poll->GetResult();
    m_RowCounter = 1;
    m_ColumnCounter = 0;
    if (LoggerTypeOf(doc) != 0)
        BuildVuVazeHardware(bus);
    else
        BuildVeHardware(bus);
}

void CNetView::BuildVuVazeHardware(const ModulePollResult& bus)
{
    CreateHardwareIcon(hw::kVuBoardModule, hw::kPowerManagement);
    for (int kind : {hw::kModbusClient, hw::kPressureSensor, hw::kGlobal, hw::kSupplyVoltage, hw::kColdJunction})
        CreateHardwareIcon(hw::kVuBoardModule, kind);
    CreateHardwareIcon(hw::kVuBoardModule, hw::kPowerManagement);
    // The channel is a hidden argument of CreateHardwareIcon, which reads this member; it must be
    // set before each call for a kind that depends on it.
    m_CurrentChannel = 0;
    CreateHardwareIcon(hw::kVuBoardModule, hw::kDigitalInput);

    for (int i = 0; i < 4; ++i) {
        std::string refusal;
        const int kind = hw::VuVazeChannelKind(i, bus.modelWord, refusal);
        if (kind == hw::kNone) {
            // The switches must be set right before the net can be built.
            ShowBox(this, refusal);
            return;
        }
        // The four switched inputs 0 to 3 become channels 6 to 9.
        m_CurrentChannel = i + 6;
        CreateHardwareIcon(hw::kVuBoardModule, kind);
    }
    // The order of the pairs is the order in which the icons take their rows: LEDs, relays, then
    // digital outputs.
    for (auto [channel, kind] : {std::pair{2, hw::kLed}, {3, hw::kLed}, {0, hw::kRelay}, {1, hw::kRelay},
                                 {4, hw::kDigitalOutput}, {5, hw::kDigitalOutput}}) {
        m_CurrentChannel = channel;
        CreateHardwareIcon(hw::kVuBoardModule, kind);
    }
    ++m_RowCounter;
    EndHardwareBuild();
}

void CNetView::BuildVeHardware(const ModulePollResult& bus)
{
    CreateHardwareIcon(hw::kBoardModule, hw::kModbusClient);
    CreateHardwareIcon(hw::kBoardModule, hw::kPressureSensor);
    // kNone starts the chain of board kinds and also ends it: each call returns the kind that
    // follows the one passed in.
    for (int kind = NextBoardKind(hw::kBoardModule, hw::kNone); kind != hw::kNone;
         kind = NextBoardKind(hw::kBoardModule, kind))
        CreateHardwareIcon(hw::kBoardModule, kind);

    const std::uint16_t switches = bus.modelWord;
    m_CurrentChannel = 6;
    // One switch bit per channel, and a set bit means milliamps. With switches 0x5, channels 6 and
    // 8 are milliamp inputs and 7 is a thermocouple; a clear third bit makes channel 8 a low DC
    // voltage input instead.
    CreateHardwareIcon(hw::kBoardModule, switches & 0x1 ? hw::kMilliamp : hw::kThermocouple);
    m_CurrentChannel = 7;
    CreateHardwareIcon(hw::kBoardModule, switches & 0x2 ? hw::kMilliamp : hw::kThermocouple);
    m_CurrentChannel = 8;
    CreateHardwareIcon(hw::kBoardModule, switches & 0x4 ? hw::kMilliamp : hw::kVdcLow);
    m_CurrentChannel = 0;
    // The same chain again, entered at the digital inputs and with the channel back at 0.
    for (int kind = hw::kDigitalInput; kind != hw::kNone; kind = NextBoardKind(hw::kBoardModule, kind))
        CreateHardwareIcon(hw::kBoardModule, kind);
    ++m_RowCounter;

    for (int slot = 0; slot < ModulePollResult::kSlotCount; ++slot)
        if (bus.IsSlotPresent(slot) && bus.IsSlotFirmwareValid(slot))
            BuildModuleIcons(bus, slot);
    EndHardwareBuild();
}

void CNetView::BuildModuleIcons(const ModulePollResult& bus, int slot)
{
    const TbusModuleRecord& record = bus.GetSlotRecord(slot);
    // The module's bus address takes the place that the board constants have for icons of the
    // logger itself.
    const int address = record.Address();
    switch (record.Type()) {
    case hw::kModuleTsim2:
        for (int channel : kTsim2Inputs) {
            m_CurrentChannel = channel;
            CreateHardwareIcon(address, hw::kTsim2EventCount);
        }
        for (int channel : kTsim2FrequencyInputs) {
            m_CurrentChannel = channel;
            CreateHardwareIcon(address, hw::kTsim2FrequencyIn);
        }
        for (int channel : kTsim2FrequencyOutputs) {
            m_CurrentChannel = channel;
            CreateHardwareIcon(address, hw::kTsim2FrequencyOut);
        }
        m_CurrentChannel = 29;
        CreateHardwareIcon(address, hw::kTsim2FiveVolt);
        break;
    case hw::kModuleTsim3: CreateWirelessIcons(address); break;
    case hw::kModuleTsim7: {
        // The cold junction has its own channel 9, apart from inputs 0 to 7.
        m_CurrentChannel = 9;
        CreateHardwareIcon(address, hw::kColdJunction);
        const std::uint16_t status = bus.GetSlotStatus(slot);
        for (int channel = 0; channel < 8; ++channel) {
            const int kind = hw::Tsim7ChannelKind(status, channel);
            // A wrong switch costs just this channel, unlike on the VU-Vaze, where it ends the
            // build. The message names the channel by letter, so 3 is shown as D.
            if (kind == hw::kNone) {
                ShowBox(this,
                        "Invalid TSIM-7 Switch Setting, input icon will not be created:     \n  Address = " +
                            std::to_string(address) + "\n  Channel = " + static_cast<char>('A' + channel),
                        QStringLiteral("TSIM-7 Error"));
                continue;
            }
            m_CurrentChannel = channel;
            CreateHardwareIcon(address, kind);
        }
        break;
    }
    default: break;
    }
}

void CNetView::EndHardwareBuild()
{
    CNetDoc* doc = GetDocument();
    UpdateAllViews(doc, nullptr, kHintAll);
    update();
    // Modified is cleared after the views are updated, so a net that was just built does not count
    // as edited.
    doc->setModified(false);
}

int CNetView::NextBoardKind(int module, int kind)
{
    return hw::NextBoardKind(module, kind, m_CurrentChannel);
}

// Places one icon for the given module and kind at m_CurrentChannel. True means the net has such
// an icon, whether made now or there before; false means none was made, and kNone merely refreshes
// the views.
bool CNetView::CreateHardwareIcon(int module, int kind)
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return false;
    if (kind == hw::kNone) {
        UpdateAllViews(doc, nullptr, kHintAll);
        update();
        return false;
    }
    // The row is counted before the checks, so a kind that is already present or cannot be made
    // still uses up its row.
    CRect rect = ColumnIconRect(m_RowCounter++);
    if (!hw::IsHardwareKind(kind)) {
        ShowBox(this, "CreateHardwareIcon (NULL) ");
        return false;
    }
    const HardwareKind* hardware = doc->GetIconKinds().FindHardwareKind(kind, module);
    if (!hardware) {
        ShowBox(this, "CreateHardwareIcon (NULL) ");
        return false;
    }
    // The poll of the running build is preferred; without one, the result kept by the document is
    // used.
    const ModulePollResult* bus = m_pBus ? &m_pBus->GetResult() : doc->GetModulePollResult();
    const HardwarePlacement where{module, m_CurrentChannel, LoggerTypeOf(doc), bus};
    for (const auto& object : doc->GetObjects())
        if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get()); icon && hardware->standsFor(*icon, where))
            return true;
    // A top-row icon is placed by column and gives its row back: if the counter went from 5 to 6
    // above, it returns to 5 for the next icon.
    if (hardware->inTopRow) {
        rect = RowIconRect(m_ColumnCounter++);
        --m_RowCounter;
    }
    std::unique_ptr<CDravexIcon> icon = hardware->place(rect, where);
    if (!icon) {
        ShowBox(this, "CreateHardwareIcon (NULL) ");
        return false;
    }
    doc->AddObject(std::move(icon));
    // The global icon takes two rows.
    if (kind == hw::kGlobal)
        ++m_RowCounter;
    return true;
}

// Places several icons for one module; they share one placement and differ in their row alone.
void CNetView::CreateWirelessIcons(int module)
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    const HardwareKind* wireless = doc->GetIconKinds().FindHardwareKind(hw::kWireless, module);
    if (!wireless) {
        ShowBox(this, "Error Creating TSIM-3 Icon");
        return;
    }
    // A module whose icons the net already has gets no second set.
    const HardwarePlacement where{module, m_CurrentChannel, LoggerTypeOf(doc),
                                  m_pBus ? &m_pBus->GetResult() : nullptr};
    // Checked once before the loop, so the icons placed below do not count against one another.
    for (const auto& object : doc->GetObjects())
        if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get()); icon && wireless->standsFor(*icon, where))
            return;
    for (int i = 0; i < kTsim3Placements; ++i) {
        std::unique_ptr<CDravexIcon> icon = wireless->place(ColumnIconRect(m_RowCounter++), where);
        if (!icon) {
            ShowBox(this, "Error Creating TSIM-3 Icon");
            // A failed icon leaves its row empty, and the remaining ones are still tried.
            continue;
        }
        doc->AddObject(std::move(icon));
    }
}

void CNetView::RemovePowerManagementIcon()
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    const HardwareKind* power = doc->GetIconKinds().FindHardwareKind(hw::kPowerManagement, hw::kBoardModule);
    if (!power)
        return;
    const HardwarePlacement anywhere{0, 0, LoggerTypeOf(doc), doc->GetModulePollResult()};
    for (const auto& object : doc->GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()); icon && power->standsFor(*icon, anywhere)) {
            // Removing the object changes the list this loop is walking, so the method has to
            // return right after it. At most one icon is removed per call.
            std::unique_ptr<CDravexObj> owned = doc->RemoveObject(icon);
            owned->Remove();
            doc->setModified(true);
            update();
            return;
        }
}
