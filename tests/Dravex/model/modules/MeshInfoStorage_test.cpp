// The wireless mesh node records: the fields of the 51-byte record, the
// enumeration answer that carries one (whole records only), and the store
// of sixteen slots by node number.

#include "MeshInfoStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using MeshBytes = std::vector<std::uint8_t>;

MeshBytes MeshRecordBytes(std::uint8_t node, const char* name)
{
    MeshBytes r(MeshNodeInfo::kSize, 0);
    r[0] = node;
    r[1] = 0xEE;  // not used
    const std::uint8_t address[] = {0x00, 0x13, 0xA2, 0x00, 0x40, 0x53, 0x88, 0xF2};
    std::copy(std::begin(address), std::end(address), r.begin() + 2);
    r[10] = 1;
    r[11] = 2;
    r[12] = 3;
    r[13] = 4;
    r[28] = 7;
    r[29] = 9;
    for (std::size_t i = 0; name[i] != 0 && i < MeshNodeInfo::kNameLength; ++i)
        r[MeshNodeInfo::kNameOffset + i] = static_cast<std::uint8_t>(name[i]);
    return r;
}

MeshNodeInfo MeshRecord(std::uint8_t node, const char* name = "")
{
    MeshNodeInfo record;
    const MeshBytes bytes = MeshRecordBytes(node, name);
    std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
    return record;
}

MeshBytes EnumAnswer(std::uint8_t operation, const MeshBytes& record)
{
    MeshBytes payload{5, operation};
    payload.insert(payload.end(), record.begin(), record.end());
    return payload;
}

TEST(MeshNodeInfo, ReadsEachFieldByteByByte)
{
    const MeshNodeInfo record = MeshRecord(2, "Boiler house");
    EXPECT_EQ(record.NodeNumber(), 2);
    const MeshBytes address(record.ModemAddress().begin(), record.ModemAddress().end());
    EXPECT_EQ(address, (MeshBytes{0x00, 0x13, 0xA2, 0x00, 0x40, 0x53, 0x88, 0xF2}));
    EXPECT_EQ(record.Firmware(), (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(record.ModuleType(), 1);
    EXPECT_EQ(record.MeshId(), 7);
    EXPECT_EQ(record.SecondNodeId(), 9);
    EXPECT_EQ(record.Name().Bytes(), "Boiler house");
}

TEST(MeshNodeInfo, TheNameEndsAtItsFirstZeroOrAtTheEndOfItsField)
{
    const struct {
        const char* name;
        std::string read;
    } cases[] = {
        {"", ""},
        {"Pump", "Pump"},
        {"123456789012345678901", "123456789012345678901"},
        {"123456789012345678901234", "123456789012345678901"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MeshRecord(3, c.name).Name().Bytes(), c.read);
    }
}

TEST(MeshNodeInfo, AnEnumerationAnswerCarriesOneWholeRecord)
{
    const MeshBytes record = MeshRecordBytes(4, "Tank");
    MeshBytes longer = EnumAnswer(18, record);
    longer.push_back(0x55);
    const struct {
        const char* what;
        MeshBytes payload;
        bool read;
    } cases[] = {
        {"whole", EnumAnswer(18, record), true},
        {"longer: the rest ignored", longer, true},
        {"one byte short", MeshBytes(longer.begin(), longer.end() - 2), false},
        {"header only", MeshBytes{5, 18}, false},
        {"empty", MeshBytes{}, false},
        {"the ping's answer", EnumAnswer(21, record), false},
        {"operation 16", EnumAnswer(16, record), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MeshNodeInfo> read = ReadMeshNodeReply(c.payload);
        ASSERT_EQ(read.has_value(), c.read);
        if (read) {
            EXPECT_TRUE(std::equal(record.begin(), record.end(), read->bytes.begin()));
        }
    }
}

bool MeshRecordIsZero(const MeshNodeInfo& record)
{
    return std::all_of(record.bytes.begin(), record.bytes.end(), [](std::uint8_t b) { return b == 0; });
}

TEST(MeshInfoStorage, KeepsSixteenSlotsByNodeNumber)
{
    CMeshInfoStorage store;
    MeshNodeInfo out = MeshRecord(1, "x");
    for (int node = 0; node < CMeshInfoStorage::kSlotCount; ++node) {
        ASSERT_TRUE(store.GetNode(node, out));
        EXPECT_TRUE(MeshRecordIsZero(out)) << node;
    }

    EXPECT_TRUE(store.StoreNode(MeshRecord(0, "first")));
    EXPECT_TRUE(store.StoreNode(MeshRecord(15, "last")));
    EXPECT_TRUE(store.StoreNode(MeshRecord(2, "old")));
    EXPECT_TRUE(store.StoreNode(MeshRecord(2, "new")));
    ASSERT_TRUE(store.GetNode(0, out));
    EXPECT_EQ(out.Name().Bytes(), "first");
    ASSERT_TRUE(store.GetNode(15, out));
    EXPECT_EQ(out.Name().Bytes(), "last");
    ASSERT_TRUE(store.GetNode(2, out));
    EXPECT_EQ(out.Name().Bytes(), "new");

    // No slot: nothing kept, the caller's record untouched.
    for (std::uint8_t node : {16, 17, 255})
        EXPECT_FALSE(store.StoreNode(MeshRecord(node, "none"))) << int{node};
    for (int node : {-1, 16, 255}) {
        MeshNodeInfo untouched = MeshRecord(9, "mine");
        EXPECT_FALSE(store.GetNode(node, untouched)) << node;
        EXPECT_EQ(untouched.Name().Bytes(), "mine");
        store.RemoveNode(node);
    }

    store.RemoveNode(2);
    ASSERT_TRUE(store.GetNode(2, out));
    EXPECT_TRUE(MeshRecordIsZero(out));
    ASSERT_TRUE(store.GetNode(0, out));
    EXPECT_EQ(out.Name().Bytes(), "first");

    store.ClearNodes();
    for (int node = 0; node < CMeshInfoStorage::kSlotCount; ++node) {
        ASSERT_TRUE(store.GetNode(node, out));
        EXPECT_TRUE(MeshRecordIsZero(out)) << node;
    }
}

}  // namespace
