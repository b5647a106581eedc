// Stored records of the LCD, warning, note, e-mail and FTP kinds, read
// through the kind registry and written back to the very bytes they came
// from (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "EmailIcon.h"
#include "FTPIcon.h"
#include "LCDtextIcon.h"
#include "LcdMessageTail.h"
#include "TnoteIcon.h"
#include "WarningIcon.h"
#include "LoggerTextLiteral.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

// Appends the e-mail and FTP rows to the caller's list and leaves the rows already in it alone.
// The e-mail tails share one order: map bytes filled up to an even count, file name base, a text
// the checks do not look at, subject, recipients closed by a zero byte, message pieces closed by
// another, the two texts of a state input, and a last zero byte. A tail that breaks this order
// shifts every field behind the break.
void AddMessagesTransferRows(std::vector<RoundTripRow>& rows)
{
    // With no markers there are no map bytes, so the tail starts directly with the empty base. Its
    // last three zero bytes close the recipients, close the message pieces and end the tail, which
    // is why the message reads back empty while the recipient still holds the placeholder.
    rows.push_back({"EmailAsPlacedOf238Bytes",
                    {.id = 91, .typeWord = 67, .name = "Email",
                     .kindHeader = EmailHeader(0xC800, 1, 0, 2880), .inputs = {{0, 0, 2}}, .outputs = {{"", 0, 0}},
                     .tail = Join({{0}, RecordRoundTripText(kPlaceholder), RecordRoundTripText("                     [Required Field]"),
                                   RecordRoundTripText(kPlaceholder), {0}, {0}, {0}})},
                    [](CDravexIcon& icon) {
                        auto& mail = As<CEmailIcon>(icon);
                        EXPECT_EQ(mail.GetRecord().length, 238);
                        EXPECT_EQ(mail.GetContent().to.Bytes(), kPlaceholder);
                        EXPECT_EQ(mail.GetContent().text.Bytes(), "");
                        EXPECT_EQ(mail.GetDataInputCount(), 1);
                    }});
    // A number and a state in one message. The first two tail bytes are the map, one byte for each
    // marker, and both recipients stand as texts of their own.
    rows.push_back({"EmailLevelOfANumberAndAState",
                    EmailRecord(2, {{61, 0, 2}, {62, 0, 0}},
                                Join({{0, 1}, RecordRoundTripText("data"), RecordRoundTripText("me@here.org"), RecordRoundTripText("Level"), RecordRoundTripText("a@b.com"),
                                      RecordRoundTripText("c@d.com"), {0}, RecordRoundTripText("Level %5.2f"), RecordRoundTripText(" is %s"), {0}, RecordRoundTripText("OFF"),
                                      RecordRoundTripText("ON"), {0}})),
                    [](CDravexIcon& icon) {
                        const EmailContent& content = As<CEmailIcon>(icon).GetContent();
                        // Each piece ends with its marker, and the pieces are joined with the
                        // marker replaced by a caret and the input's index: "Level %5.2f" and " is
                        // %s" become "Level ^0 is ^1".
                        EXPECT_EQ(content.text.Bytes(), "Level ^0 is ^1");
                        // The separately stored recipients come back as one text with a comma
                        // between them; writing has to split it again to give the same bytes.
                        EXPECT_EQ(content.to.Bytes(), "a@b.com,c@d.com");
                        EXPECT_EQ(content.map, (std::vector<int>{0, 1}));
                        // The number's two texts are derived from its marker, not stored: %5.2f
                        // has width 5 and 2 decimals, so 5 - 2 = 3 places stand before the point
                        // and 2 after it. The point itself is not counted in the width.
                        EXPECT_EQ(content.inputTexts[0], (email::InputText{"###"_lt, "##"_lt}));
                        // A %s marker says nothing about its wording, so the two texts of a state
                        // are stored behind the message pieces.
                        EXPECT_EQ(content.inputTexts[1], (email::InputText{"OFF"_lt, "ON"_lt}));
                        EXPECT_EQ(As<CEmailIcon>(icon).GetTransferSettings().fileNameBase.Bytes(), "data");
                    }});
    // A piece that ends in a marker is a format string, so a literal percent sign is doubled in
    // the record and single in the message. The single marker needs one map byte, and a second
    // zero byte fills the map up to an even count.
    rows.push_back({"EmailPercentBeforeAClosingMarker",
                    EmailRecord(1, {{61, 0, 2}},
                                Join({{0, 0}, {0}, RecordRoundTripText("f@g.com"), RecordRoundTripText("Rate"), RecordRoundTripText("a@b.com"), {0},
                                      RecordRoundTripText("Rate 5%% = %4ld"), {0}, {0}})),
                    [](CDravexIcon& icon) {
                        const EmailContent& content = As<CEmailIcon>(icon).GetContent();
                        EXPECT_EQ(content.text.Bytes(), "Rate 5% = ^0");
                        // An integer marker has no decimals: %4ld gives four places and an empty
                        // second text.
                        EXPECT_EQ(content.inputTexts[0], (email::InputText{"####"_lt, ""_lt}));
                    }});
    // The last piece, " at 100%", has no marker and is therefore stored as plain text with its
    // percent sign single. Doubling it on writing, or undoubling it on reading, would change the
    // bytes. Three markers take three map bytes and one to fill up.
    rows.push_back({"EmailTextAfterTheLastMarkerKeepsItsPercent",
                    EmailRecord(3, {{61, 0, 2}, {62, 0, 2}, {63, 0, 2}},
                                Join({{2, 0, 1, 0}, {0}, RecordRoundTripText("f@g.com"), RecordRoundTripText("Three"), {0},
                                      RecordRoundTripText("%2ld"), RecordRoundTripText(", %3.1f"), RecordRoundTripText(", %1ld"), RecordRoundTripText(" at 100%"), {0}, {0}})),
                    [](CDravexIcon& icon) {
                        const EmailContent& content = As<CEmailIcon>(icon).GetContent();
                        EXPECT_EQ(content.text.Bytes(), "^2, ^0, ^1 at 100%");
                        // The map is indexed by the marker's place in the text and gives the
                        // input: the first marker shows input 2, the second input 0, the third
                        // input 1. Hence the carets read 2, 0, 1.
                        EXPECT_EQ(content.map, (std::vector<int>{2, 0, 1}));
                        // The zero byte right after the subject closes a recipient list that has
                        // no entries.
                        EXPECT_EQ(content.to.Bytes(), "");
                    }});
    // Long texts have to come back uncut: a base of 45 characters, and a subject and a recipient
    // of 256 each, one more than a single byte can count. The marker count is 0 although an input
    // is present, so the map takes no bytes at all.
    rows.push_back({"EmailLongestBaseAndSubject",
                    EmailRecord(0, {{0, 0, 2}},
                                Join({RecordRoundTripText(std::string(45, 'b')), RecordRoundTripText("f@g.com"), RecordRoundTripText(std::string(256, 's')),
                                      RecordRoundTripText(std::string(256, 't')), {0}, RecordRoundTripText("No values"), {0}, {0}})),
                    [](CDravexIcon& icon) {
                        auto& mail = As<CEmailIcon>(icon);
                        EXPECT_EQ(mail.GetTransferSettings().fileNameBase.Bytes(), std::string(45, 'b'));
                        EXPECT_EQ(mail.GetContent().subject.Bytes(), std::string(256, 's'));
                        EXPECT_EQ(mail.GetContent().text.Bytes(), "No values");
                    }});
    // The tail holds five texts, namely base, host, user, password and directory. All are empty
    // here and take a zero byte each; the sixth byte fills the empty directory up to an even size.
    rows.push_back({"FtpAsPlaced",
                    {.id = 92, .typeWord = 68, .name = "FTP", .kindHeader = FtpHeader(0x8D00, 0, 21),
                     .outputs = {{"", 0, 0}}, .tail = Bytes(6, 0)},
                    [](CDravexIcon& icon) {
                        auto& ftp = As<CFTPIcon>(icon);
                        EXPECT_EQ(ftp.GetRecord().length, 96);
                        EXPECT_EQ(ftp.GetTransferSettings().port, 21);
                        EXPECT_TRUE(ftp.GetTransferSettings().ftp);
                        EXPECT_EQ(ftp.GetDataInputCount(), 0);
                    }});
    // The directory "in" takes three bytes with its zero and gets one more to make four. The time
    // of 86400 is above 65535, so it shows that the field is not cut to 16 bits.
    rows.push_back({"FtpWithATwoCharacterDirectory",
                    {.id = 93, .typeWord = 68, .name = "Upload", .kindHeader = FtpHeader(0x4D20, 86400, 2121),
                     .outputs = {{"", 0, 0}},
                     .tail = Join({RecordRoundTripText("run"), RecordRoundTripText("ftp.example.com"), RecordRoundTripText("logger"), RecordRoundTripText("pa55"), RecordRoundTripText("in"),
                                   {0}})},
                    [](CDravexIcon& icon) {
                        auto& ftp = As<CFTPIcon>(icon);
                        EXPECT_EQ(ftp.GetDestination(),
                                  (FtpDestination{"ftp.example.com"_lt, "logger"_lt, "pa55"_lt, "in"_lt}));
                        EXPECT_EQ(ftp.GetTransferSettings().timeAgo, 86400u);
                        EXPECT_EQ(ftp.GetTransferSettings().fileNameBase.Bytes(), "run");
                    }});
    // The counterpart of the row before: "out" and its zero already make four bytes, so nothing
    // follows. The texts before the directory are not filled up, as the single zero bytes of the
    // empty ones show.
    rows.push_back({"FtpWithAThreeCharacterDirectory",
                    {.id = 94, .typeWord = 68, .name = "Upload", .kindHeader = FtpHeader(0x8D00, 0, 21),
                     .outputs = {{"", 0, 0}},
                     .tail = Join({{0}, RecordRoundTripText("s"), {0}, {0}, RecordRoundTripText("out")})},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CFTPIcon>(icon).GetDestination().directory.Bytes(), "out"); }});
}

