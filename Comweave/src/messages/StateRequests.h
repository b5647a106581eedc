#pragma once
// Request payloads of the logger's state and clock, run control, front panel,
// passwords and users, configuration items, link control and tests. One
// builder per export (BuildTimeSetPayload builds the payload of CxTimeSet);
// see RequestPayload.h for the common rules.

#include "messages/RequestPayload.h"

#include <cstddef>
#include <cstdint>

namespace comweave {

constexpr std::size_t kPassWdFieldLength = 24;
constexpr std::size_t kPassManTextLength = 24;
constexpr std::size_t kPanelTextLength = 32;
constexpr std::size_t kResetTextLength = 16;
constexpr int kCfSetMaxValueLength = 1018;  // CxCfSet tests this before the link status
constexpr std::size_t kUTestMaxLength = 501;
constexpr std::size_t kPingMaxLength = 501;

int BuildStateGetPayload(Payload& out);                                          // TSM_STATEGET
int BuildTimeSetPayload(std::uint32_t time, bool bigEndian, Payload& out);       // TSM_TIMESET
int BuildSFlagClrPayload(std::uint32_t mask, bool bigEndian, Payload& out);      // TSM_SFLAGCLR

// TSM_PASSWD: three 24-byte text fields.
int BuildPassWdPayload(const char* first, const char* second, const char* third, Payload& out);

// TSM_PASSMAN: the 60-byte password management record, of which functions 0
// and 4 send the first 4 bytes and function 3 the first 28.
int BuildPassManPayload(std::uint8_t function, std::uint8_t index, const char* firstText, const char* secondText,
                        std::uint32_t firstNumber, std::uint32_t secondNumber, bool bigEndian, Payload& out);

int BuildPanelGetPayload(Payload& out);                                          // TSM_PANELGET
int BuildPanelSetPayload(std::uint8_t first, std::uint8_t second, const char* text, Payload& out);  // TSM_PANELSET
int BuildRunPayload(std::uint16_t run, bool bigEndian, Payload& out);            // TSM_RUN: 1 run, 0 halt
int BuildBaseCfgPayload(Payload& out);                                           // TSM_BASECFG
int BuildCfGetPayload(std::uint16_t item, bool bigEndian, Payload& out);         // TSM_CFGET

// TSM_CFSET: flag, item, then the value with its integer fields in wire order.
// Answers TS_COMM_BAD_PARAMETER for a length over kCfSetMaxValueLength or one
// that does not fit a typed item (ConfigItems.h).
int BuildCfSetPayload(std::uint8_t flag, std::uint8_t item, const void* value, int length, bool bigEndian,
                      Payload& out);

int BuildCfEnumPayload(Payload& out);                                            // TSM_CFENUM
int BuildPwStatusPayload(Payload& out);                                          // TSM_PWSTATUS
int BuildHttPassPayload(std::uint16_t mode, std::uint32_t value, bool bigEndian, Payload& out);  // TSM_HTTPASS
int BuildHTestPayload(std::uint16_t test, bool bigEndian, Payload& out);         // TSM_HTEST
int BuildResetPayload(std::uint16_t kind, const char* text, bool bigEndian, Payload& out);  // TSM_RESET
int BuildRtExGetPayload(Payload& out);                                           // TSM_RTEXGET
int BuildOobSPayload(std::uint16_t value, bool bigEndian, Payload& out);         // TSM_OOBS
int BuildBRatePayload(std::uint16_t rate, bool bigEndian, Payload& out);         // TSM_BRATE
int BuildDiscoPayload(Payload& out);                                             // TSM_DISCO
int BuildUTestPayload(const void* data, int length, Payload& out);               // TSM_UTEST, cut to 501 bytes
int BuildPingPayload(const char* text, Payload& out);                            // TSM_PING, no terminator, cut to 501
int BuildGenErrorPayload(std::uint16_t code, bool bigEndian, Payload& out);      // TSM_GENERROR

}  // namespace comweave
