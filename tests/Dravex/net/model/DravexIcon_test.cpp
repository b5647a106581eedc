// The icon base with a small kind of its own: connectors and their
// anchors, hit tests and the cursors of their codes, the common record form
// byte for byte, refusal of malformed records, the execution-order walk,
// links over a net, and the property dialog's run.

#include "DravexIcon.h"
#include "IconPropertyDialogs.h"
#include "NetDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A kind with a 2-byte header field, a variable number of data inputs and
// outputs, and a 3-byte tail.
class TestIcon : public CDravexIcon {
public:
    static constexpr std::uint16_t kType = 0x123;

    TestIcon() = default;
    TestIcon(int x, int y, int inputs, int outputs, const std::string& name = "Test")
    {
        m_WantedInputs = inputs;
        m_WantedOutputs = outputs;
        SetupIcon(x, y, inputs, outputs, m_InputEntries.data(), m_OutputEntries.data(), kType, true, true, false,
                  name);
    }

    void InitRecord() override
    {
        CDravexIcon::InitRecord();
        CreateConnectors();
    }
    InputEntry* GetInputEntries() override { return m_InputEntries.data(); }
    OutputEntry* GetOutputEntries() override { return m_OutputEntries.data(); }
    void CreateConnectors() override
    {
        const int inputs = std::max(m_WantedInputs, m_DataInputCount);
        const int outputs = std::max(m_WantedOutputs, m_OutputCount);
        for (int i = 0; i < inputs; ++i)
            m_Inputs[static_cast<std::size_t>(i)] =
                CInput(CConnector::kRoleInput, true, false,
                       GetConnectorAnchor(i + 1, inputs, CConnector::kRoleInput), 0, this);
        for (int i = 0; i < outputs; ++i)
            m_Outputs[static_cast<std::size_t>(i)] =
                COutput(CConnector::kRoleOutput, true, false,
                        GetConnectorAnchor(i + 1, outputs, CConnector::kRoleOutput), 0, this);
    }
    int ConvertRecordHeader(RecordIo& io) override
    {
        io.U16(setting);
        return 72;
    }
    int ExchangeTail(RecordIo& io) override
    {
        io.Bytes(tail.data(), tail.size());
        return 3;
    }
    int CheckConnections(bool& whollyUnconnected) override
    {
        return GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
    }

    void SetTextFlags(std::uint16_t flags) { m_TextFlags = flags; }
    void SetPaletteTypeId(int id) { m_PaletteTypeId = id; }
    void OnPropertiesClosed() override { ++closed; }

    int closed = 0;

    std::uint16_t setting = 0;
    std::array<std::uint8_t, 3> tail{};

private:
    int m_WantedInputs = 0;
    int m_WantedOutputs = 0;
    std::array<InputEntry, IconRecord::kMaxInputs> m_InputEntries{};
    std::array<OutputEntry, IconRecord::kMaxOutputs> m_OutputEntries{};
};

void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// A stored record of the test kind: header field 0xBEEF, inputs linked as
// given (source id, output), outputs with units, tail "abc".
Bytes StoredRecord(std::uint16_t id, const std::string& name, const std::vector<std::pair<int, int>>& inputs,
                   const std::vector<std::string>& units)
{
    Bytes b(72 + 8 * inputs.size() + 12 * units.size() + 3, 0);
    Put16(b, 2, id);
    Put16(b, 4, TestIcon::kType);
    Put16(b, 6, 100);
    Put16(b, 8, 0xFFF6);  // y = -10
    std::memcpy(&b[18], name.data(), std::min<std::size_t>(name.size(), 20));
    b[56] = static_cast<std::uint8_t>(inputs.size());
    b[57] = static_cast<std::uint8_t>(units.size());
    Put16(b, 70, 0xBEEF);
    std::size_t at = 72;
    for (auto [source, output] : inputs) {
        Put16(b, at, static_cast<std::uint16_t>(source));
        b[at + 2] = static_cast<std::uint8_t>(source ? output : 0);
        b[at + 3] = 2;
        at += 8;
    }
    for (const std::string& u : units) {
        std::memcpy(&b[at], u.data(), std::min<std::size_t>(u.size(), 8));
        b[at + 11] = 2;
        at += 12;
    }
    std::memcpy(&b[at], "abc", 3);
    if (b.size() % 2)
        b.push_back(0);
    Put16(b, 0, static_cast<std::uint16_t>(b.size()));
    return b;
}