// Builds the whole list for the suite. Each row pairs the stored fields of a record with a check
// that runs on the icon read from them, so a row can fail on a wrong field even where the bytes
// agree.
std::vector<RoundTripRow> MessagesRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    rows.push_back({"WarningOnMemoryAt80PercentAndTbusErrors",
                    {.id = 80,
                     .typeWord = 65,
                     .x = 500,
                     .y = 20,
                     .name = "Warning",
                     .kindHeader = {0x82, 0x00, 80, 0},
                     .outputs = {{"", 0, 0}, {"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& warning = As<CWarningIcon>(icon);
                        // The conditions are a 16-bit word stored high byte first: 0x82, 0x00
                        // reads as 0x8200. The percentage is the single byte behind it.
                        EXPECT_EQ(warning.GetConditions(), 0x8200);
                        EXPECT_EQ(warning.GetPercentage(), 80);
                        EXPECT_EQ(warning.GetOutputCount(), 2);
                        EXPECT_FALSE(warning.GetOutput(1).IsVisible());
                    }});

    rows.push_back({"NoteOfThreeCharacters",
                    {.id = 90, .typeWord = 270, .x = 600, .y = 400, .name = "Notes", .kindHeader = {0, 0},
                     .tail = {'A', 'B', 'C', 0}},
                    [](CDravexIcon& icon) {
                        auto& note = As<CTnoteIcon>(icon);
                        EXPECT_EQ(note.GetNote().Bytes(), "ABC");
                        // The left and top edges are the stored x and y, 600 and 400. The row
                        // gives no right or bottom edge, so 609 and 413 have to come from the
                        // icon.
                        EXPECT_EQ(note.GetPosition(), (CRect{600, 400, 609, 413}));
                        EXPECT_EQ(note.GetRecord().length, 76);
                    }});

    // An empty note still takes two bytes, its closing zero and one to reach an even size; "ABC"
    // with its zero is even already and gets none.
    rows.push_back({"EmptyNote",
                    {.id = 91, .typeWord = 270, .name = "Notes", .kindHeader = {0, 0}, .tail = {0, 0}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CTnoteIcon>(icon).CopyText().Bytes(), ""); }});

    AddMessagesTransferRows(rows);

    // A latched message has two lines of its own; the third stored text is the fixed SELECT line.
    // The four zero bytes are two empty input texts for each of the two lines.
    rows.push_back({"LcdLatchedNewOf120Bytes",
                    LcdRecord(1, {255, 255, 255, 255}, {{0, 0, 2}, {0, 0, 2}},
                              Join({RecordRoundTripText(""), RecordRoundTripText(""), RecordRoundTripText("SELECT = Clear Msg  "), Bytes(4, 0)})),
                    [](CDravexIcon& icon) {
                        auto& lcd = As<CLCDtextIcon>(icon);
                        EXPECT_TRUE(lcd.IsLatched());
                        EXPECT_EQ(lcd.GetRecord().length, 120);
                        // Two empty lines, each with its line end. The SELECT line is not part of
                        // the message, so writing has to add it again.
                        EXPECT_EQ(lcd.GetMessage().text, "\r\n\r\n");
                    }});

    rows.push_back({"LcdConditionalNumberOnLine1",
                    LcdRecord(0, {255, 2, 255, 255}, {{0, 0, 0}, {0, 0, 2}, {77, 0, 2}, {0, 0, 2}},
                              Join({RecordRoundTripText(""), RecordRoundTripText("Temp %4.1f C"), RecordRoundTripText(""), {0, 0}, RecordRoundTripText("###"), RecordRoundTripText("#"), {0, 0}})),
                    [](CDravexIcon& icon) {
                        auto& lcd = As<CLCDtextIcon>(icon);
                        EXPECT_FALSE(lcd.IsLatched());
                        EXPECT_EQ(lcd.GetMessage().text, "\r\nTemp ^2 C\r\n\r\n");
                        // The pair agrees with the marker %4.1f: 4 - 1 = 3 places before the point
                        // and 1 after it. Unlike in an e-mail, the record stores these texts
                        // beside the marker.
                        EXPECT_EQ(lcd.GetMessage().lines[1], (LcdInputTexts{"###", "#"}));
                        EXPECT_EQ(lcd.GetDataInput(2).GetInputSignalType(), 5u);
                    }});

    // Percent signs follow the line they stand in. "Hello 50%" has no value and keeps its sign
    // single, while "Door %s %%" is a format string throughout, so its sign is doubled even after
    // the marker.
    rows.push_back({"LcdLatchedOnOffOnLine1",
                    LcdRecord(1, {255, 1, 255, 255}, {{0, 0, 2}, {41, 0, 0}},
                              Join({RecordRoundTripText("Hello 50%"), RecordRoundTripText("Door %s %%"), RecordRoundTripText("SELECT = Clear Msg  "), {0, 0},
                                    RecordRoundTripText("shut"), RecordRoundTripText("open")})),
                    [](CDravexIcon& icon) {
                        auto& lcd = As<CLCDtextIcon>(icon);
                        EXPECT_EQ(lcd.GetMessage().text, "Hello 50%\r\nDoor ^1 %\r\n");
                        EXPECT_EQ(lcd.GetMessage().lines[1], (LcdInputTexts{"shut", "open"}));
                    }});

    return rows;
}

}  // namespace

// GoogleTest demands that the names RoundTripRowName yields are unique within this instantiation
// and made of letters, digits and underscores only. The prefix Messages sets these rows apart from
// other instantiations of the same suite.
INSTANTIATE_TEST_SUITE_P(Messages, IconRecordRoundTrip, testing::ValuesIn(MessagesRoundTripRows()), RoundTripRowName);
