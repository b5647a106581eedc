// The e-mail icon: a new icon's record, the message as the record stores
// it for the inputs wired to it, the inputs growing with their wires, its
// connection bits, and records it refuses.

#include "AllIconKinds.h"
#include "EmailIcon.h"

#include "ConstIcon.h"
#include "IconDialogTestSupport.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "MainWindowStandIn.h"
#include "StoredRecordBuilder.h"
#include "LoggerTextLiteral.h"

#include <gtest/gtest.h>

#include <string>

using namespace nettest;
using namespace recordtest;

namespace {

constexpr std::size_t kHeader = CEmailIcon::kHeaderLength;

Bytes Tail(const Bytes& record, int inputs)
{
    return Bytes(record.begin() + static_cast<std::ptrdiff_t>(kHeader + 8 * inputs + 12), record.end());
}

Bytes NulText(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

// The tail's file name base, From, Subject and To of a placed icon.
Bytes PlacedHeaderTexts()
{
    return Join({{0}, NulText(CEmailIcon::kAddressPlaceholder), NulText(CEmailIcon::kSubjectPlaceholder),
                 NulText(CEmailIcon::kAddressPlaceholder), {0}});
}

CEmailIcon& PlaceEmail(IconNet& net, int x = 200, int y = 40)
{
    CEmailIcon* icon = icondialogtest::Place<CEmailIcon>(net, CEmailIcon::kPaletteTypeId, x, y);
    if (!icon)
        throw std::runtime_error("no e-mail icon placed");
    return *icon;
}

EmailContent EmailMessageOf(const std::string& text, std::vector<int> map)
{
    EmailContent content;
    content.to = LoggerText::FromLoggersOwnBytes(CEmailIcon::kAddressPlaceholder);
    content.from = LoggerText::FromLoggersOwnBytes(CEmailIcon::kAddressPlaceholder);
    content.subject = LoggerText::FromLoggersOwnBytes(CEmailIcon::kSubjectPlaceholder);
    content.text = LoggerText::FromLoggersOwnBytes(text);
    content.map = std::move(map);
    return content;
}

TEST(EmailIcon, ANewIconStoresItsDefaultsIn238Bytes)
{
    IconNet net{AllIconKinds()};
    CEmailIcon& mail = PlaceEmail(net);
    EXPECT_EQ(mail.GetName().Bytes(), "Email");
    EXPECT_EQ(mail.GetDataInputCount(), 1);
    EXPECT_EQ(mail.GetOutputCount(), 1);
    EXPECT_TRUE(mail.GetTriggerInput().IsVisible());
    EXPECT_TRUE(mail.GetEnableInput().IsVisible());
    EXPECT_EQ(mail.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_TRUE(mail.GetDataInput(0).GetInputSignalType() & CConnector::kAdaptive);

    const Bytes stored = WriteRecord(mail, true);
    ASSERT_EQ(stored.size(), 238u);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 80),
              (Bytes{0xC8, 0x00, 0, 0, 0, 1, 0, 0xFF, 0x0B, 0x40}));
    EXPECT_EQ(stored[56], 1);
    EXPECT_EQ(Tail(stored, 1), Join({PlacedHeaderTexts(), {0}, {0}}));
}

TEST(EmailIcon, AMessageIsStoredAsPiecesWithTheFieldsOfItsInputs)
{
    IconNet net{AllIconKinds()};
    CEmailIcon& mail = PlaceEmail(net);
    auto& level = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
    auto& alarm = net.Add<CAndIcon>(10, 60);
    Wire(level, 0, mail, 0);
    Wire(alarm, 0, mail, 1);
    ASSERT_EQ(mail.GetDataInputCount(), 3) << "one spare input after every wired one";
    EXPECT_FALSE(mail.IsInputOnOff(0));
    EXPECT_TRUE(mail.IsInputOnOff(1));

    EmailContent content = EmailMessageOf("Level ^0 is ^1", {0, 1});
    content.inputTexts[0] = {"xxx"_lt, "xx"_lt};
    content.inputTexts[1] = {"OFF"_lt, "ON"_lt};
    mail.SetContent(content);
    const Bytes stored = WriteRecord(mail, true);
    EXPECT_EQ(stored[76], 2);
    EXPECT_EQ(Tail(stored, 3), Join({{0, 1}, PlacedHeaderTexts(), NulText("Level %5.2f"), NulText(" is %s"), {0},
                                     NulText("OFF"), NulText("ON"), {0}}));

    const std::unique_ptr<CEmailIcon> read = icondialogtest::ReadBack<CEmailIcon>(mail);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetContent().text.Bytes(), "Level ^0 is ^1");
    EXPECT_EQ(read->GetContent().inputTexts[0], (email::InputText{"###"_lt, "##"_lt}));
    EXPECT_EQ(read->GetContent().inputTexts[1], (email::InputText{"OFF"_lt, "ON"_lt}));
    EXPECT_EQ(WriteRecord(*read, true), stored);
}

