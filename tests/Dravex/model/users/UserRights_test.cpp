// The rights table, the user record of the user-management request, and the
// locking rules of the rights boxes.

#include "UserRights.h"

#include "Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(UserRightsTable, TwentyFiveRowsInTheLoggersOrderWithMaskBEmpty)
{
    ASSERT_EQ(kUserRights.size(), 25u);
    EXPECT_STREQ(kUserRights[0].name, "Password Management");
    EXPECT_STREQ(kUserRights[6].name, "Net Program Updoad");
    EXPECT_STREQ(kUserRights[14].name, "Dravex Access");
    EXPECT_STREQ(kUserRights[17].name, "Get Status");
    EXPECT_STREQ(kUserRights[18].name, "Custom Web Page List Web Page");
    EXPECT_STREQ(kUserRights[24].name, "Low-Security Custom Web Pages");

    // Bit 31, then bits 29 down to 13, then bits 6 down to 0: one bit a row.
    std::vector<std::uint32_t> expected{0x80000000u};
    for (int bit = 29; bit >= 13; --bit)
        expected.push_back(1u << bit);
    for (int bit = 6; bit >= 0; --bit)
        expected.push_back(1u << bit);
    ASSERT_EQ(expected.size(), 25u);
    for (std::size_t row = 0; row < kUserRights.size(); ++row) {
        EXPECT_EQ(kUserRights[row].maskA, expected[row]) << row;
        EXPECT_EQ(kUserRights[row].maskB, 0u) << row;
    }
    // 0x40000000 and 0x00001F80 belong to no row.
    EXPECT_FALSE(HasUserRight(0, 0x40001F80u, 0xFFFFFFFFu));
    EXPECT_TRUE(HasUserRight(6, 0x01000000u, 0));
}

TEST(UserRecordTest, ABuiltRecordReadsBackWithItsLayout)
{
    UserRecord record;
    ASSERT_TRUE(record.Build(kUserAdd, 7, "operator-15char", "pa55word", 0x80012345u, 0x00000001u));
    const auto& bytes = record.Bytes();
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], kUserAdd);
    EXPECT_EQ(bytes[3], 7);
    EXPECT_STREQ(record.NameField(), "b3BlcmF0b3ItMTVjaGFy");  // 20 characters: the field keeps a NUL
    EXPECT_STREQ(record.PasswordField(), "cGE1NXdvcmQ=");

    std::vector<std::uint8_t> reply(bytes.begin(), bytes.end());
    reply[2] = kUserRead;
    const auto read = ReadUserRecordBytes(reply);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->function, kUserRead);
    EXPECT_EQ(read->index, 7);
    EXPECT_EQ(read->entry.name, "operator-15char");
    EXPECT_EQ(read->entry.password, "pa55word");
    EXPECT_EQ(read->entry.maskA, 0x80012345u);
    EXPECT_EQ(read->entry.maskB, 0x00000001u);
}

TEST(UserRecordTest, TextsLongerThanFifteenBytesBuildNoRecord)
{
    UserRecord record;
    EXPECT_FALSE(record.Build(kUserAdd, 0, "sixteen-chars-xx", "pw", 0, 0));
    EXPECT_FALSE(record.Build(kUserAdd, 0, "name", "sixteen-chars-xx", 0, 0));
    // Nothing of either text is left behind.
    for (std::uint8_t b : record.Bytes())
        EXPECT_EQ(b, 0);
}

struct LongTextCase {
    const char* text;
    bool fits;  // within the logger's limit
};

class UserRecordLongText : public ::testing::TestWithParam<LongTextCase> {};

// A name or password the logger gave may be 16 to 18 bytes: with the
// logger's limits it goes back whole, filling its 24 characters without a
// NUL, and reads back the same. Typed texts keep the 15-byte limit.
TEST_P(UserRecordLongText, GoesBackWholeWithTheLoggersLimits)
{
    const std::string text = GetParam().text;
    UserRecord record;
    EXPECT_FALSE(record.Build(kUserEdit, 2, text, "pw", 0, 0));
    EXPECT_FALSE(record.Build(kUserEdit, 2, "name", text, 0, 0));
    const UserTextLimits logger{kLoggerTextMaxLength, kLoggerTextMaxLength};
    ASSERT_EQ(record.Build(kUserEdit, 2, text, text, 0x00012000u, 0, logger), GetParam().fits);
    if (!GetParam().fits) {
        for (std::uint8_t b : record.Bytes())
            EXPECT_EQ(b, 0);
        return;
    }
    EXPECT_EQ(strnlen(record.NameField(), 24), 24u);
    EXPECT_EQ(strnlen(record.PasswordField(), 24), 24u);
    // The field ends where the password field starts.
    EXPECT_EQ(record.NameField() + 24, record.PasswordField());
    std::vector<std::uint8_t> reply(record.Bytes().begin(), record.Bytes().end());
    reply[2] = kUserRead;
    const auto read = ReadUserRecordBytes(reply);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entry.name, text);
    EXPECT_EQ(read->entry.password, text);
    EXPECT_EQ(read->entry.maskA, 0x00012000u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, UserRecordLongText,
                         ::testing::Values(LongTextCase{"sixteen-chars-xx", true},
                                           LongTextCase{"seventeen-chars-x", true},
                                           LongTextCase{"eighteen-chars-xyz", true},
                                           LongTextCase{"nineteen-chars-xyz!", false}));

