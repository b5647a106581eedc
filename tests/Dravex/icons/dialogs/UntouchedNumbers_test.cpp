// A number an icon keeps, shown in its property dialog with every digit it
// needs to come back as itself: OK'd untouched, the icon keeps it bit for
// bit, what the net file holds of every icon is byte for byte as before and
// the net is not marked changed; a field edited is read as typed and marks
// the net changed. Under a user's locale with a decimal comma and under C.

#include "IconDialogTestSupport.h"

#include "ComparatorIcon.h"
#include "ComparatorIconDialog.h"
#include "ConstIcon.h"
#include "ConstIconDialog.h"
#include "DeltaIcon.h"
#include "DeltaIconDialog.h"
#include "FilterIconDialogs.h"
#include "FilterIcons.h"
#include "HistogramIcon.h"
#include "HistogramIconDialog.h"
#include "RateOfChangeIcon.h"
#include "ScratchPadIcon.h"
#include "ScratchPadIconDialog.h"
#include "UserLocale.h"

#include <QLineEdit>

#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An icon placed in the net with the number given kept, and that number
// read from it again.
struct KeptNumber {
    const char* name;
    int field;
    float kept;
    const char* shown;  // as the C locale writes it; a decimal comma for the point under de_DE
    std::function<CDravexIcon&(nettest::IconNet&, float)> place;
    std::function<float(CDravexIcon&)> read;
};

template <typename Icon>
Icon& As(CDravexIcon& icon)
{
    return dynamic_cast<Icon&>(icon);
}

CComparatorIcon& Comparator(nettest::IconNet& net, int typeId, float hysteresis)
{
    auto& icon = *icondialogtest::Place<CComparatorIcon>(net, typeId);
    icon.SetFlags(icon.GetFlags() | CComparatorIcon::kHysteresis);
    icon.SetHysteresis(hysteresis);
    return icon;
}

const std::vector<KeptNumber>& KeptNumbers()
{
    static const std::vector<KeptNumber> rows = {
        {"Comparator hysteresis", CComparatorIconDialog::IDC_VALUE, 101325.5f, "101325.5",
         [](nettest::IconNet& net, float v) -> CDravexIcon& {
             return Comparator(net, CComparatorIcon::kComparatorTypeId, v);
         },
         [](CDravexIcon& i) { return As<CComparatorIcon>(i).GetHysteresis(); }},
        {"Window comparator hysteresis", CWindowComparatorDialog::IDC_VALUE, 0.0030518509f, "0.003051851",
         [](nettest::IconNet& net, float v) -> CDravexIcon& {
             return Comparator(net, CComparatorIcon::kWindowTypeId, v);
         },
         [](CDravexIcon& i) { return As<CComparatorIcon>(i).GetHysteresis(); }},
        {"Delta Output change", CDeltaIconDialog::IDC_CHANGE, 2.345678f, "2.345678",
         [](nettest::IconNet& net, float v) -> CDravexIcon& {
             auto& icon = net.Add<CDeltaIcon>(10, 10);
             icon.SetChange(v);
             return icon;
         },
         [](CDravexIcon& i) { return As<CDeltaIcon>(i).GetChange(); }},
        {"Constant", CConstIconDialog::IDC_VALUE, 123456789.0f, "1.2345679e+08",
         [](nettest::IconNet& net, float v) -> CDravexIcon& {
             auto& icon = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
             icon.SetValue(v);
             return icon;
         },
         [](CDravexIcon& i) { return As<CConstIcon>(i).GetValue(); }},
        {"Scratch Pad initial value", CScratchPadIconDialog::IDC_INITIAL_VALUE, -12.3456789f, "-12.345679",
         [](nettest::IconNet& net, float v) -> CDravexIcon& {
             auto& icon = net.Add<CScratchPadIcon>(10, 10);
             icon.SetInitialValue(v);
             return icon;
         },
         [](CDravexIcon& i) { return As<CScratchPadIcon>(i).GetInitialValue(); }},
        {"Spike blocker magnitude", CSpikeBlockerIconDialog::IDC_MAGNITUDE, 3.14159265f, "3.1415927",
         [](nettest::IconNet& net, float v) -> CDravexIcon& {
             auto& icon = net.Add<CSpikeBlockerIcon>(10, 10);
             icon.SetMagnitude(v);
             return icon;
         },
         [](CDravexIcon& i) { return As<CSpikeBlockerIcon>(i).GetMagnitude(); }},
        {"Histogram minimum", CHistogramIconDialog::IDC_X_MINIMUM, 0.123456789f, "0.12345679",
         [](nettest::IconNet& net, float v) -> CDravexIcon& {
             auto& source = net.Add<CRateOfChangeIcon>(0, 100);
             auto& icon = net.Add<CHistogramIcon>(100, 100);
             nettest::Wire(source, 0, icon, 0);  // the range is for an input wired
             icon.SetX({icon.GetX().bins, v, 5000.0f});
             return icon;
         },
         [](CDravexIcon& i) { return As<CHistogramIcon>(i).GetX().minimum; }},
    };
    return rows;
}