TEST(EmailIcon, AnInputUnwiredSinceTheEditLeavesTheRecordAndKeepsItsMarkerAsText)
{
    IconNet net{AllIconKinds()};
    CEmailIcon& mail = PlaceEmail(net);
    auto& first = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
    auto& second = net.Add<CAndIcon>(10, 60);
    auto& third = net.Add<CConstIcon>(10, 110, CConstIcon::kConstantTypeId);
    Wire(first, 0, mail, 0);
    Wire(second, 0, mail, 1);
    Wire(third, 0, mail, 2);
    EmailContent content = EmailMessageOf("A ^0 B ^1 C ^2", {0, 1, 2});
    content.inputTexts[0] = {"xx"_lt, ""_lt};
    content.inputTexts[1] = {"no"_lt, "yes"_lt};
    content.inputTexts[2] = {"x"_lt, "x"_lt};
    mail.SetContent(content);
    const Bytes three = WriteRecord(mail, true);
    EXPECT_EQ(three[76], 3);
    EXPECT_EQ(Bytes(three.begin() + static_cast<std::ptrdiff_t>(kHeader + 8 * 4 + 12),
                    three.begin() + static_cast<std::ptrdiff_t>(kHeader + 8 * 4 + 12 + 5)),
              (Bytes{0, 1, 2, 0, 0}))
        << "three map bytes, a pad, then the empty file name base";

    net.Delete(second);
    const Bytes two = WriteRecord(mail, true);
    EXPECT_EQ(two[76], 2);
    EXPECT_EQ(Tail(two, 4), Join({{0, 2}, PlacedHeaderTexts(), NulText("A %2ld"), NulText(" B ^1 C %2.1f"), {0}, {0}, {0}}));
    EXPECT_EQ(mail.GetDataInputCount(), 4) << "inputs never go away";
}

TEST(EmailIcon, ABlankWidthIsReportedAndTheRecordWrittenAllTheSame)
{
    FakeMainWindow window;
    IconNet net{AllIconKinds()};
    CEmailIcon& mail = PlaceEmail(net);
    auto& level = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
    Wire(level, 0, mail, 0);
    mail.SetName(LoggerText::FromLoggersOwnBytes("Tank"));
    mail.SetContent(EmailMessageOf("Level ^0", {0}));
    const Bytes stored = WriteRecord(mail, true);
    EXPECT_EQ(Tail(stored, 2), Join({{0, 0}, PlacedHeaderTexts(), NulText("Level %1ld"), {0}, {0}, {0}}));
    EXPECT_EQ(window.notices(), (std::vector<std::string>{"The format for Tank input #0 was left blank"}));
}

