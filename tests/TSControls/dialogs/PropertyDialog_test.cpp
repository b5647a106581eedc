// What every property dialog shares: the probe point read-only on a live
// page and chosen from the registered points while a page is designed,
// and help from the button and F1.

#include "AxisProperties.h"
#include "ChannelProperties.h"
#include "ChartColumnProperties.h"
#include "ControlProperties.h"
#include "DialogTestSupport.h"
#include "HyperlinkProperties.h"
#include "ImageControlProperties.h"
#include "Instrument.h"
#include "PropertyDialogRunners.h"
#include "Seg7Properties.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using namespace tsc;
using dialogtest::Find;

// Checks the behaviour that dialogs of different classes share by driving them through
// CPropertyDialog. Factories build each dialog and hand back, beside the owned dialog, a pointer
// to its m_nProbe; a test sets the probe through it, shows the dialog, presses OK and reads the
// result through the same pointer, which is good only while the dialog lives. Registered points
// and the edit mode are set up first, since the list and its selection depend on them. The help
// tests record the contexts asked for, or the message boxes when the file is missing.
struct Made {
    std::unique_ptr<CPropertyDialog> dialog;
    int* probe = nullptr;
};

struct ProbeDialogKind {
    const char* name;
    std::function<Made(CControlsApp&, CInstrument*)> make;
    std::vector<std::string> entries;  // with probe points 3, 9 and 12
};

template <class T, class... Args>
Made make(Args&&... args)
{
    auto d = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken while the concrete type is known. Moving the unique_ptr leaves the dialog where it is
    // on the heap, so the address stays good.
    int* probe = &d->m_nProbe;
    return {std::move(d), probe};
}

std::vector<ProbeDialogKind> ProbeDialogs()
{
    // Numbers are padded to two places, and a point with nothing for the last part keeps the two
    // spaces before it, as Pump does in the digital readout. The extra time entries follow the
    // points, so index 1 is point 9 and index 2 is point 12 for every kind.
    return {
        {"Control Properties",
         [](CControlsApp& app, CInstrument* i) { return make<CControlProperties>(nullptr, i, app); },
         {" 3  Flow  2", " 9  Level  1", "12  Pump  0"}},
        {"Digital Readout", [](CControlsApp& app, CInstrument* i) { return make<CSeg7Properties>(nullptr, i, app); },
         {" 3  Flow  l/s", " 9  Level  m", "12  Pump  "}},
        {"Channel Properties", [](CControlsApp& app, CInstrument*) { return make<CChannelProperties>(nullptr, app); },
         {"Flow", "Level", "Pump"}},
        {"Column Properties",
         [](CControlsApp& app, CInstrument*) { return make<CChartColumnProperties>(nullptr, app); },
         {"Flow", "Level", "Pump", "[Date/Time]", "[Elapsed Time]"}},
    };
}

class PropertyDialogTest : public dialogtest::DialogTest {
protected:
    CInstrument* InstrumentFor(const char* dialog)
    {
        // Compared as std::string, since == on two char pointers would compare addresses.
        const char* kind = std::string(dialog) == "Digital Readout" ? "CiSevenSegmentAnalogX" : "CiSwitchLedX";
        m_instrument = std::make_unique<CInstrument>(*FindInstrumentKind(kind));
        return m_instrument.get();
    }
    // Owned by the fixture because the dialog is given a raw pointer; the dialog is local to the
    // test and goes first.
    std::unique_ptr<CInstrument> m_instrument;
};

std::vector<std::string> Entries(QComboBox* list)
{
    std::vector<std::string> e;
    for (int i = 0; i < list->count(); ++i)
        e.push_back(list->itemText(i).toStdString());
    return e;
}

