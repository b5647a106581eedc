/*
 * Checks the error box built from a failed request by capturing message boxes in a recorder and
 * comparing their contents. An error reply carries its code in the first two payload bytes and its
 * text after them, and comes either as message code plus payload or as a reply record. Bit 0x1000
 * of the message code decides whether a box appears.
 */
#include "ReplyErrors.h"

#include "Comweave.h"

#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An error reply's payload as Comweave delivers it: the code in host order,
// then the text.
std::vector<std::uint8_t> errorPayload(std::uint16_t code, const char* text, bool terminated = true)
{
    std::uint8_t host[2];
    // Copying the raw bytes keeps host order: on a little-endian machine 0x0102 is stored as 02 01
    // and must still be shown as 0102.
    std::memcpy(host, &code, 2);
    std::vector<std::uint8_t> p(host, host + 2);
    for (const char* t = text; *t; ++t)
        p.push_back(static_cast<std::uint8_t>(*t));
    // Without the zero the text ends where the vector does, so a reader has to stop at the
    // payload's length.
    if (terminated)
        p.push_back(0);
    return p;
}

TEST(ReplyErrors, ErrorReplyShowsTheCodeAsTheLoggerSentIt)
{
    shellTestApp();
    plat::ui::MessageBoxRecorder rec;
    const auto payload = errorPayload(0x0102, "Bad block");
    ShowReplyError(nullptr, 0x1000 | 33, payload);
    const auto boxes = rec.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Error (0102) while processing request.\n\nBad block"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Communication Error"));
    EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Error);
}

TEST(ReplyErrors, TheReplyRecordShowsTheSameBox)
{
    shellTestApp();
    plat::ui::MessageBoxRecorder rec;
    const auto payload = errorPayload(0xBEEF, "No room");
    const CReplyMessage reply(0x1000 | 33, 7, payload.data(), static_cast<std::uint32_t>(payload.size()));
    ShowReplyError(nullptr, reply);
    const auto boxes = rec.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Error (BEEF) while processing request.\n\nNo room"));
}

TEST(ReplyErrors, ReplyWithoutTheErrorBitShowsNothing)
{
    plat::ui::MessageBoxRecorder rec;
    const auto payload = errorPayload(0x0102, "not an error");
    ShowReplyError(nullptr, 33, payload);
    // 0xEFFF has every bit set except 0x1000, which shows that no other bit triggers the box.
    ShowReplyError(nullptr, 0xEFFF, payload);
    EXPECT_TRUE(rec.boxes().empty());
}

TEST(ReplyErrors, MalformedPayloadsStayInsideTheirBytes)
{
    plat::ui::MessageBoxRecorder rec;
    ShowReplyError(nullptr, 0x1000, errorPayload(0xABCD, "unterminated", false));
    ShowReplyError(nullptr, 0x1000, errorPayload(0x0001, ""));
    // One byte is too short for a code, so the box shows 0000 and not 007F.
    const std::uint8_t oneByte[] = {0x7F};
    ShowReplyError(nullptr, 0x1000, oneByte);
    // Even an empty payload gives a box, with code 0000 and no text.
    ShowReplyError(nullptr, 0x1000, {});
    const auto boxes = rec.boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Error (ABCD) while processing request.\n\nunterminated"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Error (0001) while processing request.\n\n"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("Error (0000) while processing request.\n\n"));
    EXPECT_EQ(boxes[3].text, QStringLiteral("Error (0000) while processing request.\n\n"));
}

TEST(ReplyErrors, RequestErrorShowsTheHostOrderCode)
{
    plat::ui::MessageBoxRecorder rec;
    // The code is passed directly here, so the box appears although 0x0102 lacks bit 0x1000.
    ShowRequestError(nullptr, 0x0102, "File not found");
    ASSERT_EQ(rec.boxes().size(), 1u);
    EXPECT_EQ(rec.boxes()[0].text, QStringLiteral("Error (0102) while processing request.\n\nFile not found"));
    EXPECT_EQ(rec.boxes()[0].title, QStringLiteral("Communication Error"));
}

}  // namespace