TEST(EmailIcon, InputsGrowToTwentyFourAndEveryOneIsStored)
{
    IconNet net{AllIconKinds()};
    CEmailIcon& mail = PlaceEmail(net, 200, 0);
    auto& source = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
    for (int i = 0; i < 24; ++i)
        Wire(source, 0, mail, i);
    EXPECT_EQ(mail.GetDataInputCount(), 24);
    const Bytes stored = WriteRecord(mail, false);
    EXPECT_EQ(stored[56], 24) << "the net image keeps them all";
    EXPECT_EQ(StoredSources(stored, kHeader).size(), 24u);
}

TEST(EmailIcon, OnlyTheTriggerInputIsRequired)
{
    IconNet net{AllIconKinds()};
    CEmailIcon& mail = PlaceEmail(net);
    bool nothing = false;
    EXPECT_EQ(mail.CheckConnections(nothing), CDravexIcon::kIsolated);
    auto& gate = net.Add<CAndIcon>(10, 10);
    Wire(gate, 0, mail, CDravexIcon::kEnableIndex);
    EXPECT_EQ(mail.CheckConnections(nothing), CDravexIcon::kMissingTrigger);
    EXPECT_EQ(icondialogtest::CheckMessage(net, mail), "'Email' Icon needs its Trigger Input, connected to something.");
    Wire(gate, 0, mail, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(mail.CheckConnections(nothing), 0);
}

TEST(EmailIcon, EmptyToAddressesAreNotStoredAndALongListIsCutAtAnAddress)
{
    IconNet net{AllIconKinds()};
    CEmailIcon& mail = PlaceEmail(net);
    EmailContent content = EmailMessageOf("", {});
    content.to = ",a@b.com,,c@d.com,"_lt;
    mail.SetContent(content);
    const Bytes stored = WriteRecord(mail, true);
    EXPECT_EQ(Tail(stored, 1), Join({{0}, NulText(CEmailIcon::kAddressPlaceholder), NulText(CEmailIcon::kSubjectPlaceholder),
                                     NulText("a@b.com"), NulText("c@d.com"), {0}, {0}, {0}}));
    const std::unique_ptr<CEmailIcon> read = icondialogtest::ReadBack<CEmailIcon>(mail);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetContent().to.Bytes(), "a@b.com,c@d.com");

    const std::string first(200, 'a');
    const std::string second(100, 'b');
    StoredRecord r{.id = 9, .typeWord = 67, .name = "Email", .inputs = {{0, 0, 2}}, .outputs = {{"", 0, 0}}};
    r.kindHeader = {0xC8, 0, 0, 0, 0, 1, 0, 0xFF, 0x0B, 0x40};
    r.tail = Join({{0}, NulText("f@g.com"), NulText("Subject"), NulText(first), NulText(second), {0}, {0}, {0}});
    std::unique_ptr<CDravexIcon> icon = AllIconKinds().ReadIcon(Build(r));
    auto* long_ = dynamic_cast<CEmailIcon*>(icon.get());
    ASSERT_TRUE(long_);
    EXPECT_EQ(long_->GetContent().to.Bytes(), first) << "the second address does not fit the 256 characters";
}

TEST(EmailIcon, RecordsWithMoreMapBytesThanInputsAreRefused)
{
    StoredRecord r{.id = 9, .typeWord = 67, .name = "Email", .inputs = {{5, 0, 2}}, .outputs = {{"", 0, 0}}};
    const auto withMap = [&](std::uint8_t count, Bytes bytes) {
        r.kindHeader = {0xC8, 0, 0, 0, 0, 1, count, 0xFF, 0x0B, 0x40};
        r.tail = Join({std::move(bytes), {0}, NulText("f@g.com"), NulText("Subject"), {0}, NulText("%2ld"), {0}, {0}});
        return AllIconKinds().ReadIcon(Build(r));
    };
    EXPECT_TRUE(withMap(1, {0, 0}));
    EXPECT_FALSE(withMap(1, {24, 0})) << "no input 24";
    Bytes many(25, 0);
    many.push_back(0);
    EXPECT_FALSE(withMap(25, many));
}

}  // namespace