std::unique_ptr<TestIcon> Read(const Bytes& record, int& length)
{
    auto icon = std::make_unique<TestIcon>();
    icon->PrepareEntries(record.size() > 56 ? record[56] : 0, record.size() > 57 ? record[57] : 0, false);
    length = icon->ReadRecord(record);
    return icon;
}

TEST(DravexIcon, ConnectorAnchorsSpreadOverTheRows)
{
    // Five outputs make two rows: 64 high, 12 apart.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(CDravexIcon::GetConnectorAnchor(i, 5, CConnector::kRoleOutput), (CPoint{33, 2 + (i - 1) * 12}));
    EXPECT_EQ(CDravexIcon::GetConnectorAnchor(1, 1, CConnector::kRoleInput), (CPoint{-9, 2}));
    EXPECT_EQ(CDravexIcon::GetConnectorAnchor(2, 2, CConnector::kRoleInput), (CPoint{-9, 18}));
}

TEST(DravexIcon, ConnectorsAnchorOnTheirEdgeAndInvisibleOnesAreNeverHit)
{
    CInput left(CConnector::kRoleInput, true, false, {-9, 2}, 0, nullptr);
    left.Place({100, 100});
    EXPECT_EQ(left.GetBounds(), (CRect{91, 102, 99, 107}));
    EXPECT_EQ(left.GetEdgePoint(), (CPoint{90, 104}));
    EXPECT_TRUE(left.HitTest(86, 100)) << "widened by 5 and 2, edges included";
    EXPECT_FALSE(left.HitTest(85, 100));

    CInput top(CConnector::kRoleTrigger, true, true, {14, -9}, CConnector::kTrigger, nullptr);
    top.Place({100, 100});
    EXPECT_EQ(top.GetBounds(), (CRect{114, 91, 119, 99}));
    EXPECT_EQ(top.GetEdgePoint(), (CPoint{116, 90}));

    CInput hidden(CConnector::kRoleInput, false, false, {-9, 2}, CConnector::kTrigger, nullptr);
    hidden.Place({100, 100});
    EXPECT_FALSE(hidden.HitTest(95, 104));
    EXPECT_EQ(hidden.GetInputSignalType(), 0u);
}

TEST(DravexIcon, HitTestsFindTheConnectorOnEachEdge)
{
    TestIcon icon(100, 100, 2, 1);
    EXPECT_EQ(icon.HitTestConnectors({50, 50}), 0);
    EXPECT_EQ(icon.HitTestConnectors({116, 116}), CDravexIcon::kHitBody);
    EXPECT_EQ(icon.HitTestConnectors({105, 95}), CDravexIcon::kHitEnable);
    EXPECT_EQ(icon.GetHitConnector(), &icon.GetEnableInput());
    EXPECT_EQ(icon.HitTestConnectors({116, 95}), CDravexIcon::kHitTrigger);
    EXPECT_EQ(icon.HitTestConnectors({96, 120}), CDravexIcon::kHitInput);
    EXPECT_EQ(icon.GetHitConnector(), &icon.GetDataInput(1));
    EXPECT_EQ(icon.HitTestConnectors({134, 104}), CDravexIcon::kHitOutput);
    EXPECT_EQ(icon.GetHitConnector(), &icon.GetOutput(0));
}

