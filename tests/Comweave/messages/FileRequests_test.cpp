/*
 * Pins down, byte by byte, the payloads that a family of request builders writes for file, memory,
 * flash and bus messages. One table gives builders fixed arguments and two expected payloads, one
 * for each byte order. A second table tries lengths around the limits, a negative length and null
 * pointers, and states the result code and payload length to expect. The last test compares the
 * content of payloads at or past their limit, which the length table does not look at. Expected
 * bytes are typed out or glued together by hand, so they do not depend on the builders.
 */
#include "messages/FileRequests.h"

#include "Comweave.h"
#include "MessageBytes.h"
#include "RequestTables.h"

#include <gtest/gtest.h>

#include <string>

using namespace comweave;
using namespace msgtest;

namespace {

const char kKeyA[] = "KEYA\0\1\2\3";        // 8 bytes, zeros inside copied as given
// Builders must take exactly eight characters and leave out the literal's closing zero:
// EraseSession expects these 8 bytes and nothing more.
const char kKeyB[] = "SESSION8";
const char kFile[] = "DATA0001.TSD";        // 12 bytes
// Spelled out because Text() takes a std::string, and one built from kKeyA would stop at the zero
// after KEYA and lose the last four bytes.
const Bytes kKeyABytes = {'K', 'E', 'Y', 'A', 0x00, 0x01, 0x02, 0x03};

// Integers follow the flag, while keys, names and raw data keep their order: FileGet's 0x00010203
// goes out as 03 02 01 00 or 00 01 02 03, and the session and file name behind it stay the same.
// Fields are packed without gaps, so VfsVerify's 16-bit 1 and its two 32-bit values take 2 + 4 + 4
// = 10 bytes.
TEST(FileRequests, PayloadsInBothByteOrders)
{
    // A row holds a name, the builder call, the payload for flag false and the payload for flag
    // true, in that order. Two similar pairs end differently: for "/a/b" FullPathFileGet adds a
    // closing zero and FileSizeGet does not, and for 3, 4, "abc" TbTran ends with a zero where
    // TbFlash stops after the c.
    CheckRequests({
        {"TBEnum", [](bool, Payload& o) { return BuildTBEnumPayload(o); }, {}, {}},
        {"ListSessions", [](bool, Payload& o) { return BuildListSessionsPayload(kKeyA, o); }, kKeyABytes, kKeyABytes},
        {"ListFiles", [](bool, Payload& o) { return BuildListFilesPayload(kKeyA, kKeyB, o); },
         Cat({kKeyABytes, Text("SESSION8")}), Cat({kKeyABytes, Text("SESSION8")})},
        {"ListSequential", [](bool, Payload& o) { return BuildListSequentialPayload(kKeyB, kKeyA, o); },
         Cat({Text("SESSION8"), kKeyABytes}), Cat({Text("SESSION8"), kKeyABytes})},
        {"ListSpecialIcon", [](bool, Payload& o) { return BuildListSpecialIconPayload(kKeyA, kKeyA, o); },
         Cat({kKeyABytes, kKeyABytes}), Cat({kKeyABytes, kKeyABytes})},
        {"LogCurrentData", [](bool, Payload& o) { return BuildLogCurrentDataPayload(o); }, {}, {}},
        {"FileGet", [](bool be, Payload& o) { return BuildFileGetPayload(0x00010203, kKeyB, kFile, be, o); },
         Cat({{0x03, 0x02, 0x01, 0x00}, Text("SESSION8"), Text("DATA0001.TSD")}),
         Cat({{0x00, 0x01, 0x02, 0x03}, Text("SESSION8"), Text("DATA0001.TSD")})},
        {"EraseAll", [](bool, Payload& o) { return BuildEraseAllPayload(o); }, {}, {}},
        {"EraseSession", [](bool, Payload& o) { return BuildEraseSessionPayload(kKeyB, o); },
         Text("SESSION8"), Text("SESSION8")},
        {"EraseFile", [](bool, Payload& o) { return BuildEraseFilePayload(kKeyB, kFile, o); },
         Text("SESSION8DATA0001.TSD"), Text("SESSION8DATA0001.TSD")},
        {"FullPathFileGet", [](bool be, Payload& o) { return BuildFullPathFileGetPayload(0x20, "/a/b", be, o); },
         Cat({{0x20, 0x00, 0x00, 0x00}, Text("/a/b"), Zeros(1)}),
         Cat({{0x00, 0x00, 0x00, 0x20}, Text("/a/b"), Zeros(1)})},
        {"FileSizeGet", [](bool, Payload& o) { return BuildFileSizeGetPayload("/a/b", o); }, Text("/a/b"),
         Text("/a/b")},
        {"DbmSet", [](bool be, Payload& o) { return BuildDbmSetPayload(0x0A0B0C0D, be, o); },
         {0x0D, 0x0C, 0x0B, 0x0A}, {0x0A, 0x0B, 0x0C, 0x0D}},
        {"MemRead", [](bool be, Payload& o) { return BuildMemReadPayload(0x20001000, 0x0100, be, o); },
         {0x00, 0x10, 0x00, 0x20, 0x00, 0x01}, {0x20, 0x00, 0x10, 0x00, 0x01, 0x00}},
        {"MemWrite", [](bool be, Payload& o) { return BuildMemWritePayload(0x20001000, "ab", 2, be, o); },
         {0x00, 0x10, 0x00, 0x20, 0x61, 0x62}, {0x20, 0x00, 0x10, 0x00, 0x61, 0x62}},
        {"FlashInit", [](bool be, Payload& o) { return BuildFlashInitPayload(0x01020304, 0x05060708, be, o); },
         {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
        {"FlashData", [](bool be, Payload& o) { return BuildFlashDataPayload(0x100, "xyz", 3, be, o); },
         {0x00, 0x01, 0x00, 0x00, 0x78, 0x79, 0x7A}, {0x00, 0x00, 0x01, 0x00, 0x78, 0x79, 0x7A}},
        {"FlashExec", [](bool be, Payload& o) { return BuildFlashExecPayload(0xA1A2A3A4, 0xB1B2B3B4, be, o); },
         {0xA4, 0xA3, 0xA2, 0xA1, 0xB4, 0xB3, 0xB2, 0xB1}, {0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4}},
        {"FlashVerify", [](bool, Payload& o) { return BuildFlashVerifyPayload(o); }, {}, {}},
        {"VfsInit", [](bool be, Payload& o) { return BuildVfsInitPayload(0x0102, kKeyA, be, o); },
         Cat({{0x02, 0x01}, kKeyABytes}), Cat({{0x01, 0x02}, kKeyABytes})},
        {"VfsData", [](bool be, Payload& o) { return BuildVfsDataPayload(0x0102, 0x00000400, "q", 1, be, o); },
         {0x02, 0x01, 0x00, 0x04, 0x00, 0x00, 0x71}, {0x01, 0x02, 0x00, 0x00, 0x04, 0x00, 0x71}},
        {"VfsVerify", [](bool be, Payload& o) { return BuildVfsVerifyPayload(1, 0x00001000, 0xDEADBEEF, be, o); },
         {0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0xEF, 0xBE, 0xAD, 0xDE},
         {0x00, 0x01, 0x00, 0x00, 0x10, 0x00, 0xDE, 0xAD, 0xBE, 0xEF}},
        {"DbFGet", [](bool be, Payload& o) { return BuildDbFGetPayload(0x200, be, o); },
         {0x00, 0x02, 0x00, 0x00}, {0x00, 0x00, 0x02, 0x00}},
        {"DbFCtl", [](bool be, Payload& o) { return BuildDbFCtlPayload(0x01020304, 0x05, be, o); },
         {0x04, 0x03, 0x02, 0x01, 0x05}, {0x01, 0x02, 0x03, 0x04, 0x05}},
        {"TbTran", [](bool, Payload& o) { return BuildTbTranPayload(3, 4, "abc", 3, o); },
         {0x03, 0x04, 0x61, 0x62, 0x63, 0x00}, {0x03, 0x04, 0x61, 0x62, 0x63, 0x00}},
        {"TbFlash", [](bool, Payload& o) { return BuildTbFlashPayload(3, 4, "abc", 3, o); },
         {0x03, 0x04, 0x61, 0x62, 0x63}, {0x03, 0x04, 0x61, 0x62, 0x63}},
        {"ReadCal", [](bool, Payload& o) { return BuildReadCalPayload(7, 8, o); }, {0x07, 0x08}, {0x07, 0x08}},
        {"MbTran", [](bool be, Payload& o) { return BuildMbTranPayload(0x01020304, 5, 6, "\x11\x22", 2, be, o); },
         {0x04, 0x03, 0x02, 0x01, 0x05, 0x06, 0x11, 0x22}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x11, 0x22}},
    });
}

// Byte i is (1 + i) mod 256, so a shifted or reordered copy shows. The longest length passed with
// this data is 1023, so 1100 bytes cover it even if a builder copied all it was told to.
const Bytes kData = Ramp(1100);
// Must stay below kData: globals in one file are initialised in the order they are defined. Static
// storage also lets the lambdas use it without a capture.
const std::uint8_t* const d = kData.data();
// Exceeds both path limits, 1015 and 1024; substr cuts the exact lengths from it.
const std::string kLongPath(2000, 'p');

TEST(FileRequests, Limits)
{
    // A refused request expects length 0. The limits differ: TbFlash may fill 2 + 1022 = 1024
    // bytes, while MemWrite stops at 4 + 1016 = 1020 and MbTran at 6 + 1017 = 1023. Past the
    // limit, MemWrite, TbTran and MbTran cut the data and still return TS_COMM_OK, VfsData and
    // TbFlash return TS_COMM_BAD_PARAMETER, and FlashData returns TS_COMM_ERROR. Code shared
    // between builders has to keep these apart.
    CheckLimits({
        {"FullPathFileGet 2000 characters", [](Payload& o) {
             // An overlong path is cut, not refused: 4 bytes for the number, 1015 characters and
             // the closing zero make 1020.
             return BuildFullPathFileGetPayload(0, kLongPath.c_str(), true, o);
         }, TS_COMM_OK, 4 + 1015 + 1},
        {"FullPathFileGet 1015 characters", [](Payload& o) {
             // The substr temporary lives until the end of the return expression, so its c_str()
             // is valid during the call but not after it.
             return BuildFullPathFileGetPayload(0, kLongPath.substr(0, 1015).c_str(), true, o);
         }, TS_COMM_OK, 4 + 1015 + 1},
        {"FullPathFileGet 1014 characters", [](Payload& o) {
             // One below the limit, the length follows the path: 4 + 1014 + 1 = 1019.
             return BuildFullPathFileGetPayload(0, kLongPath.substr(0, 1014).c_str(), true, o);
         }, TS_COMM_OK, 4 + 1014 + 1},
        {"FileSizeGet 1024 characters", [](Payload& o) {
             // With no number in front and no zero behind, the path alone may fill 1024 bytes.
             return BuildFileSizeGetPayload(kLongPath.substr(0, 1024).c_str(), o);
         }, TS_COMM_OK, 1024},
        {"FileSizeGet 1025 characters", [](Payload& o) {
             // One character more is refused, where FullPathFileGet would cut.
             return BuildFileSizeGetPayload(kLongPath.substr(0, 1025).c_str(), o);
         }, TS_COMM_BAD_PARAMETER, 0},
        {"MemWrite 1016", [](Payload& o) { return BuildMemWritePayload(0, d, 1016, true, o); }, TS_COMM_OK, 1020},
        {"MemWrite 1017, cut", [](Payload& o) { return BuildMemWritePayload(0, d, 1017, true, o); },
         TS_COMM_OK, 1020},
        {"FlashData 1016", [](Payload& o) { return BuildFlashDataPayload(0, d, 1016, true, o); }, TS_COMM_OK, 1020},
        {"FlashData 1017", [](Payload& o) { return BuildFlashDataPayload(0, d, 1017, true, o); }, TS_COMM_ERROR, 0},
        {"VfsData 1014", [](Payload& o) { return BuildVfsDataPayload(0, 0, d, 1014, true, o); }, TS_COMM_OK, 1020},
        {"VfsData 1015", [](Payload& o) { return BuildVfsDataPayload(0, 0, d, 1015, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"VfsData negative", [](Payload& o) { return BuildVfsDataPayload(0, 0, d, -1, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"TbTran 1017", [](Payload& o) { return BuildTbTranPayload(0, 0, d, 1017, o); }, TS_COMM_OK, 1020},
        {"TbTran 1018, cut", [](Payload& o) { return BuildTbTranPayload(0, 0, d, 1018, o); }, TS_COMM_OK, 1020},
        {"TbFlash 1022", [](Payload& o) { return BuildTbFlashPayload(0, 0, d, 1022, o); }, TS_COMM_OK, 1024},
        {"TbFlash 1023", [](Payload& o) { return BuildTbFlashPayload(0, 0, d, 1023, o); }, TS_COMM_BAD_PARAMETER, 0},
        {"MbTran 1017", [](Payload& o) { return BuildMbTranPayload(0, 0, 0, d, 1017, true, o); }, TS_COMM_OK, 1023},
        {"MbTran 1018, cut", [](Payload& o) { return BuildMbTranPayload(0, 0, 0, d, 1018, true, o); },
         TS_COMM_OK, 1023},
        {"ListSessions null key", [](Payload& o) { return BuildListSessionsPayload(nullptr, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"EraseFile null name", [](Payload& o) { return BuildEraseFilePayload(kKeyB, nullptr, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"FileGet null session", [](Payload& o) { return BuildFileGetPayload(0, nullptr, kFile, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"VfsInit null access", [](Payload& o) { return BuildVfsInitPayload(0, nullptr, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
        {"MemWrite null data", [](Payload& o) { return BuildMemWritePayload(0, nullptr, 4, true, o); },
         TS_COMM_BAD_PARAMETER, 0},
    });
}

TEST(FileRequests, CutDataKeepsItsFirstBytes)
{
    // One payload serves all five calls, so each builder must set the length and write its bytes
    // afresh. MemWrite leaves d[1015], which is 0xF8, at index 1019; TbTran's closing zero belongs
    // at that same index, so a stale byte there would fail the comparison.
    Payload out;
    ASSERT_EQ(BuildFullPathFileGetPayload(0, kLongPath.c_str(), false, out), TS_COMM_OK);
    // The cut drops characters from the end of the path and keeps the closing zero, at index 1019.
    EXPECT_EQ(Of(out), Cat({Zeros(4), Text(kLongPath.substr(0, 1015)), Zeros(1)}));
    ASSERT_EQ(BuildMemWritePayload(0, d, 1017, false, out), TS_COMM_OK);
    EXPECT_EQ(Of(out), Cat({Zeros(4), Bytes(d, d + 1016)}));
    ASSERT_EQ(BuildTbTranPayload(1, 2, d, 1018, out), TS_COMM_OK);
    // Room for the closing zero is kept when data is cut: 2 + 1017 + 1 = 1020.
    EXPECT_EQ(Of(out), Cat({{0x01, 0x02}, Bytes(d, d + 1017), Zeros(1)}));
    ASSERT_EQ(BuildTbFlashPayload(1, 2, d, 1022, out), TS_COMM_OK);
    // Nothing is cut here: 1022 bytes are the most TbFlash accepts, and the last of them lands at
    // index 1023.
    EXPECT_EQ(Of(out), Cat({{0x01, 0x02}, Bytes(d, d + 1022)}));
    ASSERT_EQ(BuildMbTranPayload(0, 1, 2, d, 1018, false, out), TS_COMM_OK);
    // The header is a 32-bit number and two single bytes, so the data starts at index 6 and its
    // 1018th byte is dropped.
    EXPECT_EQ(Of(out), Cat({Zeros(4), {0x01, 0x02}, Bytes(d, d + 1017)}));
}

}  // namespace
