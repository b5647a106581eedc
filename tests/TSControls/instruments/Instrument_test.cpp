// The instrument objects: properties by id, methods, and the property set
// in its text file.

#include "Instrument.h"
#include "InstrumentIds.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Treats an instrument as a store of typed values under integer ids and checks what happens around
// that store. The kind, found by name, supplies the ids that have a meaning of their own, such as
// saving, loading, size, value and reset, so the same number can mean different things on two
// instruments. Puts and method calls report to one change listener, which gets nothing but the id.
// The whole store goes to text and back through the property set, either as a string or through a
// file named in a method call.
const tsc::InstrumentKind& Kind(const char* name)
{
    const tsc::InstrumentKind* k = tsc::FindInstrumentKind(name);
    EXPECT_NE(k, nullptr) << name;
    return *k;
}

TEST(Instrument, EveryKindStartsFromItsDefaultsAndSavesWithItsOwnMethods)
{
    EXPECT_EQ(tsc::AllInstrumentKinds().size(), 25u);
    EXPECT_EQ(tsc::FindInstrumentKind("CiNothingX"), nullptr);
    // The ids differ from kind to kind. In these rows load is save + 1, and the flag is load + 2
    // (57 and 59 for the motor) except for the plot, which has 83 and 4205.
    struct MethodCase {
        const char* kind;
        int save, load, beforeSave;
    };
    for (const MethodCase& c : {MethodCase{"CiAngularGaugeX", 4202, 4203, 4205}, MethodCase{"CiMotorX", 56, 57, 59},
                                MethodCase{"CiPipeX", 52, 53, 55}, MethodCase{"CiTankX", 35, 36, 38},
                                MethodCase{"CiValveX", 36, 37, 39}, MethodCase{"CiPlotX", 82, 83, 4205}}) {
        const tsc::InstrumentKind& k = Kind(c.kind);
        EXPECT_EQ(k.saveMethod, c.save) << c.kind;
        EXPECT_EQ(k.loadMethod, c.load) << c.kind;
        EXPECT_EQ(k.beforeSaveFlag, c.beforeSave) << c.kind;
    }
    // A new instrument already answers with the defaults of its kind, before any put.
    tsc::CInstrument gauge(Kind("CiAngularGaugeX"));
    EXPECT_EQ(gauge.GetDouble(tsc::dispid::angular::Max), 100.0);
    EXPECT_FALSE(gauge.GetBool(tsc::dispid::angular::AutoScale));
}

TEST(Instrument, ReadsConvertBetweenNumbersAndBooleans)
{
    tsc::CInstrument i(Kind("CiLabelX"));
    i.PutProperty(1, 2.75);
    i.PutProperty(2, true);
    i.PutProperty(3, 7);
    // Reading a real as an integer cuts the fraction off, so 2.75 gives 2. A Boolean reads as 1.0
    // and a number other than zero as true.
    EXPECT_EQ(i.GetInt(1), 2);
    EXPECT_EQ(i.GetDouble(2), 1.0);
    EXPECT_TRUE(i.GetBool(3));
    // An id that was never put reads as zero, and a number read as text gives an empty string
    // instead of its digits.
    EXPECT_EQ(i.GetDouble(99), 0.0);
    EXPECT_EQ(i.GetText(3), "");
    // The typed reads cannot tell an unset id from a stored zero; GetProperty can, since it
    // answers with the empty alternative.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(i.GetProperty(99)));
}

TEST(Instrument, AnIntReadOfAnyRealIsHeldToTheIntRange)
{
    tsc::CInstrument i(Kind("CiAngularGaugeX"));
    // Converting a real outside the int range is undefined in C++, so the read has to limit the
    // value before it converts.
    i.PutProperty(131, 1e300);
    EXPECT_EQ(i.GetInt(131), 2147483647);
    i.PutProperty(131, -1e300);
    // Written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(i.GetInt(131), -2147483647 - 1);
    i.PutProperty(131, std::nan(""));
    EXPECT_EQ(i.GetInt(131), 0);
    i.PutProperty(131, -7.9);
    // Cut towards zero: rounding down would give -8.
    EXPECT_EQ(i.GetInt(131), -7);
}