TEST(DravexIcon, StoredRecordsRoundTripByteForByte)
{
    struct Case {
        const char* what;
        Bytes record;
    };
    const Case cases[] = {
        {"no entries", StoredRecord(7, "Plain", {}, {})},
        {"a name of twenty characters", StoredRecord(8, "ABCDEFGHIJKLMNOPQRST", {{0, 0}}, {"degC"})},
        {"linked inputs, units of eight", StoredRecord(9, "Linked", {{3, 1}, {0, 0}, {4, 2}}, {"12345678", "kPa"})},
        {"an odd length padded", StoredRecord(10, "Odd", {{5, 0}}, {})},
    };
    for (const Case& c : cases) {
        int length = 0;
        auto icon = Read(c.record, length);
        ASSERT_EQ(length, static_cast<int>(c.record.size())) << c.what;
        EXPECT_EQ(icon->setting, 0xBEEF) << c.what;
        EXPECT_EQ(icon->GetRecord().y, -10) << c.what;
        Bytes written(c.record.size() + 16, 0xCC);
        ASSERT_EQ(icon->ExchangeRecord(false, written, true), length) << c.what;
        written.resize(c.record.size());
        EXPECT_EQ(written, c.record) << c.what;
    }
}

TEST(DravexIcon, RecordFieldsAreStoredAsTheFormWants)
{
    TestIcon icon(10, 20, 1, 1, "A name longer than twenty");
    icon.GetRecord().inputs[0] = {0, 5, 2};  // no source: the output index goes as 0
    Bytes written(200, 0xCC);
    const int length = icon.ExchangeRecord(false, written, true);
    ASSERT_EQ(length, 72 + 8 + 12 + 3 + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[18]), 20), "A name longer than t");
    EXPECT_EQ(written[38], 0);
    EXPECT_EQ(written[39], 0);
    for (std::size_t i : {10u, 17u, 58u, 65u, 69u})
        EXPECT_EQ(written[i], 0) << i;
    EXPECT_EQ(written[72 + 2], 0) << "output index of an unlinked entry";
    EXPECT_EQ(written[length - 1], 0) << "pad byte";
    EXPECT_EQ(written[0] << 8 | written[1], length);
}

TEST(DravexIcon, MalformedRecordsAreRefusedWithoutReadingPastThem)
{
    const Bytes good = StoredRecord(9, "Linked", {{3, 1}, {4, 2}}, {"kPa"});
    int length = 0;
    for (std::size_t size = 0; size < good.size(); ++size) {
        const Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        Read(prefix, length);
        EXPECT_EQ(length, -1) << "a record cut to " << size << " bytes";
    }
    Bytes badLength = good;
    Put16(badLength, 0, static_cast<std::uint16_t>(good.size() - 2));
    Read(badLength, length);
    EXPECT_EQ(length, -1) << "a length field that disagrees";
    Bytes tooMany = good;
    tooMany[56] = 26;
    auto icon = std::make_unique<TestIcon>();
    icon->PrepareEntries(0, 1, false);
    EXPECT_EQ(icon->ReadRecord(tooMany), -1) << "more inputs than slots";
    Bytes tooManyOutputs = good;
    tooManyOutputs[57] = 25;
    EXPECT_EQ(icon->ReadRecord(tooManyOutputs), -1);
}

class NetTest : public ::testing::Test {
protected:
    TestIcon& Add(int inputs, int outputs, const std::string& name = "Test")
    {
        auto icon = std::make_unique<TestIcon>(100 * static_cast<int>(net.GetObjects().size()), 0, inputs, outputs,
                                               name);
        TestIcon& ref = *icon;
        net.AddObject(std::move(icon));
        return ref;
    }

    // A wire from source output o to consumer input i, as the wire tool makes it.
    static void Wire(TestIcon& source, int o, TestIcon& consumer, int i)
    {
        const CPoint out = source.GetOutput(o).GetBounds().CenterPoint();
        ASSERT_EQ(source.HitTestConnectors(out), CDravexIcon::kHitOutput);
        const CPoint in = consumer.GetDataInput(i).GetBounds().CenterPoint();
        ASSERT_EQ(consumer.HitTestConnectors(in), CDravexIcon::kHitInput);
        consumer.LinkFrom(&source);
    }

