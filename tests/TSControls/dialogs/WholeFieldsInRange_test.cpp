// The whole-number fields of the property dialogs and sheet pages, read at
// OK by the number fields' one reader with each field's range: a number at
// either edge is taken; one past an edge, one far past 32 bits, a blank and,
// where the program gives the text, "1.500" (no number under a decimal
// point, fifteen hundred where the locale groups thousands with a point,
// past every such range) are refused
// in the reader's words in a box of the field's own title, and the field
// keeps what was typed, through a change of page too.

#include "ControlDialogTest.h"
#include "GaugeDialogSupport.h"
#include "OdometerProperties.h"
#include "ProcessProperties.h"
#include "SwitchProperties.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tsc;
using dialogtest::Find;

struct TypedWhole {
    std::string typed;
    bool taken;
};

// What the user types into a field of least to greatest; a minus and a
// point only where the program gives the text (a field held to digits
// alone refuses them as they are typed).
std::vector<TypedWhole> TypedWholes(int least, int greatest, bool digitsAlone)
{
    std::vector<TypedWhole> rows = {{std::to_string(least), true},
                                    {std::to_string(greatest), true},
                                    {std::to_string(greatest + 1), false},
                                    {"4294967296", false},
                                    {"", false}};
    if (least > 0 || !digitsAlone)
        rows.push_back({std::to_string(least - 1), false});
    if (!digitsAlone)
        rows.push_back({"1.500", false});
    return rows;
}

std::string RangeWords(int least, int greatest)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(least).arg(greatest).toStdString();
}

class WholeFieldsInRangeTest : public dialogtest::ControlDialogTest {};

enum class FieldDialog { Pipe, RemoteVariable, Odometer, Slider };

struct RangedField {
    const char* name;
    int type;  // the control type
    FieldDialog dialog;
    int id;
    int least, greatest;
    const char* title;
};

TEST_F(WholeFieldsInRangeTest, EachFieldTakesItsEdgesAndRefusesPastThemInItsOwnBox)
{
    EditMode(true);
    const auto open = [this](const RangedField& f, CInstrumentControl& c, const std::function<void(QDialog&)>& run) {
        switch (f.dialog) {
        case FieldDialog::Pipe:
            return Open<CPipeProperties>(c, [&](CPipeProperties& d) { run(d); });
        case FieldDialog::RemoteVariable:
            return Open<CRvProperties>(c, [&](CRvProperties& d) { run(d); });
        case FieldDialog::Odometer:
            return Open<COdometerProperties>(c, [&](COdometerProperties& d) { run(d); });
        case FieldDialog::Slider:
            break;
        }
        return Open<CSwSlideProperties>(c, [&](CSwSlideProperties& d) { run(d); });
    };
    const RangedField fields[] = {
        {"pipe flow size", 6, FieldDialog::Pipe, CPipeProperties::IDC_FLOW_SIZE, 1, 30, "FlowSize"},
        {"pipe flow spacing", 6, FieldDialog::Pipe, CPipeProperties::IDC_FLOW_SPACING, 1, 30, "FlowSpacing"},
        {"remote variable precision", 28, FieldDialog::RemoteVariable, CRvProperties::IDC_PRECISION, 0, 15,
         "Precision"},
        {"odometer integer digits", 26, FieldDialog::Odometer, COdometerProperties::IDC_INTEGER, 1, 30, "Integer"},
        {"odometer decimal digits", 26, FieldDialog::Odometer, COdometerProperties::IDC_DECIMAL, 0, 30, "Decimal"},
        {"odometer digit size", 26, FieldDialog::Odometer, COdometerProperties::IDC_DIGIT_WIDTH, 1, 30, "Size"},
        {"slider points", 18, FieldDialog::Slider, CSwSlideProperties::IDC_POINTS, 1, CSwSlideProperties::kMaxPoints,
         "Number of points"},
    };
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const RangedField& f : fields) {
            for (const TypedWhole& row : TypedWholes(f.least, f.greatest, false)) {
                SCOPED_TRACE(testing::Message() << locale << ", " << f.name << ": \"" << row.typed << '"');
                m_boxes.clear();
                auto& control = Add(f.type);
                EXPECT_TRUE(open(f, control, [&](QDialog& d) {
                    // As the user types it.
                    Type(&d, f.id, row.typed.c_str());
                    Find<QLineEdit>(&d, f.id)->setModified(true);
                    Ok(&d);
                    EXPECT_EQ(d.isVisible(), !row.taken);
                    if (row.taken) {
                        EXPECT_TRUE(Boxes().empty());
                        return;
                    }
                    ASSERT_EQ(m_boxes.boxes().size(), 1u);
                    EXPECT_EQ(m_boxes.boxes()[0].title.toStdString(), f.title);
                    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), RangeWords(f.least, f.greatest));
                    EXPECT_EQ(Find<QLineEdit>(&d, f.id)->text().toStdString(), row.typed);
                }));
            }
        }
    }
}