TEST(Instrument, ThePropertySetRoundTripsEveryKindOfValue)
{
    tsc::CInstrument a(Kind("CiSevenSegmentAnalogX"));
    // The length is given because the string holds a zero byte, which would end it early. The
    // doubled backslash makes \x41 four plain characters that look like an escape; they must come
    // back as they are and not as the letter A.
    const std::string awkward("<x>&\"\\x41\0\r\n\t\x7f\xc3\xa9", 16);
    a.PutProperty(100, awkward);
    a.PutProperty(101, -123456);
    // 0.1 has no exact binary form, so the text needs enough digits to give back the very same
    // double.
    a.PutProperty(102, 0.1);
    a.PutProperty(103, false);
    const std::string text = a.SavePropertySet();
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // Without these characters the set can stand inside an XML element as it is.
    EXPECT_EQ(text.find_first_of("<>&\""), std::string::npos);

    tsc::CInstrument b(Kind("CiSevenSegmentAnalogX"));
    ASSERT_TRUE(b.LoadPropertySet(text));
    // Compares the kinds along with the values, so a false that came back as the integer 0 would
    // fail.
    EXPECT_EQ(b.Properties(), a.Properties());
    EXPECT_EQ(b.GetText(100), awkward);
    EXPECT_EQ(b.GetDouble(102), 0.1);
}

TEST(Instrument, AForeignOrDamagedPropertySetChangesNothing)
{
    tsc::CInstrument gauge(Kind("CiAngularGaugeX"));
    gauge.PutProperty(65, 42.0);
    const auto before = gauge.Properties();
    tsc::CInstrument led(Kind("CiLedRoundX"));
    const std::string header = "TSControls property set 1 CiAngularGaugeX\n";
    // In turn: another kind's set, no text, no header, an unknown kind letter, a missing value, an
    // id that is no number, a fraction for an integer, half an escape, a Boolean of 2 and an id
    // too large for an int. In the fourth the line "65 d 1" is good by itself, so applying lines
    // as they are read would leave 1 where 42 was.
    for (const std::string& bad :
         {led.SavePropertySet(), std::string(), std::string("garbage"), header + "65 d 1\n66 q 5\n",
          header + "65 d\n", header + "x d 1\n", header + "65 i 1.5\n", header + "65 s \\x4\n",
          header + "65 b 2\n", header + "99999999999 i 1\n"}) {
        EXPECT_FALSE(gauge.LoadPropertySet(bad)) << bad;
        EXPECT_EQ(gauge.Properties(), before) << bad;
    }
}

