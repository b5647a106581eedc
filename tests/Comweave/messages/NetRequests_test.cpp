/*
 * Checks the exact payloads of the network, I/O, real-time and icon request builders, and what
 * they do with data that is too long, odd in length, negative in length or missing. The first
 * table compares whole payloads in both byte orders, the second result codes and lengths, and the
 * last test the bytes that remain after padding or cutting. Apart from plain headers followed by
 * raw data, two builders shape their data: NetSet pads to an even length, and IoPiSet works in
 * whole 6-byte records.
 */
#include "messages/NetRequests.h"

#include "Comweave.h"
#include "MessageBytes.h"
#include "RequestTables.h"

#include <gtest/gtest.h>

using namespace comweave;
using namespace msgtest;

namespace {

TEST(NetRequests, PayloadsInBothByteOrders)
{
    // Expected payloads come in the order flag false, flag true. Only header integers turn around
    // with the flag, and IoPiSet's record values with them; other data bytes stay as given. A null
    // block is accepted by NetSet when its length is 0, and the payload is then just the 4-byte
    // number.
    CheckRequests({
        {"NetGet", [](bool be, Payload& o) { return BuildNetGetPayload(0x11223344, be, o); },
         {0x44, 0x33, 0x22, 0x11}, {0x11, 0x22, 0x33, 0x44}},
        {"NetSet", [](bool be, Payload& o) {
             // The array is gone once the lambda returns, so the payload must hold its own copy of
             // the bytes.
             const std::uint8_t block[] = {0xAA, 0xBB};
             return BuildNetSetPayload(0x10, block, 2, be, o);
         },
         {0x10, 0x00, 0x00, 0x00, 0xAA, 0xBB}, {0x00, 0x00, 0x00, 0x10, 0xAA, 0xBB}},
        {"NetSet odd block gets a zero", [](bool be, Payload& o) {
             const std::uint8_t block[] = {0xAA, 0xBB, 0xCC};
             // The length passed is the real one, 3; the builder adds the zero itself, giving 4 +
             // 3 + 1 = 8 bytes.
             return BuildNetSetPayload(0x0400, block, 3, be, o);
         },
         {0x00, 0x04, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0x00}, {0x00, 0x00, 0x04, 0x00, 0xAA, 0xBB, 0xCC, 0x00}},
        {"NetSet empty block", [](bool be, Payload& o) { return BuildNetSetPayload(1, nullptr, 0, be, o); },
         {0x01, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x01}},
        {"NetParm", [](bool, Payload& o) { return BuildNetParmPayload(o); }, {}, {}},
        {"NetInit", [](bool, Payload& o) { return BuildNetInitPayload(o); }, {}, {}},
        {"IoPiGet", [](bool be, Payload& o) {
             const std::uint8_t data[] = {0xAA};
             // The header is 4 + 2 bytes with no gap after the 16-bit number, so the data byte
             // lands at index 6.
             return BuildIoPiGetPayload(0x01020304, 0x0506, data, 1, be, o);
         },
         {0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0xAA}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xAA}},
        {"IoPiSet", [](bool be, Payload& o) {
             // Two records {byte, byte, u32 in host order}: 0x11223344 and 0x0A0B0C0D.
             const std::uint8_t records[] = {0x01, 0x02, 0x44, 0x33, 0x22, 0x11, 0x03, 0x04, 0x0D, 0x0C, 0x0B, 0x0A};
             // 12 is a byte count, not a record count. With the flag set, the u32 at bytes 2-5 of
             // each 6-byte record is reversed and the two single bytes before it stay put, so 44
             // 33 22 11 goes out as 11 22 33 44.
             return BuildIoPiSetPayload(0x0102, records, 12, be, o);
         },
         {0x02, 0x01, 0x01, 0x02, 0x44, 0x33, 0x22, 0x11, 0x03, 0x04, 0x0D, 0x0C, 0x0B, 0x0A},
         {0x01, 0x02, 0x01, 0x02, 0x11, 0x22, 0x33, 0x44, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"RttId", [](bool be, Payload& o) { return BuildRttIdPayload(5, be, o); },
         {0x05, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x05}},
        {"RtGet", [](bool be, Payload& o) { return BuildRtGetPayload(0x01000000, be, o); },
         {0x00, 0x00, 0x00, 0x01}, {0x01, 0x00, 0x00, 0x00}},
        {"RtStreamReq", [](bool be, Payload& o) { return BuildRtStreamReqPayload(1, be, o); },
         {0x01, 0x00}, {0x00, 0x01}},
        {"IcpMsg", [](bool be, Payload& o) { return BuildIcpMsgPayload(0x0102, "xy", 2, be, o); },
         {0x02, 0x01, 0x78, 0x79}, {0x01, 0x02, 0x78, 0x79}},
        {"IconMsg", [](bool be, Payload& o) {
             const std::uint8_t data[] = {0xAA};
             return BuildIconMsgPayload(1, 2, data, 1, be, o);
         },
         {0x01, 0x00, 0x02, 0x00, 0xAA}, {0x00, 0x01, 0x00, 0x02, 0xAA}},
        {"IconStruct", [](bool be, Payload& o) { return BuildIconStructPayload(1, 2, 0x03040506, be, o); },
         {0x01, 0x00, 0x02, 0x00, 0x06, 0x05, 0x04, 0x03}, {0x00, 0x01, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {"RtfGet", [](bool, Payload& o) { return BuildRtfGetPayload(o); }, {}, {}},
        {"RteGet", [](bool, Payload& o) { return BuildRteGetPayload(o); }, {}, {}},
        {"RtwGet", [](bool, Payload& o) { return BuildRtwGetPayload(o); }, {}, {}},
    });
}

// Longer than 1020, the largest length passed with it, so a builder that failed to cut would still
// read inside the vector.
const Bytes kNetRequestsData = Ramp(1100);
// Relies on kNetRequestsData being defined above it, since initialisation follows the order of
// definition.
const std::uint8_t* const netData = kNetRequestsData.data();

TEST(NetRequests, Limits)
{
    // NetSet's limit applies to the block: 1013 is padded to 1014 and gives 1018, while 1015 is
    // refused. IoPiGet, IcpMsg and IconMsg cut instead, each to a payload of 1020. IoPiSet rounds
    // down to whole records: 20 bytes hold 3 (18 bytes) and 5 bytes hold none, leaving the 2-byte
    // header. Its most is 169 records, 2 + 169 * 6 = 1016. Negative lengths are refused, not
    // treated as empty.
    CheckLimits({
        {"NetSet 1014", [](Payload& o) { return BuildNetSetPayload(0, netData, 1014, true, o); }, TS_COMM_OK, 1018},
        {"NetSet 1013, padded", [](Payload& o) { return BuildNetSetPayload(0, netData, 1013, true, o); }, TS_COMM_OK, 1018},
        {"NetSet 1015", [](Payload& o) { return BuildNetSetPayload(0, netData, 1015, true, o); }, TS_COMM_BAD_PARAMETER, 0},
        {"NetSet null", [](Payload& o) { return BuildNetSetPayload(0, nullptr, 2, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"IoPiGet 1014", [](Payload& o) { return BuildIoPiGetPayload(0, 0, netData, 1014, true, o); }, TS_COMM_OK, 1020},
        {"IoPiGet 1015, cut", [](Payload& o) { return BuildIoPiGetPayload(0, 0, netData, 1015, true, o); },
         TS_COMM_OK, 1020},
        {"IoPiGet negative", [](Payload& o) { return BuildIoPiGetPayload(0, 0, netData, -1, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"IoPiSet 20 bytes: three records", [](Payload& o) { return BuildIoPiSetPayload(0, netData, 20, true, o); },
         TS_COMM_OK, 2 + 18},
        {"IoPiSet 5 bytes: none", [](Payload& o) { return BuildIoPiSetPayload(0, netData, 5, true, o); }, TS_COMM_OK, 2},
        {"IoPiSet 169 records", [](Payload& o) { return BuildIoPiSetPayload(0, netData, 1014, true, o); },
         TS_COMM_OK, 1016},
        {"IoPiSet 170 records, cut", [](Payload& o) { return BuildIoPiSetPayload(0, netData, 1020, true, o); },
         TS_COMM_OK, 1016},
        {"IoPiSet negative", [](Payload& o) { return BuildIoPiSetPayload(0, netData, -6, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"IoPiSet null", [](Payload& o) { return BuildIoPiSetPayload(0, nullptr, 6, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"IcpMsg 1018", [](Payload& o) { return BuildIcpMsgPayload(0, netData, 1018, true, o); }, TS_COMM_OK, 1020},
        {"IcpMsg 1019, cut", [](Payload& o) { return BuildIcpMsgPayload(0, netData, 1019, true, o); }, TS_COMM_OK, 1020},
        {"IcpMsg negative", [](Payload& o) { return BuildIcpMsgPayload(0, netData, -1, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"IconMsg 1016", [](Payload& o) { return BuildIconMsgPayload(0, 0, netData, 1016, true, o); }, TS_COMM_OK, 1020},
        {"IconMsg 1017, cut", [](Payload& o) { return BuildIconMsgPayload(0, 0, netData, 1017, true, o); },
         TS_COMM_OK, 1020},
        {"IconMsg null", [](Payload& o) { return BuildIconMsgPayload(0, 0, nullptr, 1, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
    });
}

TEST(NetRequests, CutDataKeepsItsFirstBytes)
{
    Payload out;
    ASSERT_EQ(BuildNetSetPayload(0, netData, 1013, false, out), TS_COMM_OK);
    // All 1013 bytes survive, and the padding zero sits behind them at index 1017.
    EXPECT_EQ(Of(out), Cat({Zeros(4), Bytes(netData, netData + 1013), Zeros(1)}));
    ASSERT_EQ(BuildIoPiGetPayload(0, 0, netData, 1015, false, out), TS_COMM_OK);
    // The 6-byte header leaves 1020 - 6 = 1014 data bytes, so only the last one is dropped.
    EXPECT_EQ(Of(out), Cat({Zeros(6), Bytes(netData, netData + 1014)}));
    ASSERT_EQ(BuildIcpMsgPayload(0, netData, 1019, false, out), TS_COMM_OK);
    EXPECT_EQ(Of(out), Cat({Zeros(2), Bytes(netData, netData + 1018)}));
    ASSERT_EQ(BuildIconMsgPayload(0, 0, netData, 1017, false, out), TS_COMM_OK);
    // Two 16-bit numbers come first, so 1020 - 4 = 1016 data bytes remain.
    EXPECT_EQ(Of(out), Cat({Zeros(4), Bytes(netData, netData + 1016)}));
    // Three whole records of the 20 bytes; their u32 (bytes 2-5 of each) reversed.
    ASSERT_EQ(BuildIoPiSetPayload(0, netData, 20, true, out), TS_COMM_OK);
    // Offsets count from the first record, not from the payload start, hence 6 * n + 2. The first
    // record, 01 02 03 04 05 06, becomes 01 02 06 05 04 03; the two bytes left after the third
    // record are not sent.
    EXPECT_EQ(Of(out), Cat({Zeros(2), Reversed(Bytes(netData, netData + 18), {{2, 4}, {8, 4}, {14, 4}})}));
}

}  // namespace
