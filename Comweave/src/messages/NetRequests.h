#pragma once
// Request payloads of the net image transfer, I/O points, the icons of the
// running net and real-time values. One builder per export; see
// RequestPayload.h for the common rules.

#include "messages/RequestPayload.h"

#include <cstddef>
#include <cstdint>

namespace comweave {

constexpr std::size_t kNetSetMaxLength = 1014;
constexpr std::size_t kIoPiGetMaxLength = 1014;
constexpr std::size_t kIoPiSetRecordLength = 6;   // byte, byte, u32
constexpr std::size_t kIoPiSetMaxRecords = 169;   // 1014 bytes
constexpr std::size_t kIcpMsgMaxLength = 1018;
constexpr std::size_t kIconMsgMaxLength = 1016;

int BuildNetGetPayload(std::uint32_t offset, bool bigEndian, Payload& out);      // TSM_NETGET

// TSM_NETSET: offset, the block, and a zero byte when 4 + length is odd.
// A block over kNetSetMaxLength answers TS_COMM_BAD_PARAMETER.
int BuildNetSetPayload(std::uint32_t offset, const void* data, std::uint16_t length, bool bigEndian, Payload& out);

int BuildNetParmPayload(Payload& out);                                           // TSM_NETPARM
int BuildNetInitPayload(Payload& out);                                           // TSM_NETINIT

// TSM_IOPIGET: u32, u16, then the data cut to kIoPiGetMaxLength.
int BuildIoPiGetPayload(std::uint32_t first, std::uint16_t second, const void* data, int length, bool bigEndian,
                        Payload& out);

// TSM_IOPISET: u16, then whole 6-byte records {byte, byte, u32 in host order}
// with their u32 turned to wire order; a partial record is dropped and at
// most kIoPiSetMaxRecords go.
int BuildIoPiSetPayload(std::uint16_t first, const void* records, int length, bool bigEndian, Payload& out);

int BuildRttIdPayload(std::uint32_t startId, bool bigEndian, Payload& out);      // TSM_RTTID
int BuildRtGetPayload(std::uint32_t value, bool bigEndian, Payload& out);        // TSM_RTGET
int BuildRtStreamReqPayload(std::uint16_t on, bool bigEndian, Payload& out);     // TSM_RTSTREAMREQ: 1 start, 0 stop

// TSM_ICPMSG: u16, then the data cut to kIcpMsgMaxLength.
int BuildIcpMsgPayload(std::uint16_t first, const void* data, int length, bool bigEndian, Payload& out);

// TSM_ICONMSG: u16, u16, then the data cut to kIconMsgMaxLength.
int BuildIconMsgPayload(std::uint16_t first, std::uint16_t second, const void* data, int length, bool bigEndian,
                        Payload& out);

int BuildIconStructPayload(std::uint16_t first, std::uint16_t second, std::uint32_t third, bool bigEndian,
                           Payload& out);                                        // TSM_ICONSTRUCT
int BuildRtfGetPayload(Payload& out);                                            // TSM_RTFGET
int BuildRteGetPayload(Payload& out);                                            // TSM_RTEGET
int BuildRtwGetPayload(Payload& out);                                            // TSM_RTWGET

}  // namespace comweave
