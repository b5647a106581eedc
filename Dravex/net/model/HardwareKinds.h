#pragma once
// The hardware kinds of the module poll and the rules that turn what the
// poll found into them: the logger board's fixed channel sequence, the
// VU-Vaze's analog DIP switches and the isolated analog module's input
// switches. Plain rules, no widgets: the net view (NetViewHardware.cpp)
// places the icons.

#include <cstdint>
#include <string>

namespace hw {

// The module argument of the logger board: -1 on the VE family, -2 on a VU-Vaze.
inline constexpr int kBoardModule = -1;
inline constexpr int kVuBoardModule = -2;
// The end of a sequence.
inline constexpr int kNone = -1;

inline constexpr int kGlobal = 400;
inline constexpr int kSupplyVoltage = 401;
inline constexpr int kDigitalInput = 402;
inline constexpr int kColdJunction = 403;
inline constexpr int kVdcHigh = 404;
inline constexpr int kVdcLow = 405;
inline constexpr int kMilliamp = 406;
inline constexpr int kThermocouple = 407;
inline constexpr int kModuleMilliamp = 408;
inline constexpr int kModuleVdcLow = 409;
inline constexpr int kModuleVdcHigh = 410;
inline constexpr int kModuleThermocouple = 411;
inline constexpr int kFiveVolt = 412;
inline constexpr int kLed = 413;
inline constexpr int kRelay = 414;
inline constexpr int kDigitalOutput = 415;
inline constexpr int kDac = 416;
inline constexpr int kPressureSensor = 533;
inline constexpr int kModbusClient = 561;
inline constexpr int kModbusClientOff = 563;
inline constexpr int kPowerManagement = 10098;
inline constexpr int kTsim2EventCount = 12014;
inline constexpr int kTsim2FrequencyIn = 12015;
inline constexpr int kTsim2FrequencyOut = 12016;
inline constexpr int kTsim2FiveVolt = 12017;
// The wireless module's channel icon (its palette type id).
inline constexpr int kWireless = 10045;

// Module types of the 42-byte module record.
inline constexpr int kModuleTsim7 = 0;
inline constexpr int kModuleTsim2 = 1;
inline constexpr int kModuleTsim3 = 2;

// True for the kinds the net view knows how to place (the wireless icon
// is placed by its own rule and is not one of them).
bool IsHardwareKind(int kind);

// The next kind of a fixed sequence after kind (kNone: the first), moving
// channel as the sequence goes: the logger board's (module kBoardModule)
// global, supply, cold junction, 5 V output 6, LEDs 2 and 3, relays 0 and
// 1, digital outputs 4 and 5, DACs 0 and 4; its digital inputs 0 to 3
// (asked after kDigitalInput); an analog module's cold junction (module
// 0 or more). kNone ends a sequence.
int NextBoardKind(int module, int kind, int& channel);

// The kind of VU-Vaze analog channel index (0 to 3, A to D) from the DIP
// switches in the poll's model word (three switches a channel, channel A
// in the low bits): ON-OFF-OFF is Vdc low, OFF-ON-OFF Vdc high, ON-OFF-ON
// mA. Channel D has only the Vdc low range. kNone with refusal set to the
// message (channel letter filled in) for any other setting.
int VuVazeChannelKind(int index, std::uint16_t modelWord, std::string& refusal);

// The kind of isolated analog module input channel (0 to 7) from the
// module's status word: inputs A to D take 3-bit codes from bit 13 down
// (2 Vdc high, 4 Vdc low, 5 mA, anything else invalid: kNone); inputs E
// to H one bit each from bit 3 down (clear Vdc low, set mA).
int Tsim7ChannelKind(std::uint16_t status, int channel);
// The reverse: writes the switches of channel (0 to 7) for an input of
// kindBits (bits 3-5 of its configuration word: 8 mA, 0x20 Vdc high, any
// other Vdc low) into status, where Tsim7ChannelKind reads them.
void SetTsim7ChannelSwitches(std::uint16_t& status, int channel, int kindBits);

}  // namespace hw