TEST(Instrument, SaveAndLoadGoThroughTheNamedFile)
{
    std::string path = (std::filesystem::temp_directory_path() / "tsc-instrument-XXXXXX").string();
    // mkstemp writes the final name over the six X characters and creates the file, so it needs
    // the string's own buffer.
    const int fd = ::mkstemp(path.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    tsc::CInstrument a(Kind("CiPipeX"));
    a.PutProperty(tsc::dispid::pipe::Speed, 650);
    EXPECT_EQ(a.Invoke(tsc::dispid::pipe::Save, {std::string(path)}), 0);
    tsc::CInstrument b(Kind("CiPipeX"));
    EXPECT_EQ(b.Invoke(tsc::dispid::pipe::Load, {std::string(path)}), 0);
    EXPECT_EQ(b.GetInt(tsc::dispid::pipe::Speed), 650);
    // Removed here so that the Load of the same path further down meets a missing file.
    std::remove(path.c_str());

    EXPECT_THROW(a.Invoke(tsc::dispid::pipe::Save, {std::string("/nonexistent/dir/set")}), std::runtime_error);
    EXPECT_THROW(b.Invoke(tsc::dispid::pipe::Load, {std::string(path)}), std::runtime_error);
    // A call without a path fails in the same way as one with a path that cannot be opened.
    EXPECT_THROW(b.Invoke(tsc::dispid::pipe::Load, {}), std::runtime_error);
}

TEST(Instrument, OtherMethodsKeepTheirLastCallAndTellTheListener)
{
    tsc::CInstrument clock(Kind("CiSevenSegmentClockX"));
    std::vector<int> changes;
    clock.SetChangeListener([&](int id) { changes.push_back(id); });
    EXPECT_EQ(clock.LastCall(24), nullptr);
    // For this kind 24 has no work of its own: the call answers 0 and its arguments are kept for
    // LastCall.
    EXPECT_EQ(clock.Invoke(24, {3600}), 0);
    ASSERT_NE(clock.LastCall(24), nullptr);
    EXPECT_EQ(std::get<int>(clock.LastCall(24)->front()), 3600);
    clock.PutProperty(9, 255);
    // Methods and properties share the one callback, told in the order of the calls.
    EXPECT_EQ(changes, (std::vector<int>{24, 9}));
}

TEST(Instrument, APutThatChangesNothingTellsNoListener)
{
    tsc::CInstrument gauge(Kind("CiLinearGaugeX"));
    std::vector<int> changes;
    gauge.SetChangeListener([&](int id) { changes.push_back(id); });
    gauge.PutProperty(47, 50.0);
    gauge.PutProperty(47, 50.0);
    gauge.PutProperty(200, 3);
    gauge.PutProperty(200, 3);
    // Another kind of value is a change, though it reads the same.
    gauge.PutProperty(200, true);
    gauge.PutProperty(200, 3.0);
    // Six puts, four calls: 50.0 once, then the integer 3, true and 3.0 for id 200.
    EXPECT_EQ(changes, (std::vector<int>{47, 200, 200, 200}));
    EXPECT_EQ(gauge.GetDouble(200), 3.0);
}

TEST(Instrument, TheGaugesAreSizedThroughTheirOwnSizeProperties)
{
    struct SizeCase {
        const char* kind;
        int width, height;
    };
    for (const SizeCase& c : {SizeCase{"CiAngularGaugeX", 131, 132}, SizeCase{"CiAngularLogGaugeX", 123, 124},
                              SizeCase{"CiLinearGaugeX", 112, 113}, SizeCase{"CiLogGaugeX", 103, 104}}) {
        EXPECT_EQ(Kind(c.kind).widthProperty, c.width) << c.kind;
        EXPECT_EQ(Kind(c.kind).heightProperty, c.height) << c.kind;
    }
}

// The gauge dialog writes a whole look between begin- and end-update: the
// window hears of it once, at the end.
TEST(Instrument, AGaugeTellsItsPutsBetweenBeginAndEndUpdateOnceAtTheEnd)
{
    struct UpdateCase {
        const char* kind;
        int begin, end, property;
    };
    for (const UpdateCase& c : {UpdateCase{"CiAngularGaugeX", 83, 84, 39}, UpdateCase{"CiAngularLogGaugeX", 70, 71, 49},
                                UpdateCase{"CiLinearGaugeX", 56, 57, 21}, UpdateCase{"CiLogGaugeX", 53, 54, 31}}) {
        tsc::CInstrument gauge(Kind(c.kind));
        std::vector<int> told;
        gauge.SetChangeListener([&told](int id) { told.push_back(id); });
        gauge.Invoke(c.begin, {});
        for (int colour : {1, 2, 3})
            gauge.PutProperty(c.property, colour);
        EXPECT_TRUE(told.empty()) << c.kind;
        gauge.Invoke(c.end, {});
        // The one call carries the id of the end method, so the listener does not learn from it
        // which property was put.
        EXPECT_EQ(told, std::vector<int>{c.end}) << c.kind;
        gauge.PutProperty(c.property, 4);
        EXPECT_EQ(told, (std::vector<int>{c.end, c.property})) << c.kind;
    }
}

// The extremes that tracking markers show: the lowest and highest value put
// since creation or the last reset, which starts them from the value.
TEST(Instrument, AGaugeKeepsTheExtremesOfItsValueUntilReset)
{
    struct ResetCase {
        const char* kind;
        int value, reset;
    };
    for (const ResetCase& c : {ResetCase{"CiAngularGaugeX", 65, 61}, ResetCase{"CiAngularLogGaugeX", 61, 64},
                               ResetCase{"CiLinearGaugeX", 47, 43}, ResetCase{"CiLogGaugeX", 43, 46}}) {
        tsc::CInstrument gauge(Kind(c.kind));
        double low = -1, high = -1;
        // Before the first put there is no range, and the answer is false.
        EXPECT_FALSE(gauge.ReachedRange(low, high)) << c.kind;
        // The last value, 30, is neither the lowest nor the highest, so the reset below can be
        // told from one that keeps an extreme.
        for (double v : {40.0, 75.5, 12.0, 30.0})
            gauge.PutProperty(c.value, v);
        // A put to another id must not widen the range, or the high would be 500.
        gauge.PutProperty(c.value + 1000, 500.0);
        ASSERT_TRUE(gauge.ReachedRange(low, high)) << c.kind;
        EXPECT_EQ(low, 12.0) << c.kind;
        EXPECT_EQ(high, 75.5) << c.kind;
        gauge.Invoke(c.reset, {});
        ASSERT_TRUE(gauge.ReachedRange(low, high));
        EXPECT_EQ(low, 30.0) << c.kind;
        EXPECT_EQ(high, 30.0) << c.kind;
        // An integer put to the value counts as well and raises the high from 30 to 31.
        gauge.PutProperty(c.value, 31);
        gauge.ReachedRange(low, high);
        EXPECT_EQ(high, 31.0) << c.kind;
    }
    // A kind without a value keeps none.
    tsc::CInstrument label(Kind("CiLabelX"));
    // 65 is the value of the angular gauge, but the id means nothing special to a label.
    label.PutProperty(65, 1.0);
    double low = 0, high = 0;
    EXPECT_FALSE(label.ReachedRange(low, high));
}

}  // namespace
