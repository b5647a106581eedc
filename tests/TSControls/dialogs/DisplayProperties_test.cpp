// The controls open their dialogs: the host asks for a control's
// properties, the dialog runs modally over the host's window, and OK
// carries its result back into the control.

#include "ControlProperties.h"
#include "HostedControlsTest.h"
#include "HyperlinkProperties.h"
#include "ImageControlProperties.h"
#include "InstrumentControl.h"
#include "InstrumentPropertyEditor.h"
#include "InstrumentIds.h"
#include "InstrumentWidget.h"
#include "PropertyDialogRunners.h"
#include "RecordingInstrument.h"
#include "Seg7Properties.h"
#include "TextControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;

class DisplayPropertiesTest : public dialogtest::HostedControlsTest {
protected:
    tsctest::ScopedRecordingInstruments m_recording;
};

TEST_F(DisplayPropertiesTest, TheSwitchLedTakesTheProbeChosenInItsDialog)
{
    EditMode(true);
    auto& control = Add(17);
    control.m_ProbePoint = 3;
    bool shown = false;
    bool editorShown = false;
    WhenShown<CControlProperties>([&](CControlProperties& d) {
        shown = true;
        EXPECT_EQ(d.parentWidget(), m_host.get());
        EXPECT_EQ(d.windowTitle(), "Control Properties");
        // The instrument's own editor opens over the dialog.
        WhenShown<CInstrumentPropertyEditor>([&](CInstrumentPropertyEditor& e) {
            editorShown = true;
            EXPECT_EQ(e.parentWidget(), &d);
            e.reject();
        });
        Find<QPushButton>(&d, CControlProperties::IDC_EXTENDED)->click();
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(1);
        Find<QPushButton>(&d, IDOK)->click();
    });
    EXPECT_EQ(control.DisplayProperties(Key()), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(control.m_ProbePoint, 9);
    // The extended properties: the switch instrument's method 13.
    auto& recorder = dynamic_cast<tsctest::CRecordingInstrument&>(*control.Instrument());
    EXPECT_NE(recorder.LastCall(CControlProperties::kShowPropertyEditor), nullptr);
}

TEST_F(DisplayPropertiesTest, ADialogWithoutAParentIsOwnedByTheHostsMainWindow)
{
    EditMode(true);
    auto& control = Add(17);
    QWidget* owner = m_host.get();
    auto ownerOfDialog = [&](std::intptr_t parent) {
        owner = m_host.get();
        WhenShown<CControlProperties>([&](CControlProperties& d) {
            owner = d.parentWidget();
            Find<QPushButton>(&d, IDCANCEL)->click();
        });
        EXPECT_EQ(control.DisplayProperties(parent), 0);
        return owner;
    };
    // Before the host names its main window a dialog has no owner.
    EXPECT_EQ(ownerOfDialog(0), nullptr);

    QWidget mainWindow;
    mainWindow.show();
    ASSERT_EQ(m_lib.SetHostWindow(reinterpret_cast<std::intptr_t>(&mainWindow)), 0);
    EXPECT_EQ(ownerOfDialog(0), &mainWindow);
    // A key that names no widget is no parent either.
    EXPECT_EQ(ownerOfDialog(0x7000), &mainWindow);
    // A parent given wins.
    EXPECT_EQ(ownerOfDialog(Key()), m_host.get());
    // The dialogs made without a parent.
    CInstrument label(*FindInstrumentKind("CiLabelX"));
    EXPECT_EQ(CHyperlinkProperties(nullptr, &label, m_lib).parentWidget(), &mainWindow);
    EXPECT_EQ(CImageControlProperties(nullptr, m_lib).parentWidget(), &mainWindow);
    EXPECT_EQ(CInstrumentPropertyEditor(nullptr, label, m_lib).parentWidget(), &mainWindow);
    ASSERT_EQ(m_lib.SetHostWindow(0), 0);
}

TEST_F(DisplayPropertiesTest, CancelLeavesTheControlAsItWas)
{
    EditMode(true);
    auto& control = Add(17);
    control.m_ProbePoint = 3;
    WhenShown<CControlProperties>([](CControlProperties& d) {
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(2);
        Find<QPushButton>(&d, IDCANCEL)->click();
    });
    EXPECT_EQ(control.DisplayProperties(Key()), 0);
    EXPECT_EQ(control.m_ProbePoint, 3);
}

TEST_F(DisplayPropertiesTest, EachSevenSegmentReadoutOpensDigitalReadout)
{
    EditMode(true);
    for (int type : {22, 23, 24}) {
        auto& control = Add(type);
        control.m_ProbePoint = 9;
        WhenShown<CSeg7Properties>([](CSeg7Properties& d) {
            Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(2);
            Find<QLineEdit>(&d, CSeg7Properties::IDC_SIZE)->setText(QStringLiteral("6"));
            Find<QPushButton>(&d, IDOK)->click();
        });
        EXPECT_EQ(control.DisplayProperties(Key()), 0);
        EXPECT_EQ(control.m_ProbePoint, 12) << type;
        EXPECT_EQ(control.Instrument()->GetInt(dispid::seg7::SegmentSize), 6) << type;
    }
}

TEST_F(DisplayPropertiesTest, TheHyperlinkEditsTheLinkItsFlagNames)
{
    auto& control = Add<CHyperlinkButton>(4);
    control.m_SelectedURL = "https://www.example.org/";
    control.m_SelectedFilename = "plant.nt2";
    WhenShown<CHyperlinkProperties>([](CHyperlinkProperties& d) {
        EXPECT_EQ(Find<QLineEdit>(&d, CHyperlinkProperties::IDC_LINK)->text(), "https://www.example.org/");
        Find<QLineEdit>(&d, CHyperlinkProperties::IDC_LINK)->setText(QStringLiteral("boiler.nt2"));
        Find<QCheckBox>(&d, CHyperlinkProperties::IDC_WEB_ICON)->setChecked(true);
        Find<QPushButton>(&d, IDOK)->click();
    });
    EXPECT_EQ(control.DisplayProperties(Key()), 0);
    EXPECT_EQ(control.m_NotURL, 1);
    EXPECT_EQ(control.m_SelectedFilename, "boiler.nt2");
    EXPECT_EQ(control.m_SelectedURL, "https://www.example.org/");
}

TEST_F(DisplayPropertiesTest, TheImageControlTakesTheFileOnlyInEditMode)
{
    auto& control = Add<CImageControl>(25);
    control.SetFilename("first.gif");
    auto run = [&] {
        WhenShown<CImageControlProperties>([](CImageControlProperties& d) {
            auto* file = Find<QLineEdit>(&d, CImageControlProperties::IDC_FILE);
            if (!file->isReadOnly())
                file->setText(QStringLiteral("second.gif"));
            Find<QPushButton>(&d, IDOK)->click();
        });
        EXPECT_EQ(control.DisplayProperties(Key()), 0);
        char name[64] = {};
        control.GetFilename(name, sizeof name);
        return std::string(name);
    };
    EditMode(false);
    EXPECT_EQ(run(), "first.gif");
    EditMode(true);
    EXPECT_EQ(run(), "second.gif");
}

TEST_F(DisplayPropertiesTest, TypesWithoutASharedDialogShowNothing)
{
    auto& control = Add(10);
    EXPECT_EQ(control.DisplayProperties(Key()), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