TEST(UserRecordTest, OnlyRecordsOfExactlySixtyBytesAreRead)
{
    std::vector<std::uint8_t> bytes(60, 0);
    EXPECT_TRUE(ReadUserRecordBytes(bytes));
    bytes.resize(59);
    EXPECT_FALSE(ReadUserRecordBytes(bytes));
    bytes.resize(61);
    EXPECT_FALSE(ReadUserRecordBytes(bytes));
}

TEST(UserRecordTest, AFieldWithoutItsNulIsDecodedWithinItsTwentyFourBytes)
{
    std::vector<std::uint8_t> bytes(60, 0);
    // 24 Base64 characters, no NUL, straight into the password field.
    const std::string full = "QUJDQUJDQUJDQUJDQUJDQUJD";
    std::memcpy(bytes.data() + 4, full.data(), 24);
    std::memcpy(bytes.data() + 28, "WFla", 4);
    const auto read = ReadUserRecordBytes(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entry.name, "ABCABCABCABCABCABC");
    EXPECT_EQ(read->entry.password, "XYZ");
}

// The boxes as a text, a character a row: '.' unchecked, 'x' checked, 'L' locked.
std::string Picture(const UserRightsBoxes& boxes)
{
    std::string text;
    for (std::size_t row = 0; row < kUserRightCount; ++row)
        text += ".xL"[static_cast<int>(boxes.State(row)) - 1];
    return text;
}

struct LockCase {
    const char* name;
    std::uint32_t maskA;
    bool keepAdministrator;
    bool addDefaults;             // an added user: "Dravex Access" checked
    std::vector<int> clicks;      // rows clicked, in order
    const char* expected;         // rows 0 to 24
};

class LockRules : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockRules, BoxesFollowTheRules)
{
    const LockCase& c = GetParam();
    UserRightsBoxes boxes;
    boxes.Load(c.maskA, 0, c.keepAdministrator);
    if (c.addDefaults)
        boxes.Check(kRowDravexAccess);
    for (int row : c.clicks)
        boxes.Click(static_cast<std::size_t>(row));
    EXPECT_EQ(Picture(boxes), c.expected);
    // The masks sent are the union of the held rows: nothing else.
    std::uint32_t held = 0;
    for (std::size_t row = 0; row < kUserRightCount; ++row)
        if (c.expected[row] != '.')
            held |= kUserRights[row].maskA;
    EXPECT_EQ(boxes.MaskA(), held);
    EXPECT_EQ(boxes.MaskB(), 0u);
}

constexpr std::uint32_t kAll = 0xFFFFFFFFu;
constexpr std::uint32_t kFlash = 0x20000000u;
constexpr std::uint32_t kSetDate = 0x04000000u;

//                                       0         1         2
//                                       0123456789012345678901234
INSTANTIATE_TEST_SUITE_P(
    Cases, LockRules,
    ::testing::Values(
        // The first user added: administrator, locked, and every other right with it.
        LockCase{"FirstUserAdded", 0, true, true, {}, "LLLLLLLLLLLLLLLLLLLLLLLLL"},
        // A plain added user has "Dravex Access" only.
        LockCase{"PlainUserAdded", 0, false, true, {}, "..............x.........."},
        // The only user: password management stays locked, a click changes nothing.
        LockCase{"OnlyUser", kAll, true, false, {0, 3}, "LLLLLLLLLLLLLLLLLLLLLLLLL"},
        // One of two administrators may lose the right; the others then unlock, checked.
        LockCase{"OneOfTwoAdministrators", kAll, false, false, {}, "xLLLLLLLLLLLLLLLLLLLLLLLL"},
        LockCase{"OneOfTwoAdministratorsLosesIt", kAll, false, false, {0, 3}, ".xx.xxxxxLLLxxxxxxxxxxxxx"},
        // The only administrator among several users: locked like the only user.
        LockCase{"OnlyAdministratorOfSeveral", kAll, true, false, {0}, "LLLLLLLLLLLLLLLLLLLLLLLLL"},
        // Net Program Updoad locks Memory Clear and Logger Enable/Stop...
        LockCase{"UploadLocks", 0, false, false, {6}, "......x..LL.............."},
        // ...and unchecking it unlocks them, still checked...
        LockCase{"UploadUnlocksChecked", 0, false, false, {6, 6}, ".........xx.............."},
        // ...unless Flash Programming and Debug still holds both...
        LockCase{"FlashStillHolds", kFlash, false, false, {6, 6}, ".x.......LL.............."},
        // ...or Set Date and Time still holds Logger Enable/Stop.
        LockCase{"SetDateStillHolds", kSetDate, false, false, {6, 6}, "....x....xL.............."},
        // A locked row ignores its click.
        LockCase{"LockedRowIgnoresClicks", 0, false, false, {6, 9, 10}, "......x..LL.............."},
        // Active Message Clear locks Active Message View.
        LockCase{"MessageClearLocksView", 0, false, false, {12}, "...........Lx............"},
        // Unknown bits of the masks do not survive the rebuild.
        LockCase{"UnknownBitsDropped", 0x40001F80u | 0x1u, false, false, {}, "........................x"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
