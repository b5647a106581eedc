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
#include "LabelProperties.h"
#include "PropertyDialogRegistry.h"
#include "PropertyDialogRunners.h"
#include "RecordingInstrument.h"
#include "Seg7Properties.h"
#include "TextControls.h"
#include "TogglingTextProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;

// Opens each control's real dialog through DisplayProperties and checks what comes back into the
// control and its instrument. That call returns only after its modal dialog has closed, so a test
// first queues its checks and clicks with WhenShown, and they run from the dialog's own event
// loop. The queued actions may capture locals by reference because they run inside the call. Rows
// 0, 1 and 2 of the probe list stand for the probe points 3, 9 and 12.
class DisplayPropertiesTest : public dialogtest::HostedControlsTest {
protected:
    // Held for the whole test, so that the instrument a control creates can be cast to
    // CRecordingInstrument; the reference cast below would throw on any other type.
    tsctest::ScopedRecordingInstruments m_recording;
};

TEST_F(DisplayPropertiesTest, TheSwitchLedTakesTheProbeChosenInItsDialog)
{
    EditMode(true);
    auto& control = Add(17);
    control.m_ProbePoint = 3;
    bool shown = false;
    bool editorShown = false;
    // The action has to be queued before DisplayProperties is called, as nothing after that call
    // runs while the dialog is open.
    WhenShown<CControlProperties>([&](CControlProperties& d) {
        shown = true;
        EXPECT_EQ(d.parentWidget(), m_host.get());
        EXPECT_EQ(d.windowTitle(), "Control Properties");
        // The instrument's own editor opens over the dialog.
        WhenShown<CInstrumentPropertyEditor>([&](CInstrumentPropertyEditor& e) {
            editorShown = true;
            EXPECT_EQ(e.parentWidget(), &d);
            // It lists what creation put into the switch.
            for (const QLabel* label : e.findChildren<QLabel*>())
                EXPECT_NE(label->text(), "The instrument has no properties to edit.");
            // Closing the editor ends its nested event loop; only then does the click on the
            // extended button return and the outer action go on to the probe list.
            e.reject();
        });
        // The editor's action is queued above this click because the click itself runs the editor.
        Find<QPushButton>(&d, CControlProperties::IDC_EXTENDED)->click();
        // Row 1 is probe point 9, which differs from the 3 set at the start, so the check after OK
        // proves a write.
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

// The owner is chosen in order: the parent given, if its key names a widget, then the host's main
// window, then none.
TEST_F(DisplayPropertiesTest, ADialogWithoutAParentIsOwnedByTheHostsMainWindow)
{
    EditMode(true);
    auto& control = Add(17);
    QWidget* owner = m_host.get();
    auto ownerOfDialog = [&](std::intptr_t parent) {
        // Reset before each run, so that a dialog that never shows cannot leave the answer of the
        // run before.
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
    // The window travels as an integer that holds the widget's address, the form in which the
    // library takes its parents too.
    ASSERT_EQ(m_lib.SetHostWindow(reinterpret_cast<std::intptr_t>(&mainWindow)), 0);
    EXPECT_EQ(ownerOfDialog(0), &mainWindow);
    // A key that names no widget is no parent either.
    EXPECT_EQ(ownerOfDialog(0x7000), &mainWindow);
    // A parent given wins.
    EXPECT_EQ(ownerOfDialog(Key()), m_host.get());
    // The dialogs made without a parent.
    CInstrument label(*FindInstrumentKind("CiLabelX"));
    // These three dialogs are never run. Each is a temporary that dies at the end of its
    // statement, before mainWindow, so the parent never gets to delete it.
    EXPECT_EQ(CHyperlinkProperties(nullptr, &label, m_lib).parentWidget(), &mainWindow);
    EXPECT_EQ(CImageControlProperties(nullptr, m_lib).parentWidget(), &mainWindow);
    EXPECT_EQ(CInstrumentPropertyEditor(nullptr, label, m_lib).parentWidget(), &mainWindow);
    // Taken back before mainWindow goes out of scope, because the library was given its address
    // and lives on into the teardown.
    ASSERT_EQ(m_lib.SetHostWindow(0), 0);
}

TEST_F(DisplayPropertiesTest, CancelLeavesTheControlAsItWas)
{
    EditMode(true);
    auto& control = Add(17);
    control.m_ProbePoint = 3;
    WhenShown<CControlProperties>([](CControlProperties& d) {
        // Row 2 is probe point 12, so a Cancel that still stored the choice would turn the 3 into
        // 12.
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(2);
        Find<QPushButton>(&d, IDCANCEL)->click();
    });
    EXPECT_EQ(control.DisplayProperties(Key()), 0);
    EXPECT_EQ(control.m_ProbePoint, 3);
}

TEST_F(DisplayPropertiesTest, EachSevenSegmentReadoutOpensDigitalReadout)
{
    EditMode(true);
    // A fresh control for each type; a type opening some other dialog class would fail in
    // WhenShown, which looks for CSeg7Properties.
    for (int type : {22, 23, 24}) {
        auto& control = Add(type);
        control.m_ProbePoint = 9;
        WhenShown<CSeg7Properties>([](CSeg7Properties& d) {
            Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(2);
            // Typed as text and read back below as the number 6 from the instrument's segment
            // size.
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
    // Link and file name start out different, so writing to the wrong one of the two shows.
    control.m_SelectedURL = "https://www.example.org/";
    control.m_SelectedFilename = "plant.nt2";
    WhenShown<CHyperlinkProperties>([](CHyperlinkProperties& d) {
        // The flag still stands for the URL here, so the field opens with the URL and not with
        // plant.nt2.
        EXPECT_EQ(Find<QLineEdit>(&d, CHyperlinkProperties::IDC_LINK)->text(), "https://www.example.org/");
        Find<QLineEdit>(&d, CHyperlinkProperties::IDC_LINK)->setText(QStringLiteral("boiler.nt2"));
        Find<QCheckBox>(&d, CHyperlinkProperties::IDC_WEB_ICON)->setChecked(true);
        Find<QPushButton>(&d, IDOK)->click();
    });
    EXPECT_EQ(control.DisplayProperties(Key()), 0);
    // With the flag now 1 the text typed went to the file name, and the URL kept its old value.
    EXPECT_EQ(control.m_NotURL, 1);
    EXPECT_EQ(control.m_SelectedFilename, "boiler.nt2");
    EXPECT_EQ(control.m_SelectedURL, "https://www.example.org/");
}

TEST_F(DisplayPropertiesTest, TheImageControlTakesThePictureChosenOnlyInEditMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Capitals and a blank are there on purpose: the control's name for the picture becomes
    // tank_level.jpg, in lower case with an underscore for the blank.
    const QString chosen = dir.filePath(QStringLiteral("Tank Level.JPG"));
    // The size is unlike the built-in picture's 176 by 70, so the control's width and height tell
    // which picture it holds.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(chosen, "JPEG"));
    auto& control = Add<CImageControl>(25);
    control.SetOriginalFileLocation("/pictures/first.gif");
    // Answers the path the dialog showed.
    auto run = [&](const QString& pick) {
        QString shown;
        WhenShown<CImageControlProperties>([&](CImageControlProperties& d) {
            auto* file = Find<QLineEdit>(&d, CImageControlProperties::IDC_FILE);
            shown = file->text();
            // Outside edit mode the field is read-only and the pick is dropped, yet OK is still
            // pressed, so the pass shows that OK alone changes nothing.
            if (!file->isReadOnly())
                file->setText(pick);
            Find<QPushButton>(&d, IDOK)->click();
        });
        EXPECT_EQ(control.DisplayProperties(Key()), 0);
        return shown;
    };
    auto name = [&] {
        // Zero-filled, so a call that writes nothing reads as an empty string.
        char text[256] = {};
        control.GetFilename(text, sizeof text);
        return std::string(text);
    };
    auto source = [&] {
        char text[256] = {};
        control.GetOriginalFileLocation(text, sizeof text);
        return std::string(text);
    };
    EditMode(false);
    // Outside edit mode the dialog shows the cached file, FileCache/ and the last part of the
    // source path; in edit mode it shows the source path itself.
    EXPECT_EQ(run(chosen), "FileCache/first.gif");
    EXPECT_EQ(name(), "");
    EXPECT_EQ(source(), "/pictures/first.gif");

    EditMode(true);
    EXPECT_EQ(run(chosen), "/pictures/first.gif");
    EXPECT_EQ(name(), "tank_level.jpg");
    EXPECT_EQ(source(), chosen.toStdString());
    EXPECT_EQ(control.GetWidth(), 40);
    EXPECT_EQ(control.GetHeight(), 20);

    // A choice that cannot be loaded leaves the built-in picture and no name.
    const QString missing = dir.filePath(QStringLiteral("Gone.gif"));
    // The path shown is the one the pass before stored, which proves that OK had kept it.
    EXPECT_EQ(run(missing), chosen);
    EXPECT_EQ(name(), "");
    // The source keeps the missing path although the load failed; only the name is emptied.
    EXPECT_EQ(source(), missing.toStdString());
    EXPECT_EQ(control.GetWidth(), 176);
    EXPECT_EQ(control.GetHeight(), 70);
}

TEST_F(DisplayPropertiesTest, TheLabelsDialogPutsIntoItsInstrumentOnly)
{
    auto& control = Add<CLabelButton>(5);
    // Taken before the dialog runs, to compare with the XML built after OK.
    const std::string before = control.BuildValuesXml();
    WhenShown<CLabelProperties>([&](CLabelProperties& d) {
        EXPECT_EQ(d.parentWidget(), m_host.get());
        EXPECT_EQ(Find<QPlainTextEdit>(&d, CLabelProperties::IDC_TEXT)->toPlainText(), "Label");
        Find<QPlainTextEdit>(&d, CLabelProperties::IDC_TEXT)->setPlainText(QStringLiteral("Boiler room"));
        Find<QPushButton>(&d, IDOK)->click();
    });
    EXPECT_EQ(control.DisplayProperties(Key()), 0);
    // Property -518 holds the text the instrument shows, for this label as for the toggling text
    // further down.
    EXPECT_EQ(control.Instrument()->GetText(-518), "Boiler room");
    EXPECT_NE(control.BuildValuesXml(), before);
}

TEST_F(DisplayPropertiesTest, TheTogglingTextTakesBackItsDialogsSettingsAndShowsThem)
{
    EditMode(true);
    auto& control = Add<CTogglingTextButton>(9);
    control.m_ProbePoint = 12;
    // State 1 makes the instrument show the above-threshold message, so an edit to that message
    // can be seen in it after OK.
    control.SetState(1);
    // Makes the same edits each time and ends with the button given. The opening checks run again
    // on the second pass, so they also prove that the cancelled pass left no trace.
    auto run = [&](int button) {
        WhenShown<CTogglingTextProperties>([button](CTogglingTextProperties& d) {
            EXPECT_EQ(d.m_settings.probe, 12);
            EXPECT_EQ(Find<QLineEdit>(&d, CTogglingTextProperties::IDC_ABOVE_TEXT)->text(), "Above Threshold");
            Find<QLineEdit>(&d, CTogglingTextProperties::IDC_ABOVE_TEXT)->setText(QStringLiteral("Pump on"));
            Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(0);
            Find<QCheckBox>(&d, CTogglingTextProperties::IDC_BORDER)->setChecked(true);
            Find<QPushButton>(&d, button)->click();
        });
        EXPECT_EQ(control.DisplayProperties(Key()), 0);
    };
    run(IDCANCEL);
    EXPECT_EQ(control.m_Above.message, "Above Threshold");
    EXPECT_EQ(control.m_ProbePoint, 12);
    // Property 3 follows the border: 0 while there is none, 3 once the box was checked and OK
    // pressed.
    EXPECT_EQ(control.Instrument()->GetInt(3), 0);
    run(IDOK);
    EXPECT_EQ(control.m_Above.message, "Pump on");
    EXPECT_EQ(control.m_ProbePoint, 3);
    EXPECT_TRUE(control.m_bBorder);
    EXPECT_EQ(control.Instrument()->GetInt(3), 3);
    // The new message is in the instrument as soon as DisplayProperties returns, with no further
    // call to SetState.
    EXPECT_EQ(control.Instrument()->GetText(-518), "Pump on");
}

TEST_F(DisplayPropertiesTest, ATypeWithoutADialogShowsNothing)
{
    auto& control = Add(10);
    // A null runner leaves type 10 without a dialog. No action is queued here, since the call has
    // to return 0 with nothing to close.
    SetPropertyDialogRunner(10, nullptr);
    EXPECT_EQ(control.DisplayProperties(Key()), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