TEST_F(PropertyDialogTest, InEditModeTheProbeIsChosenFromTheRegisteredPoints)
{
    RegisterProbes();
    EditMode(true);
    for (const ProbeDialogKind& kind : ProbeDialogs()) {
        SCOPED_TRACE(kind.name);
        // A probe point the list does not hold shows nothing chosen.
        for (const auto& [probe, selected] : {std::pair{9, 1}, std::pair{4, -1}, std::pair{0, -1}}) {
            // A fresh dialog for each row; the probe is set after construction and before show,
            // and the selection seen afterwards follows it.
            Made m = kind.make(m_lib, InstrumentFor(kind.name));
            *m.probe = probe;
            m.dialog->show();
            auto* list = Find<QComboBox>(m.dialog.get(), IDC_PROBE_LIST);
            auto* text = Find<QLineEdit>(m.dialog.get(), IDC_PROBE_TEXT);
            EXPECT_TRUE(list->isVisible());
            EXPECT_FALSE(text->isVisible());
            EXPECT_EQ(Entries(list), kind.entries);
            EXPECT_EQ(list->currentIndex(), selected);
            // Each entry carries its point number as data, so choosing index 2 stores 12, not 2.
            EXPECT_EQ(list->itemData(0).toInt(), 3);
            EXPECT_EQ(list->itemData(2).toInt(), 12);
            list->setCurrentIndex(2);
            Find<QPushButton>(m.dialog.get(), IDOK)->click();
            EXPECT_EQ(m.dialog->result(), QDialog::Accepted);
            EXPECT_EQ(*m.probe, 12);
        }
    }
}

TEST_F(PropertyDialogTest, OnALivePageTheProbeIsShownAndNeverChanged)
{
    RegisterProbes();
    EditMode(false);
    for (const ProbeDialogKind& kind : ProbeDialogs()) {
        SCOPED_TRACE(kind.name);
        Made m = kind.make(m_lib, InstrumentFor(kind.name));
        *m.probe = 9;
        m.dialog->show();
        auto* list = Find<QComboBox>(m.dialog.get(), IDC_PROBE_LIST);
        auto* text = Find<QLineEdit>(m.dialog.get(), IDC_PROBE_TEXT);
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(text->isVisible());
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->text(), "9");
        // Moves the hidden list to point 3; if OK read the list on a live page, the probe would
        // turn from 9 into 3.
        list->setCurrentIndex(0);
        Find<QPushButton>(m.dialog.get(), IDOK)->click();
        EXPECT_EQ(m.dialog->result(), QDialog::Accepted);
        EXPECT_EQ(*m.probe, 9);
    }
}

TEST_F(PropertyDialogTest, WithNoProbePointRegisteredOkInEditModeKeepsTheProbe)
{
    EditMode(true);
    for (const ProbeDialogKind& kind : ProbeDialogs()) {
        // Without a choice OK must leave the member alone, for a probe that is set and for 0
        // alike.
        for (const int probe : {7, 0}) {
            SCOPED_TRACE(testing::Message() << kind.name << ", probe " << probe);
            Made m = kind.make(m_lib, InstrumentFor(kind.name));
            *m.probe = probe;
            m.dialog->show();
            EXPECT_EQ(Find<QComboBox>(m.dialog.get(), IDC_PROBE_LIST)->currentIndex(), -1);
            Find<QPushButton>(m.dialog.get(), IDOK)->click();
            EXPECT_EQ(m.dialog->result(), QDialog::Accepted);
            EXPECT_EQ(*m.probe, probe);
        }
    }
}

TEST_F(PropertyDialogTest, FillProbePointComboSelectsTheGivenProbeElseTheFirst)
{
    QComboBox empty;
    // With no points there is nothing to select: the answer is -1 and the list stays empty.
    EXPECT_EQ(FillProbePointCombo(m_lib, &empty, true, 9), -1);
    EXPECT_EQ(empty.count(), 0);
    RegisterProbes();
    struct Row {
        int selected;
        int answer;
    };
    // Point 4 is not registered and falls back to index 0, where the dialogs above show nothing
    // chosen for it.
    for (const Row& row : {Row{9, 1}, Row{4, 0}, Row{12, 2}}) {
        QComboBox list;
        EXPECT_EQ(FillProbePointCombo(m_lib, &list, true, row.selected), row.answer);
        EXPECT_EQ(list.currentIndex(), row.answer);
    }
}