    std::vector<int> Order()
    {
        net.ResetExecutionCounter();
        net.ClearCheckErrors();
        for (const auto& object : net.GetObjects())
            static_cast<CDravexIcon*>(object.get())->ResetExecutionOrder();
        for (const auto& object : net.GetObjects())
            static_cast<CDravexIcon*>(object.get())->AssignExecutionOrder();
        std::vector<int> order;
        for (const auto& object : net.GetObjects())
            order.push_back(static_cast<CDravexIcon*>(object.get())->GetExecutionOrder());
        return order;
    }

    CNetDoc net;
};

TEST_F(NetTest, SourcesAreNumberedBeforeTheIconsTheyFeed)
{
    TestIcon& sink = Add(2, 0);
    TestIcon& a = Add(1, 1);
    TestIcon& b = Add(0, 1);
    Wire(a, 0, sink, 0);
    Wire(b, 0, sink, 1);
    Wire(b, 0, a, 0);
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(net.GetCheckErrors().empty());
}

TEST_F(NetTest, ACircleIsReported)
{
    TestIcon& a = Add(1, 1);
    TestIcon& b = Add(1, 1);
    Wire(a, 0, b, 0);
    Wire(b, 0, a, 0);
    Order();
    ASSERT_FALSE(net.GetCheckErrors().empty());
    EXPECT_EQ(net.GetCheckErrors()[0], CDravexIcon::kCircularDependencyText);
}

TEST_F(NetTest, NamesAndUnitsFollowTheWires)
{
    TestIcon& source = Add(0, 1, "Boiler");
    std::memcpy(source.GetRecord().outputs[0].units.data(), "degC", 4);
    TestIcon& memory = Add(1, 1, "Memory");
    TestIcon& named = Add(1, 1, "Mine");
    Wire(source, 0, memory, 0);
    Wire(source, 0, named, 0);
    EXPECT_EQ(memory.GetName().Bytes(), "Boiler") << "a placeholder name is taken over";
    EXPECT_EQ(named.GetName().Bytes(), "Mine");
    EXPECT_EQ(memory.GetUnits(0).Bytes(), "degC");

    source.SetName(LoggerText::FromLoggersOwnBytes("Kettle"));
    EXPECT_EQ(memory.GetName().Bytes(), "Kettle") << "named after the source, so renamed with it";
    EXPECT_EQ(named.GetName().Bytes(), "Mine");

    // The inheritance flags: never take units, or keep units once set.
    TestIcon& never = Add(1, 1, "Never");
    never.SetTextFlags(CDravexIcon::kNeverInheritUnits);
    Wire(source, 0, never, 0);
    EXPECT_EQ(never.GetUnits(0).Bytes(), "");
    TestIcon& keeps = Add(1, 1, "Keeps");
    keeps.SetTextFlags(CDravexIcon::kKeepSetUnits);
    std::memcpy(keeps.GetRecord().outputs[0].units.data(), "bar", 3);
    Wire(source, 0, keeps, 0);
    EXPECT_EQ(keeps.GetUnits(0).Bytes(), "bar");

    // Units pass on along a chain.
    TestIcon& next = Add(1, 1, "Next");
    Wire(memory, 0, next, 0);
    EXPECT_EQ(next.GetUnits(0).Bytes(), "degC");

    // A circle of wires passes units once round and stops.
    TestIcon& a = Add(1, 1, "A");
    TestIcon& b = Add(1, 1, "B");
    Wire(a, 0, b, 0);
    Wire(b, 0, a, 0);
    Wire(source, 0, a, 0);
    EXPECT_EQ(b.GetUnits(0).Bytes(), "degC");
}

