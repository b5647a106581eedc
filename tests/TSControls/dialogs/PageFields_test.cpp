// The number fields of the gauge dialog's pages: a field the user left
// empty, or holding no number, keeps what it holds through the page's
// clicks, and OK tells it and keeps the dialog open; never the last number
// put back without a word. A field a click hides or disables asks for no
// entry: it shows its number again.

#include "GaugeDialogSupport.h"
#include "LoggerString.h"
#include "SpinButton.h"
#include "UserLocale.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace {

using namespace tsc;
using dialogtest::Find;

class PageFieldsTest : public dialogtest::GaugeDialogTest {};

struct PageRow {
    const char* name;
    int type;  // the gauge type
    std::function<QWidget&(CGageProperties&)> page;
    int setUp;  // a click before the entry, 0 for none
    int field;
    const char* left;  // what the user leaves in it
    int click;
    const char* refusal;  // at OK; none: taken, the field showing its number again
    std::function<double(const GaugeSettings&)> stored;
};

QWidget& Scale(CGageProperties& d)
{
    return d.Sheet().ScalePage();
}

QWidget& MinMax(CGageProperties& d)
{
    return d.Sheet().MinMaxPage();
}

QWidget& Graphics(CGageProperties& d)
{
    return d.Sheet().GraphicsPage();
}

QWidget& Bands(CGageProperties& d)
{
    return d.Sheet().ColorBandsPage();
}

double ScaleMax(const GaugeSettings& s)
{
    return s.Scale.ScaleMax;
}

double MajorTicks(const GaugeSettings& s)
{
    return s.Scale.MajorTicks;
}

double MaxMarker(const GaugeSettings& s)
{
    return s.MinMax.MaxMarker;
}

double Sweep(const GaugeSettings& s)
{
    return s.SweepRange;
}

TEST_F(PageFieldsTest, AFieldLeftWithoutANumberIsToldAtOkNeverFilledAgain)
{
    constexpr int kBottomRight = CScalePage::IDC_HIDDEN + 2;
    constexpr int kThresholds = CMinMaxPage::IDC_MODE_NONE + 2;
    constexpr int kTracking = CMinMaxPage::IDC_MODE_NONE + 1;
    constexpr int kFixed = CScalePage::IDC_FIXED;
    const PageRow rows[] = {
        {"Maximum emptied, a position chosen", 21, Scale, kFixed, CScalePage::IDC_MAX, "", kBottomRight,
         "Please enter a number.", ScaleMax},
        {"Maximum a lone minus, a position chosen", 21, Scale, kFixed, CScalePage::IDC_MAX, "-", kBottomRight,
         "Please enter a number.", ScaleMax},
        {"Major ticks emptied, a position chosen", 21, Scale, kFixed, CScalePage::IDC_TICK_1, "", kBottomRight,
         "Please enter an integer between 0 and 100.", MajorTicks},
        {"Major ticks past an int, a position chosen", 21, Scale, kFixed, CScalePage::IDC_TICK_1, "99999999999",
         kBottomRight, "Please enter an integer between 0 and 100.", MajorTicks},
        {"Maximum emptied, then the automatic scale that disables it", 21, Scale, kFixed, CScalePage::IDC_MAX, "",
         CScalePage::IDC_AUTO, nullptr, ScaleMax},
        {"Max threshold emptied, its mode chosen again", 21, MinMax, kThresholds, CMinMaxPage::IDC_MAX_VALUE, "",
         kThresholds, "Please enter a number.", MaxMarker},
        {"Max threshold emptied, then tracking that hides it", 21, MinMax, kThresholds, CMinMaxPage::IDC_MAX_VALUE,
         "", kTracking, nullptr, MaxMarker},
        {"Sweep emptied, a pointer style chosen", 1, Graphics, 0, CGaugeGraphicsPage::IDC_SWEEP, "",
         CGaugeGraphicsPage::IDC_STYLE_1 + 1, "Please enter an integer between 45 and 360.", Sweep},
    };
    for (const PageRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_boxes.clear();
        CGageProperties& dialog = Open(row.type, true);
        QWidget& page = row.page(dialog);
        if (row.setUp)
            Find<QRadioButton>(&page, row.setUp)->click();
        auto* field = Find<QLineEdit>(&page, row.field);
        const QString shown = field->text();
        const double before = row.stored(dialog.m_Settings);
        // Emptied or typed over by the user.
        field->selectAll();
        field->del();
        dialogtest::PutText(field, QString::fromLatin1(row.left), true);
        ASSERT_EQ(field->text(), QString::fromLatin1(row.left));
        Find<QRadioButton>(&page, row.click)->click();
        if (row.refusal) {
            EXPECT_EQ(field->text(), QString::fromLatin1(row.left)) << "kept through the click";
            Ok();
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].text, row.refusal);
            EXPECT_EQ(field->text(), QString::fromLatin1(row.left));
            Cancel();
        } else {
            Ok();
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_TRUE(m_boxes.boxes().empty());
            EXPECT_EQ(field->text(), shown);
        }
        EXPECT_EQ(row.stored(dialog.m_Settings), before);
    }
}