TEST_F(PropertyDialogTest, HelpAndF1OpenTheDialogsTopic)
{
    CInstrument sw(*FindInstrumentKind("CiSwitchLedX"));
    CInstrument seg(*FindInstrumentKind("CiSevenSegmentAnalogX"));
    CInstrument label(*FindInstrumentKind("CiLabelX"));
    struct Row {
        std::function<std::unique_ptr<CPropertyDialog>()> make;
        int context;
    };
    const Row rows[] = {
        {[&] { return std::make_unique<CControlProperties>(nullptr, &sw, m_lib); }, 133097},
        {[&] { return std::make_unique<CAxisProperties>(nullptr, 1, m_lib); }, 133107},
        {[&] { return std::make_unique<CChannelProperties>(nullptr, m_lib); }, 133105},
        {[&] { return std::make_unique<CChartColumnProperties>(nullptr, m_lib); }, 133230},
        {[&] { return std::make_unique<CHyperlinkProperties>(nullptr, &label, m_lib); }, 133086},
        {[&] { return std::make_unique<CImageControlProperties>(nullptr, m_lib); }, 133117},
        {[&] { return std::make_unique<CSeg7Properties>(nullptr, &seg, m_lib); }, 133118},
    };
    for (const Row& row : rows) {
        // A new recorder for each row, so the counts below start at none.
        CHelpRecorder help;
        auto dialog = row.make();
        dialog->show();
        auto* button = Find<QPushButton>(dialog.get(), ID_HELP);
        EXPECT_TRUE(button->isVisible());
        button->click();
        // F1 on a field of the dialog: on its release, and once.
        QWidget* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        // The press alone adds nothing: the one context is the button's.
        dialogtest::SendKey(field, Qt::Key_F1);
        EXPECT_EQ(help.Contexts().size(), 1u);
        // The release adds the second context, equal to the first.
        dialogtest::SendKey(field, Qt::Key_F1, {}, true);
        EXPECT_EQ(help.Contexts(), (std::vector<int>{row.context, row.context})) << dialog->windowTitle().toStdString();
        EXPECT_EQ(help.Files().front(), HelpFilePath());
        EXPECT_EQ(dialog->HelpContext(), row.context);
    }
    // F1 elsewhere is not the dialog's.
    CHelpRecorder help;
    QLineEdit other;
    dialogtest::SendKey(&other, Qt::Key_F1, {}, true);
    EXPECT_TRUE(help.Contexts().empty());
}

TEST(HelpServiceTest, TheFileIsTheWorkingDirectorysDravexChm)
{
    const std::string& path = HelpFilePath();
    ASSERT_FALSE(path.empty());
    // The expected ending has 11 characters; the one before them must not be another slash, so the
    // directory is joined with a single one.
    EXPECT_EQ(path.substr(path.size() - 11), "/Dravex.chm");
    EXPECT_NE(path[path.size() - 12], '/');
}

// No help file is installed: every request says so, not only the first.
TEST(HelpServiceTest, AMissingHelpFileIsToldAtEveryRequest)
{
    dialogtest::app();
    // The premise of the test: with the file in place no box would be expected.
    ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(HelpFilePath())));
    CControlsApp lib;
    lib.EnsureInitialized();
    InstallPropertyDialogs();
    plat::ui::MessageBoxRecorder boxes;
    // The same context twice and then another, so three boxes rule out a message kept to once per
    // run or once per topic.
    for (int context : {kHelpContextBase + 2025, kHelpContextBase + 2025, 1241})
        OpenHelp(context);
    // Removed before the ASSERT, which returns on failure and would otherwise leave the dialogs
    // installed for later tests.
    RemovePropertyDialogs();
    ASSERT_EQ(boxes.boxes().size(), 3u);
    for (const auto& box : boxes.boxes()) {
        EXPECT_EQ(box.title, QStringLiteral("Help"));
        EXPECT_EQ(box.text, QStringLiteral("The help file is not installed.\n\nThe display controls look for it at %1.")
                                .arg(QString::fromStdString(HelpFilePath())));
    }
}

}  // namespace
