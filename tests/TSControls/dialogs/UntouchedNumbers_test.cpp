// Two numbers a control keeps, shown in its dialog with every digit they
// need to come back as themselves: OK'd untouched, the control keeps them
// bit for bit and its page-file text is as it was; a field edited is read
// as typed. Under a user's locale with a decimal comma and under C.

#include "AxisProperties.h"
#include "HostedControlsTest.h"
#include "InstrumentIds.h"
#include "InstrumentObject.h"
#include "Plotter.h"
#include "PlotterProperties.h"
#include "SwitchProperties.h"
#include "UserLocale.h"

#include <QLineEdit>
#include <QPushButton>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;
namespace plot = dispid::plot;

using Pair = std::pair<double, double>;
// Acts on the dialog's two fields of the numbers, then OK is pressed.
using FieldsAction = std::function<void(QLineEdit& first, QLineEdit& second)>;

CInstrumentObject& YAxis(CInstrumentControl& c)
{
    return *dynamic_cast<CPlotter&>(c).Plot()->GetObject(plot::YAxis, 0);
}

// The Remote Variable's range, in its own dialog.
void RunVariable(CInstrumentControl& c, std::intptr_t key, const FieldsAction& act)
{
    WhenShown<CRvProperties>([act](CRvProperties& d) {
        act(*Find<QLineEdit>(&d, CRvProperties::IDC_MIN), *Find<QLineEdit>(&d, CRvProperties::IDC_MAX));
        Find<QPushButton>(&d, IDOK)->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(c.DisplayProperties(key), 0);
}

// The plotter's Y range, through the axis dialog that its "Change" opens.
void RunYRange(CInstrumentControl& c, std::intptr_t key, const FieldsAction& act)
{
    WhenShown<CPlotterProperties>([act](CPlotterProperties& d) {
        WhenShown<CAxisProperties>([act](CAxisProperties& a) {
            act(*Find<QLineEdit>(&a, CAxisProperties::IDC_MINIMUM), *Find<QLineEdit>(&a, CAxisProperties::IDC_MAXIMUM));
            Find<QPushButton>(&a, IDOK)->click();
            EXPECT_FALSE(a.isVisible());
        });
        Find<QPushButton>(&d, CPlotterProperties::IDC_CHANGE_Y)->click();
        Find<QPushButton>(&d, IDOK)->click();
    });
    EXPECT_EQ(c.DisplayProperties(key), 0);
}

struct KeptPair {
    const char* name;
    int type;
    Pair kept;
    const char* shownFirst;  // as the C locale writes them; a decimal comma for the point under de_DE
    const char* shownSecond;
    std::function<void(CInstrumentControl&, Pair)> keep;
    std::function<Pair(CInstrumentControl&)> read;
    std::function<void(CInstrumentControl&, std::intptr_t, const FieldsAction&)> run;
};

const KeptPair kVariable{
    "Remote Variable range", 28, {0.123456789, 1234567.0}, "0.123456789", "1234567",
    [](CInstrumentControl& c, Pair v) {
        c.m_ProbePoint = 3;  // bound, as the dialog binds one
        c.Instrument()->PutProperty(dispid::analogout::Min, v.first);
        c.Instrument()->PutProperty(dispid::analogout::Max, v.second);
    },
    [](CInstrumentControl& c) {
        return Pair{c.Instrument()->GetDouble(dispid::analogout::Min),
                    c.Instrument()->GetDouble(dispid::analogout::Max)};
    },
    RunVariable};

// The plotter keeps a minimum and a span; the dialog shows the minimum and
// the maximum they make.
KeptPair YRange(Pair kept, const char* shownMinimum, const char* shownMaximum)
{
    return {"Plotter Y range", 7, kept, shownMinimum, shownMaximum,
            [](CInstrumentControl& c, Pair v) {
                YAxis(c).PutProperty(plot::axis::Min, v.first);
                YAxis(c).PutProperty(plot::axis::Span, v.second);
            },
            [](CInstrumentControl& c) {
                return Pair{YAxis(c).GetDouble(plot::axis::Min), YAxis(c).GetDouble(plot::axis::Span)};
            },
            RunYRange};
}

const KeptPair kKept[] = {
    kVariable,
    {"Remote Variable range of doubles", 28, {0.1 + 0.2, -1e-300}, "0.30000000000000004", "-1e-300", kVariable.keep,
     kVariable.read, RunVariable},
    YRange({0.00012345, 0.0008642}, "0.00012345", "0.00098765"),
    // A range narrower than "%f" shows.
    YRange({1e-7, 4e-7}, "1e-07", "5e-07"),
};

class UntouchedNumbersTest : public dialogtest::HostedControlsTest {
protected:
    // The row's control, added keeping the row's numbers, no box shown yet.
    CInstrumentControl& AddKeeping(const KeptPair& row)
    {
        m_boxes.clear();
        auto& control = Add(row.type);
        row.keep(control, row.kept);
        return control;
    }
};

QString AsLocaleWrites(const char* locale, const char* text)
{
    QString written = QString::fromLatin1(text);
    if (std::string_view(locale) != "C")
        written.replace(QLatin1Char('.'), QLatin1Char(','));
    return written;
}

std::uint64_t Bits(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

TEST_F(UntouchedNumbersTest, AnUntouchedOkKeepsTheNumbersAndThePageText)
{
    EditMode(true);
    for (const char* locale : {"de_DE", "C"}) {
        const ScopedUserLocale user(locale);
        for (const KeptPair& row : kKept) {
            SCOPED_TRACE(testing::Message() << row.name << " " << row.shownFirst << ", " << locale);
            auto& control = AddKeeping(row);
            const std::string before = PageText(control);
            QString first, second;
            row.run(control, Key(), [&](QLineEdit& a, QLineEdit& b) {
                first = a.text();
                second = b.text();
            });
            EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes()[0].text.toStdString();
            EXPECT_EQ(first, AsLocaleWrites(locale, row.shownFirst));
            EXPECT_EQ(second, AsLocaleWrites(locale, row.shownSecond));
            const Pair read = row.read(control);
            EXPECT_EQ(Bits(read.first), Bits(row.kept.first)) << read.first;
            EXPECT_EQ(Bits(read.second), Bits(row.kept.second)) << read.second;
            EXPECT_EQ(PageText(control), before);
        }
    }
}

TEST_F(UntouchedNumbersTest, AnEditedFieldIsReadAsTyped)
{
    EditMode(true);
    for (const char* locale : {"de_DE", "C"}) {
        const ScopedUserLocale user(locale);
        for (const KeptPair& row : kKept) {
            SCOPED_TRACE(testing::Message() << row.name << " " << row.shownFirst << ", " << locale);
            auto& control = AddKeeping(row);
            const std::string before = PageText(control);
            row.run(control, Key(), [locale](QLineEdit& a, QLineEdit&) {
                a.selectAll();
                a.insert(AsLocaleWrites(locale, "-7.25"));
            });
            EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes()[0].text.toStdString();
            EXPECT_EQ(row.read(control).first, -7.25);
            EXPECT_NE(PageText(control), before);
        }
    }
}

}  // namespace
