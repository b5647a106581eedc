// The spin buttons beside number fields: the step kept within its range,
// the set-up that clamps the value and makes the spin once, the field's
// number read as every number field reads a whole number.

#include "DialogTestSupport.h"
#include "SpinButton.h"
#include "SpinDelta.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include <QLineEdit>

#include <algorithm>

namespace {

using dialogtest::app;

TEST(ClampSpinDeltaTest, StepsWithinTheRange)
{
    struct Row {
        unsigned value;
        int delta;
        unsigned minimum, maximum;
        unsigned after;
    };
    const Row rows[] = {{0, -1, 0, 2000, 0}, {2000, +1, 0, 2000, 2000}, {3, -1, 1, 5, 2}, {1, -1, 1, 30, 1},
                        {29, +1, 1, 30, 30}, {40, +1, 1, 30, 30},       {0, -5, 0, 10, 0}};
    for (const Row& row : rows) {
        unsigned value = row.value;
        long result = 99;
        tsc::ClampSpinDelta(row.delta, &result, &value, row.minimum, row.maximum);
        EXPECT_EQ(value, row.after) << row.value << " " << row.delta;
        EXPECT_EQ(result, 0);
    }
}

TEST(SetupSpinButtonTest, ClampsTheValueAndMakesTheSpinOnce)
{
    app();
    QWidget parent;
    auto* field = new QLineEdit(&parent);
    int nextId = 2171;
    unsigned value = 9;
    tsc::CSpinButton* spin = nullptr;
    tsc::SetupSpinButton(&parent, &nextId, &value, spin, 1, 5, field);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(spin->Pos(), 5);
    EXPECT_EQ(plat::ui::controlId(spin), 2171);
    EXPECT_EQ(nextId, 2172);
    tsc::CSpinButton* first = spin;
    value = 2;
    tsc::SetupSpinButton(&parent, &nextId, &value, spin, 1, 5, field);
    EXPECT_EQ(spin, first);
    EXPECT_EQ(nextId, 2172);
    EXPECT_EQ(spin->Pos(), 2);
    int spins = 0;
    for (QObject* child : parent.children())
        spins += dynamic_cast<tsc::CSpinButton*>(child) != nullptr;
    EXPECT_EQ(spins, 1);

    // A step shows the position in the field; the range holds it.
    spin->Step(+1);
    EXPECT_EQ(field->text(), "3");
    for (int i = 0; i < 5; ++i)
        spin->Step(+1);
    EXPECT_EQ(field->text(), "5");
    // The arrow keys in the field step too.
    dialogtest::SendKey(field, Qt::Key_Down);
    EXPECT_EQ(field->text(), "4");
}

// Like a spin with a buddy that holds a number: a step starts from what
// the field shows (held to the range), by the spin's acceleration.
TEST(SpinButtonTest, StepsFromWhatItsFieldShowsByItsAcceleration)
{
    app();
    QWidget parent;
    auto* field = new QLineEdit(&parent);
    int nextId = 2173;
    unsigned value = 315;
    tsc::CSpinButton* spin = nullptr;
    tsc::SetupSpinButton(&parent, &nextId, &value, spin, 45, 360, field);
    EXPECT_EQ(spin->Acceleration(), 1);
    field->setText("100");
    spin->Step(+1);
    EXPECT_EQ(field->text(), "101");
    field->setText("900");
    spin->Step(-1);
    EXPECT_EQ(field->text(), "359");
    spin->SetAcceleration(45);
    dialogtest::SendKey(field, Qt::Key_Down);
    EXPECT_EQ(field->text(), "314");
    // A setup goes back to single steps.
    tsc::SetupSpinButton(&parent, &nextId, &value, spin, 45, 360, field);
    EXPECT_EQ(spin->Acceleration(), 1);
}

// The number a step starts from is the field's as every number field reads
// a whole number, the typed numbers of the shared table under each user's
// locale: a number held to the range, far past it too; any other text
// leaves the spin where it was.
TEST(SpinButtonTest, StepsFromTheFieldsNumberAsEveryNumberFieldReadsIt)
{
    app();
    QWidget parent;
    auto* field = new QLineEdit(&parent);
    int nextId = 2173;
    unsigned value = 50;
    tsc::CSpinButton* spin = nullptr;
    tsc::SetupSpinButton(&parent, &nextId, &value, spin, 0, 100, field);
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            SCOPED_TRACE(testing::Message() << locale << " \"" << row.text << '"');
            spin->SetPos(50);
            field->setText(QString::fromUtf8(row.text));
            spin->Step(+1);
            const std::int64_t from = row.whole ? std::clamp<std::int64_t>(*row.whole, 0, 100) : 50;
            EXPECT_EQ(field->text(), QString::number(std::min<std::int64_t>(from + 1, 100)));
        }
    }
}

}  // namespace
