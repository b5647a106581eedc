// The catalogue as the one table of the control types: its numbering, and
// each row seen by the factory, the library's answers, the instrument
// kinds and the dialog registry without a word elsewhere.

#include "ControlCatalogue.h"
#include "Gauges.h"
#include "Leds.h"
#include "LibraryFixture.h"
#include "PropertyDialogRegistry.h"

#include <set>
#include <stdexcept>
#include <string>

using tsctest::LibraryFixture;

namespace {

constexpr std::intptr_t kCatalogueWindow = 0x6100;

int countOfTypes()
{
    return static_cast<int>(tsc::ControlCatalogue().size());
}

int dialogOfTest(tsc::CVisualControl&, std::intptr_t)
{
    return 0;
}

class Catalogue : public LibraryFixture {};

TEST_F(Catalogue, NumbersRunFromOneToTheCountEachOnce)
{
    const auto rows = tsc::ControlCatalogue();
    ASSERT_FALSE(rows.empty());
    std::set<int> numbers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].type, static_cast<int>(i) + 1);
        EXPECT_EQ(tsc::FindControlType(rows[i].type), &rows[i]);
        EXPECT_EQ(&tsc::SetupOfType(rows[i].type), &rows[i]);
        numbers.insert(rows[i].type);
    }
    EXPECT_EQ(numbers.size(), rows.size());
    for (int outside : {0, -1, countOfTypes() + 1}) {
        EXPECT_EQ(tsc::FindControlType(outside), nullptr) << outside;
        EXPECT_THROW(tsc::SetupOfType(outside), std::out_of_range) << outside;
        EXPECT_EQ(m_app.CreateControlByType(outside), nullptr) << outside;
    }
}

// What the hosts are told follows the table: one more than the count
// known, a name for every index up to it and none beyond.
TEST_F(Catalogue, TheLibraryAnswersWithTheTablesCount)
{
    int known = -1;
    EXPECT_EQ(m_app.GetMaxKnownControls(&known), 0);
    EXPECT_EQ(known, countOfTypes() + 1);
    char name[64];
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue()) {
        EXPECT_EQ(m_app.GetControlName(row.type - 1, name, sizeof name), 0) << row.type;
        EXPECT_STREQ(name, row.displayName) << row.type;
    }
    EXPECT_EQ(m_app.GetControlName(countOfTypes(), name, sizeof name), 4);
}

// Every column of a row reaches the control the factory makes of it.
TEST_F(Catalogue, TheFactoryMakesEachRowAsItIsWritten)
{
    ASSERT_EQ(m_app.Windows().AttachWindow(kCatalogueWindow, 0), 0);
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue()) {
        const auto control = m_app.CreateControlByType(row.type);
        ASSERT_NE(control, nullptr) << row.type;
        int type = 0, resizable = -1, symmetric = -1;
        control->GetType(&type);
        control->IsResizable(&resizable);
        control->IsSymmetric(&symmetric);
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(control->DisplayName(), row.displayName) << row.type;
        EXPECT_EQ(control->PaletteBitmapId(), row.paletteBitmap) << row.type;
        EXPECT_EQ(resizable, row.resizable) << row.type;
        EXPECT_EQ(symmetric, row.symmetric) << row.type;
        auto* hosted = dynamic_cast<tsc::CInstrumentControl*>(control.get());
        ASSERT_NE(hosted, nullptr) << row.type;
        EXPECT_EQ(&hosted->Setup(), &row) << row.type;
        ASSERT_EQ(hosted->Create(kCatalogueWindow, 601), 0) << row.type;
        if (row.instrument) {
            ASSERT_NE(hosted->Instrument(), nullptr) << row.type;
            EXPECT_STREQ(hosted->Instrument()->Kind().name, row.instrument) << row.type;
        } else {
            EXPECT_EQ(hosted->Instrument(), nullptr) << row.type;
        }
    }
}

// A class that takes the number finds the type of each of its forms by the
// rows; a form or a type there is not answers 0.
TEST_F(Catalogue, AFormNamesItsTypeAmongTheTypesOfItsClass)
{
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue())
        EXPECT_EQ(tsc::TypeOfForm(row.type, row.form), row.type) << row.type;
    EXPECT_EQ(tsc::TypeOfForm(2, tsc::kDiamondLed), 16);
    EXPECT_EQ(tsc::TypeOfForm(16, tsc::kArrowLed), 8);
    EXPECT_EQ(tsc::TypeOfForm(8, tsc::kRoundLed), 2);
    EXPECT_EQ(tsc::TypeOfForm(13, tsc::kSpiralBarGraph), 14);
    EXPECT_EQ(tsc::TypeOfForm(2, 3), 0);
    EXPECT_EQ(tsc::TypeOfForm(0, 0), 0);
    EXPECT_EQ(tsc::TypeOfForm(countOfTypes() + 1, 0), 0);
}

// The rows name the kinds there are, and every kind is some row's.
TEST_F(Catalogue, TheRowsNameEveryInstrumentKindAndNoOther)
{
    std::set<std::string> named;
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue())
        if (row.instrument) {
            EXPECT_NE(tsc::FindInstrumentKind(row.instrument), nullptr) << row.type << " " << row.instrument;
            named.insert(row.instrument);
        }
    std::set<std::string> kinds;
    for (const tsc::InstrumentKind* kind : tsc::AllInstrumentKinds())
        kinds.insert(kind->name);
    EXPECT_EQ(named, kinds);
}

// A gauge's instrument kind carries the gauge kind code its dialog reads.
TEST_F(Catalogue, AGaugesKindNamesItsGaugeKindCode)
{
    int gauges = 0;
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue()) {
        const auto control = m_app.CreateControlByType(row.type);
        const tsc::InstrumentKind* kind = row.instrument ? tsc::FindInstrumentKind(row.instrument) : nullptr;
        if (auto* gauge = dynamic_cast<tsc::CGauge*>(control.get())) {
            ++gauges;
            ASSERT_NE(kind, nullptr) << row.type;
            EXPECT_EQ(kind->gaugeKind, gauge->DialogKind()) << row.type;
        } else if (kind) {
            EXPECT_EQ(kind->gaugeKind, -1) << row.type;
        }
    }
    EXPECT_EQ(gauges, 6);
}

// The registry keeps a dialog for every number of the table and for none
// beyond it.
TEST_F(Catalogue, TheDialogRegistryHasAPlaceForEveryRow)
{
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue()) {
        tsc::SetPropertyDialogRunner(row.type, dialogOfTest);
        EXPECT_EQ(tsc::FindPropertyDialogRunner(row.type), dialogOfTest) << row.type;
        tsc::SetPropertyDialogRunner(row.type, nullptr);
        EXPECT_EQ(tsc::FindPropertyDialogRunner(row.type), nullptr) << row.type;
    }
    for (int outside : {0, countOfTypes() + 1}) {
        tsc::SetPropertyDialogRunner(outside, dialogOfTest);
        EXPECT_EQ(tsc::FindPropertyDialogRunner(outside), nullptr) << outside;
    }
}

}  // namespace
