// Every catalogue row finds what it names above the core: the instrument's
// kind and painter (or its palette picture), and its property dialog; a
// row that does not is told, and stops the library loading.

#include "CatalogueCheck.h"
#include "DialogTestSupport.h"
#include "InstrumentWidget.h"
#include "PropertyDialogRegistry.h"
#include "PropertyDialogRunners.h"

#include <string>
#include <vector>

namespace {

// A row of a type 34 like the angular gauge's, with one part changed.
tsc::ControlTypeEntry plantedRow(void (*change)(tsc::ControlTypeEntry&))
{
    tsc::ControlTypeEntry row = *tsc::FindControlType(1);
    row.type = 34;
    row.displayName = "Planted";
    change(row);
    return row;
}

TEST(CatalogueCheck, EveryRowOfTheCatalogueIsWhole)
{
    EXPECT_EQ(tsc::MissingControlTypeParts(tsc::ControlCatalogue()), "");
}

TEST(CatalogueCheck, EachMissingPartIsNamedWithItsRow)
{
    struct Case {
        const char* what;
        void (*change)(tsc::ControlTypeEntry&);
        std::string missing;
    };
    const std::string row = "control type 34 \"Planted\": ";
    const Case cases[] = {
        {"whole", [](tsc::ControlTypeEntry&) {}, ""},
        {"an unknown instrument", [](tsc::ControlTypeEntry& e) { e.instrument = "CiNothingX"; },
         row + "no instrument kind CiNothingX\n" + row + "no painter for CiNothingX\n"},
        {"an unknown dialog", [](tsc::ControlTypeEntry& e) { e.propertyDialog = 2999; },
         row + "no property dialog of template 2999\n"},
        {"no instrument and a palette bitmap without a face",
         [](tsc::ControlTypeEntry& e) { e.instrument = e.caption = nullptr; },
         row + "no instrument and no palette picture 2213\n"},
        {"no instrument and the image control's face",
         [](tsc::ControlTypeEntry& e) {
             e.instrument = e.caption = nullptr;
             e.paletteBitmap = 2152;
         },
         ""},
    };
    for (const Case& c : cases) {
        const tsc::ControlTypeEntry planted[] = {*tsc::FindControlType(2), plantedRow(c.change)};
        EXPECT_EQ(tsc::MissingControlTypeParts(planted), c.missing) << c.what;
    }
}

TEST(CatalogueCheck, TheLibraryStopsLoadingOnAnIncompleteRow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    tsc::RequireWholeControlTypes(tsc::ControlCatalogue());
    const tsc::ControlTypeEntry planted[] = {
        plantedRow([](tsc::ControlTypeEntry& e) { e.propertyDialog = 2999; })};
    EXPECT_DEATH(tsc::RequireWholeControlTypes(planted),
                 "control catalogue is incomplete:.control type 34 \"Planted\": no property dialog of template 2999");
}

// Installed, every type has the dialog of the template its row names;
// removed, none has one.
TEST(CatalogueCheck, EveryTypeGetsTheDialogItsRowNames)
{
    tsc::InstallPropertyDialogs();
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue()) {
        EXPECT_NE(tsc::FindPropertyDialogRunner(row.type), nullptr) << row.type;
        EXPECT_EQ(tsc::FindPropertyDialogRunner(row.type), tsc::PropertyDialogOfTemplate(row.propertyDialog))
            << row.type;
    }
    tsc::RemovePropertyDialogs();
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue())
        EXPECT_EQ(tsc::FindPropertyDialogRunner(row.type), nullptr) << row.type;
}

TEST(CatalogueCheck, EveryTypeHasAPalettePicture)
{
    dialogtest::app();
    for (const tsc::ControlTypeEntry& row : tsc::ControlCatalogue())
        EXPECT_NE(tsc::MakePalettePicture(row.type), 0) << row.type;
    EXPECT_EQ(tsc::MakePalettePicture(static_cast<int>(tsc::ControlCatalogue().size()) + 1), 0);
}

}  // namespace