TEST_F(NetTest, AnIconRenumberedWhileListedIsForgottenUnderEitherNumberWhenRemoved)
{
    TestIcon& icon = Add(0, 1);
    TestIcon& other = Add(1, 0);
    const std::uint16_t first = icon.GetId();
    ASSERT_EQ(net.FindIconById(first), &icon);
    // Renumbered in place, as a record read back into it may do, with no
    // look-up under the new number before it goes.
    icon.GetRecord().id = static_cast<std::uint16_t>(other.GetId() + 100);
    const std::uint16_t second = icon.GetId();
    std::unique_ptr<CDravexObj> owned = net.RemoveObject(&icon);
    owned->Remove();
    owned.reset();
    // Neither number leads to the icon that is gone.
    EXPECT_EQ(net.FindIconById(first), nullptr);
    EXPECT_EQ(net.FindIconById(second), nullptr);
    EXPECT_EQ(net.FindIconById(other.GetId()), &other);
}

TEST_F(NetTest, RemovingAnIconClearsEveryLinkToIt)
{
    TestIcon& source = Add(0, 1);
    TestIcon& c1 = Add(1, 0);
    TestIcon& c2 = Add(2, 0);
    Wire(source, 0, c1, 0);
    Wire(source, 0, c2, 1);
    bool isolated = false;
    EXPECT_EQ(source.CheckConnections(isolated), CDravexIcon::kMissingInputs);
    EXPECT_FALSE(isolated);

    std::unique_ptr<CDravexObj> owned = net.RemoveObject(&source);
    owned->Remove();
    EXPECT_EQ(c1.GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(c2.GetRecord().inputs[1].sourceId, 0);
    EXPECT_EQ(c1.CheckConnections(isolated), CDravexIcon::kIsolated);
    EXPECT_TRUE(isolated);
}

}  // namespace

