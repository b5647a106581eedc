// A control's probe point, in its dialog while a page is designed: one the
// list holds is shown chosen; one it does not hold (none yet, or one not
// registered) is shown with nothing chosen, and an OK with nothing touched
// keeps it, so the page file is as it was. A probe point chosen is taken.

#include "HostedControlsTest.h"
#include "PropertyDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include <string>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;

// Controls of a kind whose dialog chooses the probe point. Some dialogs
// write each setting they show on OK, so that an untouched OK puts default
// values into the page file's property set: of those only the probe point's
// part of the page file is compared.
struct ProbeControl {
    const char* name;
    int type;
    bool wholePage;
};

constexpr ProbeControl kControls[] = {
    {"Remote Variable", 28, true},      {"Remote LED Switch", 17, true}, {"Remote Slider Switch", 18, false},
    {"Remote Rotary Switch", 19, false}, {"Angular Gauge", 1, false},     {"Round LED", 2, true},
    {"Thermometer", 3, false},          {"Tank", 11, true},              {"Rectangular LED", 13, true},
    {"Digital Readout", 22, true},      {"Odometer", 26, false},         {"Toggling Text", 9, true},
};

// The page file's text up to the control's property set: the probe point
// and what the page keeps of it.
std::string ProbePart(const std::string& page)
{
    return page.substr(0, page.find("<ExtendedSettings>"));
}

class UntouchedProbeTest : public dialogtest::HostedControlsTest {
protected:
    // The control's dialog: its probe list's text chosen as it opens, then
    // choose (when not negative) picked and OK pressed.
    QString RunDialog(CInstrumentControl& c, int choose)
    {
        QString shown = QStringLiteral("(no dialog)");
        WhenShown<CPropertyDialog>([&shown, choose](CPropertyDialog& d) {
            auto* list = Find<QComboBox>(&d, IDC_PROBE_LIST);
            shown = list->currentIndex() < 0 ? QString() : list->currentText();
            if (choose >= 0)
                list->setCurrentIndex(choose);
            Find<QPushButton>(&d, IDOK)->click();
            EXPECT_FALSE(d.isVisible());
            if (d.isVisible())
                d.reject();
        });
        EXPECT_EQ(c.DisplayProperties(Key()), 0);
        return shown;
    }
};

TEST_F(UntouchedProbeTest, AnUntouchedOkKeepsAProbePointTheListDoesNotHoldAndThePageText)
{
    EditMode(true);
    struct Kept {
        int probe;
        bool listed;
    };
    // 0 is none yet; 7 is registered by none; 9 is "Level", second of three.
    const Kept kept[] = {{0, false}, {7, false}, {9, true}};
    for (const ProbeControl& row : kControls) {
        for (const Kept& k : kept) {
            SCOPED_TRACE(testing::Message() << row.name << ", probe " << k.probe);
            m_boxes.clear();
            auto& control = Add(row.type);
            control.m_ProbePoint = k.probe;
            const std::string before = PageText(control);
            const QString shown = RunDialog(control, -1);
            EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes()[0].text.toStdString();
            EXPECT_EQ(shown.isEmpty(), !k.listed) << shown.toStdString();
            EXPECT_EQ(control.m_ProbePoint, k.probe);
            if (row.wholePage)
                EXPECT_EQ(PageText(control), before);
            else
                EXPECT_EQ(ProbePart(PageText(control)), ProbePart(before));
        }
    }
}

TEST_F(UntouchedProbeTest, AProbePointChosenIsTaken)
{
    EditMode(true);
    for (const ProbeControl& row : kControls) {
        SCOPED_TRACE(row.name);
        m_boxes.clear();
        auto& control = Add(row.type);
        const std::string before = PageText(control);
        ASSERT_EQ(control.m_ProbePoint, 0);
        RunDialog(control, 2);
        EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(control.m_ProbePoint, 12);
        EXPECT_NE(PageText(control), before);
    }
}

}  // namespace
