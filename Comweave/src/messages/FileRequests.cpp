/*
 * Packs the arguments of session, file, memory, firmware, web file system and module requests into
 * payloads the logger can read. Where arguments can be unusable, a builder checks them first; a
 * PayloadWriter then appends the fields in sending order, turning u16 and u32 values to wire order
 * and copying bytes untouched. Data that is too long is cut by some requests and refused by
 * others, so TS_COMM_OK does not always mean that everything given was packed. No state outlives a
 * call.
 */
#include "messages/FileRequests.h"

#include "messages/PayloadWriter.h"

#include <cstring>

namespace comweave {

namespace {

// Two fixed-width fields copied as given (list keys, session and file names).
int TwoFields(const void* first, std::size_t firstLength, const void* second, std::size_t secondLength,
              Payload& out)
{
    // Cleared before the check, so a refused call leaves an empty payload and not the length of an
    // earlier request.
    out.length = 0;
    if (!first || !second)
        return TS_COMM_BAD_PARAMETER;
    // The byte-order flag has no effect here, since only raw bytes are written.
    PayloadWriter w(out, false);
    w.Bytes(first, firstLength);
    w.Bytes(second, secondLength);
    return TS_COMM_OK;
}

int OneField(const void* field, std::size_t length, Payload& out)
{
    out.length = 0;
    if (!field)
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter(out, false).Bytes(field, length);
    return TS_COMM_OK;
}

// Callers have already checked the data and held its length to 1016 bytes, so the payload is at
// most 4 + 1016 = 1020 bytes.
int AddressAndData(std::uint32_t address, const void* data, std::size_t length, bool bigEndian, Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U32(address);
    w.Bytes(data, length);
    return TS_COMM_OK;
}

int TwoU32(std::uint32_t first, std::uint32_t second, bool bigEndian, Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U32(first);
    w.U32(second);
    return TS_COMM_OK;
}

}  // namespace

int BuildTBEnumPayload(Payload& out) { return EmptyPayload(out); }
int BuildListSessionsPayload(const void* key, Payload& out) { return OneField(key, kListKeyLength, out); }

int BuildListFilesPayload(const void* first, const void* second, Payload& out)
{
    return TwoFields(first, kListKeyLength, second, kListKeyLength, out);
}

int BuildListSequentialPayload(const void* first, const void* second, Payload& out)
{
    return TwoFields(first, kListKeyLength, second, kListKeyLength, out);
}

int BuildListSpecialIconPayload(const void* first, const void* second, Payload& out)
{
    return TwoFields(first, kListKeyLength, second, kListKeyLength, out);
}

int BuildLogCurrentDataPayload(Payload& out) { return EmptyPayload(out); }

int BuildFileGetPayload(std::uint32_t offset, const void* session, const void* file, bool bigEndian, Payload& out)
{
    out.length = 0;
    if (!session || !file)
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U32(offset);
    w.Bytes(session, kSessionNameLength);
    w.Bytes(file, kFileNameLength);
    return TS_COMM_OK;
}

int BuildEraseAllPayload(Payload& out) { return EmptyPayload(out); }
int BuildEraseSessionPayload(const void* session, Payload& out) { return OneField(session, kSessionNameLength, out); }

int BuildEraseFilePayload(const void* session, const void* file, Payload& out)
{
    return TwoFields(session, kSessionNameLength, file, kFileNameLength, out);
}

int BuildFullPathFileGetPayload(std::uint32_t offset, const char* path, bool bigEndian, Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U32(offset);
    // A null path counts as empty: Bytes copies nothing for a length of 0, and the payload is the
    // offset and one zero byte, 5 bytes in all. An overlong path is cut without an error, unlike
    // in BuildFileSizeGetPayload.
    w.Bytes(path, path ? strnlen(path, kFullPathMaxLength) : 0);
    w.Zeros(1);
    return TS_COMM_OK;
}

int BuildFileSizeGetPayload(const char* path, Payload& out)
{
    out.length = 0;
    // Looking one byte past the limit tells a path that just fits from one that is too long: 1024
    // characters pass, while longer ones give 1025 and are refused. A null path gives an empty
    // payload and TS_COMM_OK.
    const std::size_t length = path ? strnlen(path, kMaxPayloadLength + 1) : 0;
    if (length > kMaxPayloadLength)
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter(out, false).Bytes(path, length);
    return TS_COMM_OK;
}

int BuildDbmSetPayload(std::uint32_t value, bool bigEndian, Payload& out) { return U32Payload(value, bigEndian, out); }

int BuildMemReadPayload(std::uint32_t address, std::uint16_t length, bool bigEndian, Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U32(address);
    w.U16(length);
    return TS_COMM_OK;
}

int BuildMemWritePayload(std::uint32_t address, const void* data, std::uint16_t length, bool bigEndian, Payload& out)
{
    out.length = 0;
    if (!DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    // A longer block is cut and still answers TS_COMM_OK: of 2000 bytes the first 1016 go, and the
    // caller has to send the other 984 in a further request.
    return AddressAndData(address, data, CutTo(length, kMemWriteMaxLength), bigEndian, out);
}

int BuildFlashInitPayload(std::uint32_t first, std::uint32_t second, bool bigEndian, Payload& out)
{
    return TwoU32(first, second, bigEndian, out);
}

int BuildFlashDataPayload(std::uint32_t address, const void* data, std::uint16_t length, bool bigEndian, Payload& out)
{
    out.length = 0;
    // The length is tested before the pointer, so an oversized block answers TS_COMM_ERROR even
    // when data is null.
    if (length > kFlashDataMaxLength)
        return TS_COMM_ERROR;
    if (!DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    return AddressAndData(address, data, length, bigEndian, out);
}

int BuildFlashExecPayload(std::uint32_t first, std::uint32_t second, bool bigEndian, Payload& out)
{
    return TwoU32(first, second, bigEndian, out);
}

int BuildFlashVerifyPayload(Payload& out) { return EmptyPayload(out); }

int BuildVfsInitPayload(std::uint16_t first, const void* access, bool bigEndian, Payload& out)
{
    out.length = 0;
    if (!access)
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U16(first);
    w.Bytes(access, kVfsAccessLength);
    return TS_COMM_OK;
}

int BuildVfsDataPayload(std::uint16_t first, std::uint32_t offset, const void* data, int length, bool bigEndian,
                        Payload& out)
{
    out.length = 0;
    // DataUsable must come first: a length of -1 cast to size_t and added to 6 wraps to 5, which
    // would pass the limit. The u16 and u32 take 6 bytes, so at most 1014 data bytes are accepted.
    if (!DataUsable(data, length) || 6 + static_cast<std::size_t>(length) > kVfsDataMaxPayload)
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U16(first);
    w.U32(offset);
    w.Bytes(data, static_cast<std::size_t>(length));
    return TS_COMM_OK;
}

int BuildVfsVerifyPayload(std::uint16_t first, std::uint32_t length, std::uint32_t checksum, bool bigEndian,
                          Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U16(first);
    w.U32(length);
    w.U32(checksum);
    return TS_COMM_OK;
}

int BuildDbFGetPayload(std::uint32_t offset, bool bigEndian, Payload& out) { return U32Payload(offset, bigEndian, out); }

int BuildDbFCtlPayload(std::uint32_t value, std::uint8_t flag, bool bigEndian, Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U32(value);
    w.U8(flag);
    return TS_COMM_OK;
}

int BuildTbTranPayload(std::uint8_t module, std::uint8_t second, const void* data, std::uint16_t length,
                       Payload& out)
{
    out.length = 0;
    if (!DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, false);
    w.U8(module);
    w.U8(second);
    // At full length the payload is 2 + 1017 + 1 = 1020 bytes. Longer data loses its tail, but the
    // zero byte still follows.
    w.Bytes(data, CutTo(length, kTbTranMaxLength));
    w.Zeros(1);
    return TS_COMM_OK;
}

int BuildTbFlashPayload(std::uint8_t module, std::uint8_t second, const void* data, std::uint16_t length,
                        Payload& out)
{
    out.length = 0;
    // 1022 data bytes fill the frame exactly, 2 + 1022 = 1024. Longer data is refused here,
    // whereas BuildTbTranPayload cuts it.
    if (2 + static_cast<std::size_t>(length) > kMaxPayloadLength || !DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, false);
    w.U8(module);
    w.U8(second);
    w.Bytes(data, length);
    return TS_COMM_OK;
}

int BuildReadCalPayload(std::uint8_t first, std::uint8_t second, Payload& out)
{
    PayloadWriter w(out, false);
    w.U8(first);
    w.U8(second);
    return TS_COMM_OK;
}

int BuildMbTranPayload(std::uint32_t first, std::uint8_t second, std::uint8_t third, const void* data,
                       std::uint16_t length, bool bigEndian, Payload& out)
{
    out.length = 0;
    if (!DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U32(first);
    w.U8(second);
    w.U8(third);
    // The payload is at most 6 + 1017 = 1023 bytes; data beyond that is dropped and the call still
    // answers TS_COMM_OK.
    w.Bytes(data, CutTo(length, kMbTranMaxLength));
    return TS_COMM_OK;
}

}  // namespace comweave
