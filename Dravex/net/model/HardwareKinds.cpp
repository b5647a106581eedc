/*
 * Stateless rules over the hardware kind numbers: one tests membership, one steps through fixed
 * sequences, and the rest translate between switch bits and input kinds. NextBoardKind relies on
 * its caller to pass back the kind and channel it last got until kNone comes. Tsim7ChannelKind and
 * SetTsim7ChannelSwitches share one bit layout, so a change to either must be made in both.
 */
#include "HardwareKinds.h"

#include <algorithm>
#include <array>

namespace hw {

bool IsHardwareKind(int kind)
{
    static constexpr std::array kKinds{kGlobal,          kSupplyVoltage,      kDigitalInput,     kColdJunction,
                                       kVdcHigh,         kVdcLow,             kMilliamp,         kThermocouple,
                                       kModuleMilliamp,  kModuleVdcLow,       kModuleVdcHigh,    kModuleThermocouple,
                                       kFiveVolt,        kLed,                kRelay,            kDigitalOutput,
                                       kDac,             kPressureSensor,     kModbusClient,     kModbusClientOff,
                                       kPowerManagement, kTsim2EventCount,    kTsim2FrequencyIn, kTsim2FrequencyOut,
                                       kTsim2FiveVolt};
    return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

int NextBoardKind(int module, int kind, int& channel)
{
    // A module's sequence has a single step, and channel is left as the caller had it.
    if (module >= 0)
        return kind == kNone ? kColdJunction : kNone;
    switch (kind) {
    case kNone: channel = 0; return kGlobal;
    case kGlobal: return kSupplyVoltage;
    case kSupplyVoltage: return kColdJunction;
    case kColdJunction: channel = 6; return kFiveVolt;
    case kFiveVolt: channel = 2; return kLed;
    case kLed:
        // Channel came in as 2, so the first pass gives LED 3; the next reaches 4 and starts the
        // relays at 0.
        if (++channel < 4)
            return kLed;
        channel = 0;
        return kRelay;
    case kRelay:
        if (++channel < 2)
            return kRelay;
        channel = 4;
        return kDigitalOutput;
    case kDigitalOutput:
        if (++channel < 6)
            return kDigitalOutput;
        channel = 0;
        return kDac;
    case kDac:
        // The DACs are not neighbours, so the channel itself tells which was given last: after 0
        // comes 4, after 4 the end.
        if (channel == 0) {
            channel = 4;
            return kDac;
        }
        return kNone;
    case kDigitalInput: return ++channel < 4 ? kDigitalInput : kNone;
    default: return kNone;
    }
}

int VuVazeChannelKind(int index, std::uint16_t modelWord, std::string& refusal)
{
    const char letter = static_cast<char>('A' + std::clamp(index, 0, 3));
    // Index 1 shifts by 3, so a model word of 0x0010 gives code 2, Vdc high on channel B.
    const int code = (modelWord >> (3 * std::clamp(index, 0, 3))) & 7;
    // Writes refusal only when a setting is refused; a valid one leaves the caller's string
    // untouched.
    const auto refuse = [&](const char* tail) {
        refusal = std::string("Invalid DIP switch setting on Analog Channel ") + letter + tail;
        return kNone;
    };
    switch (code) {
    case 1: return kVdcLow;
    case 2: return index == 3 ? refuse(". VDC Hi Not Supported") : kVdcHigh;
    case 5: return index == 3 ? refuse(". mA Not Supported") : kMilliamp;
    case 0: return refuse("");
    default: return refuse(". ");
    }
}

int Tsim7ChannelKind(std::uint16_t status, int channel)
{
    if (channel >= 0 && channel < 4) {
        // The shifts are 13, 10, 7 and 4 for channels 0 to 3: a status of 0xA000 gives channel 0
        // code 5, mA.
        switch ((status >> (13 - 3 * channel)) & 7) {
        case 2: return kModuleVdcHigh;
        case 4: return kModuleVdcLow;
        case 5: return kModuleMilliamp;
        default: return kNone;
        }
    }
    if (channel >= 4 && channel < 8)
        return status & (0x0008 >> (channel - 4)) ? kModuleMilliamp : kModuleVdcLow;
    return kNone;
}

void SetTsim7ChannelSwitches(std::uint16_t& status, int channel, int kindBits)
{
    if (channel >= 0 && channel < 4) {
        const int shift = 13 - 3 * channel;
        const int code = kindBits == 0x08 ? 5 : kindBits == 0x20 ? 2 : 4;
        // The old code is cleared first, or its bits would mix with the new one. Vdc high on
        // channel 1 puts 2 at bit 10, which sets 0x0800.
        status = static_cast<std::uint16_t>((status & ~(7 << shift)) | code << shift);
    } else if (channel >= 4 && channel < 8) {
        const auto bit = static_cast<std::uint16_t>(0x0008 >> (channel - 4));
        status = static_cast<std::uint16_t>(kindBits == 0x08 ? status | bit : status & ~bit);
    }
}

}  // namespace hw
