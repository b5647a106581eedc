// The gauge dialog's record and the instrument: what is read when the
// dialog opens (with the widening of an auto scale), what is written on OK
// in each kind's order, and a write that fails half way.

#include "GaugeDialogSupport.h"
#include "GaugeSettingsTransfer.h"

#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>

namespace {

using namespace tsc;
using dialogtest::NewGauge;
using tsctest::CRecordingInstrument;

// The instrument's calls as text: puts by id, methods as "m" and the id.
std::string Trace(const CRecordingInstrument& i)
{
    std::string text;
    for (const CRecordingInstrument::Call& c : i.Calls()) {
        // Reads are left out, so an expected trace depends only on the order of puts and method
        // calls. A begin-update 56 followed by a put of 16 gives "m56 16".
        if (c.op == CRecordingInstrument::Op::Get)
            continue;
        if (!text.empty())
            text += ' ';
        text += (c.op == CRecordingInstrument::Op::Invoke ? "m" : "") + std::to_string(c.id);
    }
    return text;
}

// Reads a new gauge's record and drops the calls this made, since reading can itself put
// properties when an auto scale is widened. A trace taken afterwards holds only the writes.
GaugeSettings ReadNew(CRecordingInstrument& gauge)
{
    GaugeSettings s;
    ReadGaugeSettings(gauge, 9, s);
    gauge.Clear();
    return s;
}

TEST(GaugeSettingsTransfer, ReadingANewGaugeOfEachType)
{
    struct ReadCase {
        int type;
        int kind, position, startPoint, sweep, radius, fixed, major, autoMaximum, offset, bands, style;
        double minMarker, maxMarker, scaleMin, scaleMax;
    };
    // Types 21 and 33 read alike, and so do 20 and 32, because each pair shares a dialog kind. The
    // scales of kinds 1 and 3 start at 1, not 0, and run to 1000.
    const ReadCase cases[] = {
        {1, 2, 1, 4, 315, 69, 0, 5, 6, 0, 1, 3, 0, 100, 0, 100},
        {27, 3, 0, 2, 90, 0, 0, 0, 0, 0, 1, 3, 1, 1000, 1, 1000},
        {21, 0, 1, 0, 0, 0, 0, 5, 6, 10, 1, 0, 0, 100, 0, 100},
        {33, 0, 1, 0, 0, 0, 0, 5, 6, 10, 1, 0, 0, 100, 0, 100},
        {20, 1, 1, 0, 0, 0, 0, 0, 0, 10, 1, 0, 1, 1000, 1, 1000},
        {32, 1, 1, 0, 0, 0, 0, 0, 0, 10, 1, 0, 1, 1000, 1, 1000},
    };
    for (const ReadCase& c : cases) {
        auto gauge = NewGauge(c.type);
        GaugeSettings s;
        // 7 is none of the kinds 0 to 3, so a read that failed to set the kind would show.
        s.Kind = 7;
        ReadGaugeSettings(*gauge, 12, s);
        EXPECT_EQ(s.Kind, c.kind) << c.type;
        // The probe id comes from the argument, not from the instrument.
        EXPECT_EQ(s.ProbePointId, 12);
        EXPECT_EQ(s.Scale.Position, c.position) << c.type;
        EXPECT_EQ(s.StartPoint, c.startPoint) << c.type;
        EXPECT_EQ(s.SweepRange, c.sweep) << c.type;
        EXPECT_EQ(s.ArcRadius, c.radius) << c.type;
        EXPECT_EQ(s.Scale.FixedScale, c.fixed) << c.type;
        EXPECT_EQ(s.Scale.MajorTicks, c.major) << c.type;
        EXPECT_EQ(s.Scale.AutoMaximumTicks, c.autoMaximum) << c.type;
        EXPECT_EQ(s.Scale.OffsetFromEnds, c.offset) << c.type;
        EXPECT_EQ(s.BandCount, c.bands) << c.type;
        EXPECT_EQ(s.PointerStyle, c.style) << c.type;
        EXPECT_EQ(s.MinMax.Mode, 0) << c.type;
        EXPECT_EQ(s.MinMax.MinMarker, c.minMarker) << c.type;
        EXPECT_EQ(s.MinMax.MaxMarker, c.maxMarker) << c.type;
        EXPECT_EQ(s.Scale.ScaleMin, c.scaleMin) << c.type;
        EXPECT_EQ(s.Scale.ScaleMax, c.scaleMax) << c.type;
        EXPECT_EQ(s.Show3DBorder, 1) << c.type;
        EXPECT_EQ(s.BandColor[4], 16724660u) << c.type;
        EXPECT_EQ(s.PointerColor, 13107300u) << c.type;
    }
    // No gauge: the record stays as it was.
    CInstrument label(*FindInstrumentKind("CiLabelX"));
    // A label is not a gauge, so the read returns without touching anything: the kind stays 7 and
    // even the probe id 3 passed in is not taken over.
    GaugeSettings s;
    s.Kind = 7;
    ReadGaugeSettings(label, 3, s);
    EXPECT_EQ(s.Kind, 7);
    EXPECT_EQ(s.ProbePointId, 0);
}

TEST(GaugeSettingsTransfer, MarkersReadAsTheirModeAndThePositionFromItsFlags)
{
    auto linear = NewGauge(21);
    // Property 23 shows the max marker and 44 is its value. One marker shown is enough to leave
    // mode 0, and 58, still true from creation, makes it mode 2.
    linear->PutProperty(23, true);
    linear->PutProperty(44, 80.0);
    GaugeSettings s;
    ReadGaugeSettings(*linear, 0, s);
    EXPECT_EQ(s.MinMax.Mode, 2);
    EXPECT_EQ(s.MinMax.MaxMarker, 80.0);
    // With 58 false the markers track the signal, which is mode 1. The record is reused, so the
    // 100 below shows that the earlier 80 is replaced by the default while the instrument still
    // holds 80.
    linear->PutProperty(58, false);
    linear->PutProperty(3, 0);
    ReadGaugeSettings(*linear, 0, s);
    EXPECT_EQ(s.MinMax.Mode, 1);
    EXPECT_EQ(s.MinMax.MaxMarker, 100.0) << "not read in mode 1";
    EXPECT_EQ(s.Scale.Position, 2);
    // Property 3 is still 0, which alone gave position 2, so 29 is decided on ahead of it: when it
    // is false the position is 0.
    linear->PutProperty(29, false);
    ReadGaugeSettings(*linear, 0, s);
    EXPECT_EQ(s.Scale.Position, 0);
}

// Opening takes an auto scale out to the value and both markers at once;
// the record keeps the range as read.
TEST(GaugeSettingsTransfer, AnAutoScaleIsWidenedWhenRead)
{
    // The linear types share their property ids; the angular gauge has its own for the same five
    // things.
    for (const auto& [type, minId, maxId, valueId, autoId, minMarkerId] :
         {std::tuple{21, 49, 48, 47, 64, 45}, std::tuple{33, 49, 48, 47, 64, 45}, std::tuple{1, 67, 66, 65, 77, 63}}) {
        auto gauge = NewGauge(type);
        // The value 150 lies above the range 0 to 100 and the marker -10 below it, so both ends
        // have to move: the instrument goes to -10 and 150 while the record keeps 0 and 100.
        gauge->PutProperty(valueId, 150.0);
        gauge->PutProperty(minMarkerId, -10.0);
        gauge->Clear();
        GaugeSettings s;
        ReadGaugeSettings(*gauge, 0, s);
        EXPECT_EQ(s.Scale.ScaleMin, 0.0) << type;
        EXPECT_EQ(s.Scale.ScaleMax, 100.0) << type;
        EXPECT_EQ(gauge->GetDouble(minId), -10.0) << type;
        EXPECT_EQ(gauge->GetDouble(maxId), 150.0) << type;
        // The order counts as well: minimum, maximum, then the auto flag after both.
        EXPECT_EQ(Trace(*gauge), std::to_string(minId) + " " + std::to_string(maxId) + " " + std::to_string(autoId));
        // A fixed scale is left alone.
        gauge->PutProperty(autoId, false);
        // 500 is far outside the range, yet with the auto flag off the read puts nothing.
        gauge->PutProperty(valueId, 500.0);
        gauge->Clear();
        ReadGaugeSettings(*gauge, 0, s);
        EXPECT_EQ(Trace(*gauge), "") << type;
        EXPECT_EQ(s.Scale.FixedScale, 1);
    }
}

// Mode, position and fixed are laid over a freshly read record; trace is the expected result in
// the form Trace gives.
struct WriteCase {
    int type;
    int mode, position, fixed;
    const char* trace;
};

TEST(GaugeSettingsTransfer, EachKindWritesInItsOrderBetweenBeginAndEndUpdate)
{
    // Several puts depend on the record. Marker values go out only in mode 2 (45 44 for type 21),
    // and the straight gauges leave out 3 at position 0. A fixed linear scale ends with its range
    // 49 48, an automatic one with 62 63 instead. Some ids occur twice, such as 64 for type 20,
    // and both puts belong to the sequence.
    const WriteCase cases[] = {
        {21, 2, 1, 1,
         "m56 16 11 12 13 14 15 17 18 19 20 4 7 5 22 61 21 24 23 58 45 44 28 27 29 30 8 31 3 32 36 33 37 42 41 80 "
         "60 1 64 65 49 48 m57"},
        {33, 0, 0, 0,
         "m56 16 11 12 13 14 15 17 18 19 20 4 7 5 22 61 21 24 23 58 28 27 29 30 8 31 32 36 33 37 42 41 80 60 1 65 64 "
         "62 63 m57"},
        {20, 1, 2, 0,
         "m53 26 21 22 23 24 25 27 28 29 30 4 7 5 32 51 31 34 33 48 38 37 8 3 45 44 12 15 20 19 64 50 1 64 9 m54"},
        {32, 0, 0, 0,
         "m53 26 21 22 23 24 25 27 28 29 30 4 7 5 32 51 31 34 33 48 38 37 8 45 44 12 15 20 19 64 50 1 64 9 m54"},
        {1, 2, 1, 1,
         "m83 34 29 30 31 32 33 35 36 37 38 19 21 40 81 39 24 16 75 2 3 1 42 41 72 63 62 46 45 22 23 47 48 49 50 54 51 "
         "55 60 59 98 74 77 80 67 66 50 54 74 m84"},
        {1, 1, 0, 0,
         "m83 34 29 30 31 32 33 35 36 37 38 19 21 40 81 39 24 16 75 2 3 1 42 41 72 46 45 22 23 47 48 49 50 54 51 55 60 "
         "59 98 74 77 80 78 79 74 m84"},
        {27, 0, 0, 1,
         "m70 44 39 40 41 42 43 45 46 47 48 19 21 50 68 49 24 16 67 2 3 52 51 66 56 55 30 33 38 37 82 139 63 62 27 "
         "m71"},
    };
    for (const WriteCase& c : cases) {
        auto gauge = NewGauge(c.type);
        GaugeSettings s = ReadNew(*gauge);
        s.MinMax.Mode = c.mode;
        s.MinMax.ShowMin = 1;
        s.Scale.Position = c.position;
        s.Scale.FixedScale = c.fixed;
        EXPECT_TRUE(WriteGaugeSettings(*gauge, s));
        EXPECT_EQ(Trace(*gauge), c.trace) << c.type;
    }
}

TEST(GaugeSettingsTransfer, WrittenValuesTakeTheKindsForms)
{
    auto linear = NewGauge(21);
    GaugeSettings s = ReadNew(*linear);
    // Style 2 puts 2 into property 5, and style 0 further down puts 7, so the companion is looked
    // up from the style and not copied from it.
    s.PointerStyle = 2;
    s.Transparent = 1;
    s.Scale.Position = 2;
    s.MinMax.Mode = 1;
    s.MinMax.ShowMax = 1;
    WriteGaugeSettings(*linear, s);
    EXPECT_EQ(linear->GetProperty(5), InstrumentValue{2}) << "the pointer's companion for a T-line";
    EXPECT_EQ(linear->GetProperty(61), InstrumentValue{true});
    EXPECT_EQ(linear->GetProperty(3), InstrumentValue{false}) << "the bottom side";
    EXPECT_EQ(linear->GetProperty(58), InstrumentValue{false}) << "tracking markers";
    EXPECT_EQ(linear->GetProperty(23), InstrumentValue{true});
    EXPECT_EQ(linear->GetProperty(24), InstrumentValue{false});
    s.PointerStyle = 0;
    WriteGaugeSettings(*linear, s);
    EXPECT_EQ(linear->GetProperty(5), InstrumentValue{7});

    auto angular = NewGauge(1);
    s = ReadNew(*angular);
    // Start points are 45 degrees apart, so index 5 is written as the angle 5 * 45 = 225.
    s.StartPoint = 5;
    s.Scale.LabelColor = 0x00123456;
    s.Scale.LabelFont = "Arial\t100000\t1\t0\t0\t0\t0";
    WriteGaugeSettings(*angular, s);
    EXPECT_EQ(angular->GetInt(3), 225);
    EXPECT_EQ(angular->GetInt(98), 0x00123456) << "the label colour";
    EXPECT_EQ(angular->GetText(59), s.Scale.LabelFont);
}

// Read and written back unchanged: every property reads as it did, but the
// straight gauges' pointer companion, which is only ever written.
TEST(GaugeSettingsTransfer, AnUnchangedRecordWritesTheGaugeAsItWas)
{
    for (int type : {1, 27, 21, 33, 20, 32}) {
        auto gauge = NewGauge(type);
        // A copy taken before the read, so nothing the read or the write puts can change what is
        // compared against.
        const auto before = gauge->Properties();
        GaugeSettings s = ReadNew(*gauge);
        WriteGaugeSettings(*gauge, s);
        for (const auto& [id, value] : before) {
            if (id == 5 && type != 1 && type != 27)
                continue;
            if (const auto* text = std::get_if<std::string>(&value))
                EXPECT_EQ(gauge->GetText(id), *text) << type << " id " << id;
            else
                EXPECT_EQ(gauge->GetDouble(id), NumberOf(value).value_or(0.0)) << type << " id " << id;
        }
    }
}

// A put that fails ends the sequence; end-update is called all the same.
class FailingInstrument : public CRecordingInstrument {
public:
    FailingInstrument(const InstrumentKind& kind, int failingId) : CRecordingInstrument(kind), m_id(failingId) {}
    void PutProperty(int dispId, const InstrumentValue& value) override
    {
        // Thrown before the base class records the call, so the failing put itself does not appear
        // in the trace.
        if (dispId == m_id && m_armed)
            throw std::runtime_error("the put failed");
        CRecordingInstrument::PutProperty(dispId, value);
    }
    // Off at first, so the creation puts and the read go through; the test turns it on just before
    // the write.
    bool m_armed = false;

private:
    int m_id;
};

TEST(GaugeSettingsTransfer, AFailedPutSkipsTheRestAndStillEndsTheUpdate)
{
    // 22 follows 5 in the linear order, so a good part of the sequence is written before the
    // failure.
    FailingInstrument gauge(*FindInstrumentKind("CiLinearGaugeX"), 22);
    for (const auto& [id, value] : GaugeCreationPuts(21))
        gauge.PutProperty(id, value);
    GaugeSettings s;
    ReadGaugeSettings(gauge, 0, s);
    gauge.Clear();
    gauge.m_armed = true;
    // The exception does not leave WriteGaugeSettings; the caller learns of it only through the
    // false result.
    EXPECT_FALSE(WriteGaugeSettings(gauge, s));
    EXPECT_EQ(Trace(gauge), "m56 16 11 12 13 14 15 17 18 19 20 4 7 5 m57");
}

}  // namespace