namespace {

// A dialog that answers as told, after making the change it is given (when
// it is), and counts its runs and its life.
class ScriptedDialog final : public CIconPropertyDialog {
public:
    ScriptedDialog(bool answer, std::function<void()> change, int& runs, int& alive)
        : m_Answer(answer), m_Change(std::move(change)), m_Runs(runs), m_Alive(alive)
    {
        ++m_Alive;
    }
    ~ScriptedDialog() override { --m_Alive; }
    bool Run() override
    {
        ++m_Runs;
        if (m_Change)
            m_Change();
        return m_Answer;
    }

private:
    bool m_Answer;
    std::function<void()> m_Change;
    int& m_Runs;
    int& m_Alive;
};

TEST(DravexIcon, PropertiesRunTheKindsDialogAndAChangeOkdMarksTheNetChanged)
{
    constexpr int kKind = 0x7AB;
    int runs = 0;
    int alive = 0;
    bool answer = false;
    std::function<void()> change;
    IconPropertyDialogs dialogs;
    dialogs.Register(kKind, typeid(TestIcon), typeid(ScriptedDialog), [&](CDravexIcon&, IObjectView*) {
        return std::make_unique<ScriptedDialog>(answer, change, runs, alive);
    });
    CNetDoc net(NetServices{.propertyDialogs = &dialogs});
    auto owned = std::make_unique<TestIcon>(0, 0, 1, 1);
    TestIcon& icon = *owned;
    icon.SetPaletteTypeId(kKind);
    net.AddObject(std::move(owned));
    net.setModified(false);

    icon.OnOpen(nullptr);  // Cancel
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(icon.closed, 1) << "closed after Cancel too";
    EXPECT_EQ(alive, 0) << "deleted once closed";
    EXPECT_FALSE(net.isModified());

    // OK with nothing changed leaves nothing to save.
    answer = true;
    icon.EditProperties();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(icon.closed, 2);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(net.isModified());

    // OK with a change the net file holds.
    change = [&icon] { icon.SetName(LoggerText::FromAscii("Renamed")); };
    icon.EditProperties();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(icon.closed, 3);
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(net.isModified());

    // A kind without a dialog opens nothing.
    icon.SetPaletteTypeId(kKind + 1);
    EXPECT_EQ(icon.GetPropertyDialog(nullptr), nullptr);
    icon.OnOpen(nullptr);
    EXPECT_EQ(icon.closed, 3);

    // The dialogs are the net's: an icon of that kind in a net handed none opens nothing.
    CNetDoc bare;
    auto other = std::make_unique<TestIcon>(0, 0, 1, 1);
    TestIcon& lone = *other;
    lone.SetPaletteTypeId(kKind);
    bare.AddObject(std::move(other));
    EXPECT_EQ(lone.GetPropertyDialog(nullptr), nullptr);
    lone.OnOpen(nullptr);
    EXPECT_EQ(runs, 3);
}

class OtherDialog final : public CIconPropertyDialog {
public:
    bool Run() override { return false; }
};

class OtherIcon final : public TestIcon {
public:
    using TestIcon::TestIcon;
};

// Two classes of icon may share an id, each with its own dialog; a second
// dialog for an id and class that have one would leave the icons opening
// whichever came last, so it is refused naming both and the first stays.
TEST(DravexIcon, ASecondDialogForAnIdAndClassClashesNamingBoth)
{
    constexpr int kKind = 0x7AB;
    int runs = 0;
    int alive = 0;
    IconPropertyDialogs dialogs;
    dialogs.Register(kKind, typeid(OtherIcon), typeid(OtherDialog), [](CDravexIcon& icon, IObjectView*) {
        return dynamic_cast<OtherIcon*>(&icon) ? std::make_unique<OtherDialog>() : nullptr;
    });
    dialogs.Register(kKind, typeid(TestIcon), typeid(ScriptedDialog), [&](CDravexIcon&, IObjectView*) {
        return std::make_unique<ScriptedDialog>(true, nullptr, runs, alive);
    });
    try {
        dialogs.Register(kKind, typeid(TestIcon), typeid(OtherDialog),
                         [](CDravexIcon&, IObjectView*) { return std::make_unique<OtherDialog>(); });
        ADD_FAILURE() << "no clash";
    } catch (const IconDialogClash& clash) {
        EXPECT_STREQ(clash.what(), "Icon dialog \"OtherDialog\" takes palette type 1963 for TestIcon, which "
                                   "\"ScriptedDialog\" already has");
    }

    TestIcon icon(0, 0, 1, 1);
    icon.SetPaletteTypeId(kKind);
    EXPECT_NE(dynamic_cast<ScriptedDialog*>(dialogs.Make(icon, nullptr).get()), nullptr)
        << "the first registration stays";
    OtherIcon other(0, 0, 1, 1);
    other.SetPaletteTypeId(kKind);
    EXPECT_NE(dynamic_cast<OtherDialog*>(dialogs.Make(other, nullptr).get()), nullptr);
}

TEST(DravexIcon, EachConnectorsHitCodeHasItsLabelledCursor)
{
    TestIcon icon(0, 0, 2, 1);
    EXPECT_EQ(icon.GetHandleCursor(0), ObjCursor::Arrow);
    EXPECT_EQ(icon.GetHandleCursor(1), CDravexObj(CRect{0, 0, 32, 32}).GetHandleCursor(1)) << "the body";
    const std::pair<int, int> cursors[] = {{10, 167}, {11, 137}, {13, 280}, {15, 546}, {16, 544}, {17, 599},
                                           {18, 279}, {19, 570}, {20, 569}, {21, 577}, {22, 578}, {23, 580},
                                           {24, 579}, {25, 575}, {26, 576}, {27, 598}, {28, 574}, {29, 573},
                                           {30, 597}};
    for (const auto& [code, resource] : cursors)
        EXPECT_EQ(icon.GetHandleCursor(code), ResourceCursor(resource)) << code;
    // Connectors the icon does not have keep the arrow.
    for (const int code : {12, 14, 31})
        EXPECT_EQ(icon.GetHandleCursor(code), ObjCursor::Arrow) << code;
    TestIcon bare(0, 0, 0, 0);
    bare.GetEnableInput().SetVisible(false);
    for (const int code : {10, 13, 15, 18, 27})
        EXPECT_EQ(bare.GetHandleCursor(code), ObjCursor::Arrow) << code;
}

}  // namespace
