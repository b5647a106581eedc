// The whole-number fields of the property dialogs, read at OK by the number
// fields' one reader with each field's range: a number at either edge is
// taken, one past an edge, a number far past 32 bits, a blank and a text
// the locale reads as no number are refused in the reader's words in a box
// of the field's own title, and the field keeps what was typed.

#include "ControlDialogTest.h"
#include "OdometerProperties.h"
#include "ProcessProperties.h"
#include "SwitchProperties.h"
#include "UserLocale.h"

#include <QLineEdit>

#include <functional>
#include <string>

namespace {

using namespace tsc;
using dialogtest::Find;

class WholeFieldsInRangeTest : public dialogtest::ControlDialogTest {};

struct RangedField {
    const char* name;
    int type;  // the control type
    int id;
    int least, greatest;
    const char* title;
    bool remoteVariable;  // else the pipe's dialog
};

TEST_F(WholeFieldsInRangeTest, EachFieldTakesItsEdgesAndRefusesPastThemInItsOwnBox)
{
    EditMode(true);
    const auto open = [this](const RangedField& f, CInstrumentControl& c, const std::function<void(QDialog&)>& run) {
        if (f.remoteVariable)
            return Open<CRvProperties>(c, [&](CRvProperties& d) { run(d); });
        return Open<CPipeProperties>(c, [&](CPipeProperties& d) { run(d); });
    };
    const RangedField fields[] = {
        {"pipe flow size", 6, CPipeProperties::IDC_FLOW_SIZE, 1, 30, "FlowSize", false},
        {"pipe flow spacing", 6, CPipeProperties::IDC_FLOW_SPACING, 1, 30, "FlowSpacing", false},
        {"remote variable precision", 28, CRvProperties::IDC_PRECISION, 0, 15, "Precision", true},
    };
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const RangedField& f : fields) {
            const std::string range = QStringLiteral("Please enter an integer between %1 and %2.")
                                          .arg(f.least)
                                          .arg(f.greatest)
                                          .toStdString();
            const struct {
                std::string typed;
                bool taken;
            } rows[] = {{std::to_string(f.least), true},       {std::to_string(f.greatest), true},
                        {std::to_string(f.least - 1), false},  {std::to_string(f.greatest + 1), false},
                        {"4294967296", false},                 {"", false},
                        {"1.500", false}};
            for (const auto& row : rows) {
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
                    EXPECT_EQ(Find<QLineEdit>(&d, f.id)->text().toStdString(), row.typed);
                    if (row.typed != "1.500" || std::string(locale) == "C")
                        EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), range);
                }));
            }
        }
    }
}

}  // namespace