class UntouchedNumbers : public icondialogtest::IconDialogTest {
protected:
    // Every icon of the net as the net file holds it.
    std::vector<Bytes> NetFile()
    {
        std::vector<Bytes> records;
        for (const auto& object : net.Doc().GetObjects())
            if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
                records.push_back(nettest::WriteRecord(*icon, true));
        return records;
    }

    // The row's icon placed keeping the row's number, in a net not marked
    // changed, no box shown yet.
    CDravexIcon& PlaceUnchanged(const KeptNumber& row)
    {
        boxes.clear();
        CDravexIcon& icon = row.place(net, row.kept);
        net.Doc().setModified(false);
        return icon;
    }

    // The icon's dialog opened as a double click opens it; act runs on its
    // field, then OK is pressed. The field's text as it was shown.
    static QString OpenAndOk(CDravexIcon& icon, int field, const std::function<void(QLineEdit&)>& act)
    {
        QString shown;
        icondialogtest::DoubleClickAnswering(icon, CIconDialog::IDC_OK, [&](QWidget& dialog) {
            auto* edit = dialogtest::Control<QLineEdit>(dialog, field);
            ASSERT_TRUE(edit);
            shown = edit->text();
            act(*edit);
        });
        return shown;
    }
};

QString AsLocaleWrites(const char* locale, const char* text)
{
    QString written = QString::fromLatin1(text);
    if (std::string_view(locale) != "C")
        written.replace(QLatin1Char('.'), QLatin1Char(','));
    return written;
}

TEST_F(UntouchedNumbers, AnUntouchedOkKeepsTheNumberAndTheNetFileAndLeavesTheNetUnchanged)
{
    for (const char* locale : {"de_DE", "C"}) {
        const ScopedUserLocale user(locale);
        for (const KeptNumber& row : KeptNumbers()) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << locale);
            CDravexIcon& icon = PlaceUnchanged(row);
            const std::vector<Bytes> before = NetFile();
            EXPECT_EQ(OpenAndOk(icon, row.field, [](QLineEdit&) {}), AsLocaleWrites(locale, row.shown));
            EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
            EXPECT_EQ(std::bit_cast<std::uint32_t>(row.read(icon)), std::bit_cast<std::uint32_t>(row.kept))
                << row.read(icon);
            EXPECT_EQ(NetFile(), before);
            EXPECT_FALSE(net.Doc().isModified());
        }
    }
}

TEST_F(UntouchedNumbers, AnEditedFieldIsReadAsTypedAndMarksTheNetChanged)
{
    for (const char* locale : {"de_DE", "C"}) {
        const ScopedUserLocale user(locale);
        for (const KeptNumber& row : KeptNumbers()) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << locale);
            CDravexIcon& icon = PlaceUnchanged(row);
            const std::vector<Bytes> before = NetFile();
            OpenAndOk(icon, row.field, [locale](QLineEdit& edit) {
                edit.selectAll();
                edit.insert(AsLocaleWrites(locale, "7.25"));
            });
            EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
            EXPECT_EQ(row.read(icon), 7.25f);
            EXPECT_NE(NetFile(), before);
            EXPECT_TRUE(net.Doc().isModified());
        }
    }
}

}  // namespace
