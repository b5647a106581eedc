/*
 * Packs net image blocks, I/O point data, icon messages and real-time queries into request
 * payloads. A builder that takes a caller's data empties the payload, refuses a negative length or
 * a null pointer with a length, then writes its header fields and the data through a
 * PayloadWriter. Only the records of BuildIoPiSetPayload have integers converted inside the data;
 * other data goes out byte for byte.
 */
#include "messages/NetRequests.h"

#include "messages/PayloadWriter.h"

#include <algorithm>

namespace comweave {

int BuildNetGetPayload(std::uint32_t offset, bool bigEndian, Payload& out) { return U32Payload(offset, bigEndian, out); }

int BuildNetSetPayload(std::uint32_t offset, const void* data, std::uint16_t length, bool bigEndian, Payload& out)
{
    out.length = 0;
    if (length > kNetSetMaxLength || !DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U32(offset);
    w.Bytes(data, length);
    // The 4 offset bytes do not change odd or even, so testing length alone is enough. The limit
    // of 1014 is even, so a padded block has at most 1013 bytes and the payload stays within 1018.
    if (length % 2)
        w.Zeros(1);
    return TS_COMM_OK;
}

int BuildNetParmPayload(Payload& out) { return EmptyPayload(out); }
int BuildNetInitPayload(Payload& out) { return EmptyPayload(out); }

int BuildIoPiGetPayload(std::uint32_t first, std::uint16_t second, const void* data, int length, bool bigEndian,
                        Payload& out)
{
    out.length = 0;
    if (!DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U32(first);
    w.U16(second);
    w.Bytes(data, CutTo(length, kIoPiGetMaxLength));
    return TS_COMM_OK;
}

int BuildIoPiSetPayload(std::uint16_t first, const void* records, int length, bool bigEndian, Payload& out)
{
    out.length = 0;
    if (!DataUsable(records, length))
        return TS_COMM_BAD_PARAMETER;
    // Dividing drops a partial record: 20 bytes give 3 records and the last 2 are ignored. At 169
    // records the payload is 2 + 169 * 6 = 1016 bytes. The cast relies on DataUsable having
    // refused a negative length.
    const std::size_t count = std::min(static_cast<std::size_t>(length) / kIoPiSetRecordLength, kIoPiSetMaxRecords);
    const auto* record = static_cast<const std::uint8_t*>(records);
    PayloadWriter w(out, bigEndian);
    w.U16(first);
    for (std::size_t i = 0; i < count; ++i, record += kIoPiSetRecordLength) {
        w.U8(record[0]);
        w.U8(record[1]);
        // The u32 follows the two bytes directly, at offset 2; a plain struct would normally pad
        // it to offset 4.
        w.U32(LoadU32(record + 2));
    }
    return TS_COMM_OK;
}

int BuildRttIdPayload(std::uint32_t startId, bool bigEndian, Payload& out) { return U32Payload(startId, bigEndian, out); }
int BuildRtGetPayload(std::uint32_t value, bool bigEndian, Payload& out) { return U32Payload(value, bigEndian, out); }

int BuildRtStreamReqPayload(std::uint16_t on, bool bigEndian, Payload& out) { return U16Payload(on, bigEndian, out); }

int BuildIcpMsgPayload(std::uint16_t first, const void* data, int length, bool bigEndian, Payload& out)
{
    out.length = 0;
    if (!DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U16(first);
    w.Bytes(data, CutTo(length, kIcpMsgMaxLength));
    return TS_COMM_OK;
}

int BuildIconMsgPayload(std::uint16_t first, std::uint16_t second, const void* data, int length, bool bigEndian,
                        Payload& out)
{
    out.length = 0;
    if (!DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U16(first);
    w.U16(second);
    w.Bytes(data, CutTo(length, kIconMsgMaxLength));
    return TS_COMM_OK;
}

int BuildIconStructPayload(std::uint16_t first, std::uint16_t second, std::uint32_t third, bool bigEndian,
                           Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U16(first);
    w.U16(second);
    w.U32(third);
    return TS_COMM_OK;
}

int BuildRtfGetPayload(Payload& out) { return EmptyPayload(out); }
int BuildRteGetPayload(Payload& out) { return EmptyPayload(out); }
int BuildRtwGetPayload(Payload& out) { return EmptyPayload(out); }

}  // namespace comweave