class WholePageFieldsInRangeTest : public dialogtest::GaugeDialogTest {};

struct RangedPageField {
    const char* name;
    int type;  // the gauge type
    std::function<plat::ui::PropertyPage&(CGageProperties&)> page;
    int id;
    int least, greatest;
    const char* title;
};

TEST_F(WholePageFieldsInRangeTest, EachPageFieldKeepsWhatWasTypedThroughAPageChangeAndIsToldAtOk)
{
    const RangedPageField fields[] = {
        {"scale's major ticks", 21, [](CGageProperties& d) -> plat::ui::PropertyPage& { return d.Sheet().ScalePage(); },
         CScalePage::IDC_TICK_1, 0, 100, "Ticks"},
        {"graphics' sweep", 1, [](CGageProperties& d) -> plat::ui::PropertyPage& { return d.Sheet().GraphicsPage(); },
         CGaugeGraphicsPage::IDC_SWEEP, 45, 360, " Range"},
        {"graphics' pivot size", 1,
         [](CGageProperties& d) -> plat::ui::PropertyPage& { return d.Sheet().GraphicsPage(); },
         CGaugeGraphicsPage::IDC_PIVOT_SIZE, 1, 256, " PivotSize"},
        {"colour bands' count", 21,
         [](CGageProperties& d) -> plat::ui::PropertyPage& { return d.Sheet().ColorBandsPage(); },
         CColorBandsPage::IDC_COUNT, 1, 5, "Color Bands"},
    };
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const RangedPageField& f : fields) {
            for (const TypedWhole& row : TypedWholes(f.least, f.greatest, true)) {
                SCOPED_TRACE(testing::Message() << locale << ", " << f.name << ": \"" << row.typed << '"');
                m_boxes.clear();
                CGageProperties& dialog = Open(f.type, true);
                plat::ui::PropertySheet& sheet = dialog.Sheet();
                plat::ui::PropertyPage& page = f.page(dialog);
                int at = 0;
                while (sheet.PageAt(at) != &page)
                    ++at;
                ASSERT_TRUE(sheet.SetActivePage(at));
                auto* field = Find<QLineEdit>(&page, f.id);
                dialogtest::PutText(field, QString::fromStdString(row.typed), true);
                ASSERT_EQ(field->text().toStdString(), row.typed);
                // Another page and back: a page left first may tell the
                // entry, and keeps it either way.
                sheet.SetActivePage(at == 0 ? 1 : 0);
                EXPECT_EQ(field->text().toStdString(), row.typed);
                sheet.SetActivePage(at);
                EXPECT_EQ(field->text().toStdString(), row.typed);
                Ok();
                EXPECT_EQ(dialog.isVisible(), !row.taken);
                if (row.taken) {
                    EXPECT_TRUE(m_boxes.boxes().empty());
                    continue;
                }
                ASSERT_FALSE(m_boxes.boxes().empty());
                for (const auto& box : m_boxes.boxes()) {
                    EXPECT_EQ(box.title.toStdString(), f.title);
                    EXPECT_EQ(box.text.toStdString(), RangeWords(f.least, f.greatest));
                }
                EXPECT_EQ(field->text().toStdString(), row.typed);
                Cancel();
            }
        }
    }
}

}  // namespace