// A gauge's fixed scale maximum typed as the user's locale writes it, OK'd,
// and the dialog opened again: the field shows it as typed, every other page
// can be chosen and OK keeps the number, untouched or with its last digit
// typed again; where the point groups thousands the field never shows the
// "2.375" that its own rule refuses.
TEST_F(PageFieldsTest, AScaleMaximumShownIsTakenBackOnEveryPageChange)
{
    struct Row {
        const char* locale;
        const char* typed;  // and shown again
        double stored;
    };
    const Row rows[] = {
        {"de_DE", "2,375", 2.375},     {"tr_TR", "2,375", 2.375},     {"de_DE", "101,325", 101.325},
        {"tr_TR", "12,345", 12.345},   {"de_DE", "1234567,5", 1234567.5}, {"tr_TR", "9,807", 9.807},
        {"C", "2.375", 2.375},         {"en_US", "101.325", 101.325},
    };
    for (const Row& row : rows) {
        for (const bool retyped : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.locale << " " << row.typed << (retyped ? " retyped" : ""));
            const ScopedUserLocale locale(row.locale);
            m_boxes.clear();
            CGageProperties& first = Open(21, true);
            Find<QRadioButton>(&Scale(first), CScalePage::IDC_FIXED)->click();
            dialogtest::PutText(Find<QLineEdit>(&Scale(first), CScalePage::IDC_MAX), QString::fromLatin1(row.typed),
                                false);
            Ok();
            ASSERT_FALSE(first.isVisible());
            // Opened again over the same gauge.
            m_dialog = std::make_unique<CGageProperties>(nullptr, m_gauge.get(), dialogtest::KindOfType(21), m_lib);
            m_dialog->show();
            CGageProperties& again = *m_dialog;
            auto* maximum = Find<QLineEdit>(&Scale(again), CScalePage::IDC_MAX);
            EXPECT_EQ(maximum->text(), QString::fromLatin1(row.typed));
            if (retyped)
                dialogtest::RetypeLastCharacter(maximum);
            for (int page = 1; page < 4; ++page)
                EXPECT_TRUE(again.Sheet().SetActivePage(page)) << page;
            EXPECT_TRUE(again.Sheet().SetActivePage(0));
            EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes()[0].text.toStdString();
            Ok();
            EXPECT_FALSE(again.isVisible());
            EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes()[0].text.toStdString();
            EXPECT_EQ(again.m_Settings.Scale.ScaleMax, row.stored);
        }
    }
}

// A whole-number field of the pages takes digits alone, typed or pasted,
// under a locale with a decimal comma and one without: any other character
// is refused at the field by name, never taken for the dialog to read as no
// number, nor as a separator.
TEST_F(PageFieldsTest, AWholeNumberFieldRefusesWhatIsNoDigitByName)
{
    struct Row {
        const char* locale;
        int type;
        std::function<QWidget&(CGageProperties&)> page;
        int field;
        bool paste;
        const char* text;
        const char* left;  // after "1" typed before it, or over the field's number when pasted
        char32_t refused;  // 0: taken
    };
    const Row rows[] = {
        {"de_DE.UTF-8", 21, Scale, CScalePage::IDC_TICK_1, false, "2,5", "12", U','},
        {"de_DE.UTF-8", 21, Scale, CScalePage::IDC_DECIMALS, true, "1.000", nullptr, U'.'},
        {"en_US.UTF-8", 21, Scale, CScalePage::IDC_TICK_2, true, "1,000", nullptr, U','},
        {"en_US.UTF-8", 21, Scale, CScalePage::IDC_TICK_1, false, "-3", "1", U'-'},
        {"en_US.UTF-8", 1, Graphics, CGaugeGraphicsPage::IDC_SWEEP, false, "9 0", "19", U' '},
        {"de_DE.UTF-8", 1, Graphics, CGaugeGraphicsPage::IDC_PIVOT_SIZE, false, "25", "125", 0},
        {"de_DE.UTF-8", 21, Bands, CColorBandsPage::IDC_COUNT, false, ",", "1", U','},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << (row.paste ? " pasted " : " typed ") << row.text);
        const ScopedUserLocale locale(row.locale);
        m_boxes.clear();
        CGageProperties& dialog = Open(row.type, true);
        auto* field = Find<QLineEdit>(&row.page(dialog), row.field);
        const QString shown = field->text();
        if (row.paste) {
            dialogtest::PutText(field, QString::fromLatin1(row.text), true);
        } else {
            dialogtest::PutText(field, QStringLiteral("1"), false);
            field->end(false);
            for (const QChar c : QString::fromLatin1(row.text)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(field, &press);
            }
        }
        EXPECT_EQ(field->text(), row.left ? QString::fromLatin1(row.left) : shown);
        const auto told = dialogtest::Told(m_boxes);
        if (row.refused) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].title, "Unacceptable Character");
            EXPECT_TRUE(told[0].text.contains(NameCharacter(row.refused))) << told[0].text.toStdString();
        } else {
            EXPECT_TRUE(told.empty());
        }
        Cancel();
    }
}

// What the user left holding a number is read by the click; and a spin
// steps a field left empty from the number it held.
TEST_F(PageFieldsTest, ANumberIsTakenByTheClickAndASpinStepsFromTheLastNumber)
{
    CGageProperties& dialog = Open(21, true);
    QWidget& page = dialog.Sheet().ScalePage();
    Find<QRadioButton>(&page, CScalePage::IDC_FIXED)->click();
    auto* maximum = Find<QLineEdit>(&page, CScalePage::IDC_MAX);
    dialogtest::PutText(maximum, QStringLiteral("250"), false);
    Find<QRadioButton>(&page, CScalePage::IDC_HIDDEN + 2)->click();
    EXPECT_EQ(maximum->text(), "250");
    auto* ticks = Find<QLineEdit>(&page, CScalePage::IDC_TICK_1);
    const int held = ticks->text().toInt();
    ticks->selectAll();
    ticks->del();
    Find<CSpinButton>(&page, CScalePage::IDC_TICK_1_SPIN)->Step(1);
    EXPECT_EQ(ticks->text(), QString::number(held + 1));
    Ok();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.m_Settings.Scale.ScaleMax, 250.0);
    EXPECT_EQ(dialog.m_Settings.Scale.MajorTicks, held + 1);
}

}  // namespace
