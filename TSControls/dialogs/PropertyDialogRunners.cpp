#include "PropertyDialogRunners.h"

#include "ControlCatalogue.h"
#include "ControlProperties.h"
#include "ControlsApp.h"
#include "GageProperties.h"
#include "Gauges.h"
#include "HelpService.h"
#include "HyperlinkProperties.h"
#include "ImageControlProperties.h"
#include "InstrumentControl.h"
#include "InstrumentPropertyEditor.h"
#include "LabelProperties.h"
#include "LedProperties.h"
#include "LedSpiralBarProperties.h"
#include "Leds.h"
#include "Meters.h"
#include "OdometerProperties.h"
#include "Plotter.h"
#include "PlotterProperties.h"
#include "ProcessGraphics.h"
#include "ProcessProperties.h"
#include "PropertyDialogRegistry.h"
#include "ScrollingChart.h"
#include "ScrollingChartProperties.h"
#include "Seg7Properties.h"
#include "SwitchProperties.h"
#include "Switches.h"
#include "TextControls.h"
#include "ThermProperties.h"
#include "TogglingTextProperties.h"

#include "plat/ui/DesktopViewer.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <iterator>
#include <vector>

namespace tsc {
namespace {

// The dialogs run on the GUI thread only. A dialog opens over the window the
// key names, when it names a live widget of this thread; without one it is
// owned by the host's main window.
bool guiThread()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

CControlsApp& appOf(CVisualControl& control)
{
    return control.App() ? *control.App() : CControlsApp::Instance();
}

int runControlProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CInstrumentControl*>(&control);
    if (!c || !guiThread())
        return 0;
    CControlProperties dialog(WidgetOfKey(parent), c->Instrument(), appOf(control));
    dialog.m_nProbe = c->m_ProbePoint;
    if (dialog.exec() == QDialog::Accepted)
        c->m_ProbePoint = dialog.m_nProbe;
    return 0;
}

int runSeg7Properties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CInstrumentControl*>(&control);
    if (!c || !guiThread())
        return 0;
    CSeg7Properties dialog(WidgetOfKey(parent), c->Instrument(), appOf(control));
    dialog.m_nProbe = c->m_ProbePoint;
    if (dialog.exec() == QDialog::Accepted)
        c->m_ProbePoint = dialog.m_nProbe;
    c->Repaint();
    return 0;
}

int runHyperlinkProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CHyperlinkButton*>(&control);
    if (!c || !guiThread())
        return 0;
    CHyperlinkProperties dialog(WidgetOfKey(parent), c->Instrument(), appOf(control));
    dialog.m_strLink = QString::fromStdString(c->m_NotURL ? c->m_SelectedFilename : c->m_SelectedURL);
    dialog.m_bWebIcon = c->m_NotURL;
    if (dialog.exec() == QDialog::Accepted) {
        c->m_NotURL = dialog.m_bWebIcon;
        (c->m_NotURL ? c->m_SelectedFilename : c->m_SelectedURL) = dialog.m_strLink.toStdString();
    }
    c->Repaint();
    return 0;
}

// The dialog edits the picture's source path; the control stores the
// chosen picture under a name of its own.
int runImageProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CImageControl*>(&control);
    if (!c || !guiThread())
        return 0;
    CImageControlProperties dialog(WidgetOfKey(parent), appOf(control));
    std::vector<char> path(4096);
    c->GetOriginalFileLocation(path.data(), static_cast<int>(path.size()));
    dialog.m_strFilename = QString::fromUtf8(path.data());
    if (dialog.exec() == QDialog::Accepted && dialog.IsEditMode())
        c->TakeChosenPicture(dialog.m_strFilename.toStdString());
    return 0;
}

// The dialog puts what it changes into the label itself.
int runLabelProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CLabelButton*>(&control);
    if (!c || !guiThread())
        return 0;
    CLabelProperties dialog(WidgetOfKey(parent), c->Instrument(), appOf(control));
    dialog.exec();
    return 0;
}

int runTogglingTextProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CTogglingTextButton*>(&control);
    if (!c || !guiThread())
        return 0;
    CTogglingTextProperties dialog(WidgetOfKey(parent), c->Instrument(), appOf(control));
    dialog.m_settings = c->GetSettings();
    if (dialog.exec() == QDialog::Accepted)
        c->TakeSettings(dialog.m_settings);
    return 0;
}

int runGaugeProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* gauge = dynamic_cast<CGauge*>(&control);
    if (!gauge || !guiThread())
        return 0;
    return RunGageProperties(*gauge, WidgetOfKey(parent), appOf(control));
}

int runThermProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* meter = dynamic_cast<CThermometer*>(&control);
    if (!meter || !guiThread())
        return 0;
    return RunThermProperties(*meter, WidgetOfKey(parent), appOf(control));
}

int runLedProperties(CVisualControl& control, std::intptr_t parent)
{
    if (!guiThread())
        return 0;
    if (auto* led = dynamic_cast<CShapedLed*>(&control))
        return RunLedProperties(*led, WidgetOfKey(parent), appOf(control));
    if (auto* led = dynamic_cast<CRectangleLed*>(&control))
        return RunRectangleLedProperties(*led, WidgetOfKey(parent), appOf(control));
    return 0;
}

int runLedSpiralBarProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* bar = dynamic_cast<CSpiralBarLed*>(&control);
    if (!bar || !guiThread())
        return 0;
    return RunLedSpiralBarProperties(*bar, WidgetOfKey(parent), appOf(control));
}

// The dialog changes the plotter and its plot as it goes.
int runPlotterProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CPlotter*>(&control);
    if (!c || !guiThread())
        return 0;
    CPlotterProperties dialog(WidgetOfKey(parent), *c, appOf(control));
    dialog.exec();
    c->Repaint();
    return 0;
}

// The dialog changes the chart's columns as it goes; after "Done" the
// header is built again. A press in the chart's window may still hold the
// mouse: it is let go first.
int runScrollingChartProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CScrollingChart*>(&control);
    if (!c || !guiThread())
        return 0;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    CScrollingChartProperties dialog(WidgetOfKey(parent), *c, appOf(control));
    if (dialog.exec() == QDialog::Accepted)
        c->RebuildHeader();
    return 0;
}

// The slider and rotary switches take back the indicator colour.
int runSwitchProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CSwitchPoints*>(&control);
    if (!c || !guiThread())
        return 0;
    CSwSlideProperties dialog(WidgetOfKey(parent), c->Instrument(), appOf(control));
    dialog.m_crIndicator = static_cast<COLORREF>(c->m_Color1);
    dialog.m_nProbe = c->m_ProbePoint;
    if (dialog.exec() == QDialog::Accepted) {
        c->m_Color1 = static_cast<int>(dialog.m_crIndicator);
        c->m_ProbePoint = dialog.m_nProbe;
    }
    return 0;
}

// The remote variable, the odometer, the tank and the valve take back only
// their probe point.
template <class Dialog>
int runProbeDialog(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CInstrumentControl*>(&control);
    if (!c || !guiThread())
        return 0;
    Dialog dialog(WidgetOfKey(parent), c->Instrument(), appOf(control));
    dialog.m_nProbe = c->m_ProbePoint;
    if (dialog.exec() == QDialog::Accepted)
        c->m_ProbePoint = dialog.m_nProbe;
    return 0;
}

int runMotorProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CMotor*>(&control);
    if (!c || !guiThread())
        return 0;
    CMotorProperties dialog(WidgetOfKey(parent), c->Instrument(), appOf(control));
    dialog.m_nProbe = c->m_ProbePoint;
    dialog.m_nSpeedMode = c->m_OnOff;
    dialog.m_dStopSpeed = c->m_StopSpeed;
    dialog.m_dFullSpeed = c->m_FullValue;
    if (dialog.exec() == QDialog::Accepted) {
        c->m_ProbePoint = dialog.m_nProbe;
        c->m_OnOff = dialog.m_nSpeedMode;
        c->m_StopSpeed = dialog.m_dStopSpeed;
        c->m_FullValue = dialog.m_dFullSpeed;
    }
    return 0;
}

// In On / Off the dialog shows a full speed of 1, which the pipe does not
// keep: its full flow stays for when it runs by its value again.
int runPipeProperties(CVisualControl& control, std::intptr_t parent)
{
    auto* c = dynamic_cast<CPipe*>(&control);
    if (!c || !guiThread())
        return 0;
    CPipeProperties dialog(WidgetOfKey(parent), c->Instrument(), c, appOf(control));
    dialog.m_nProbe = c->m_ProbePoint;
    dialog.m_nSpeedMode = c->m_OnOff;
    dialog.m_dStopSpeed = c->m_StopSpeed;
    dialog.m_dFullSpeed = c->m_OnOff != 0 ? 1.0 : c->m_FullValue;
    if (dialog.exec() == QDialog::Accepted) {
        c->m_ProbePoint = dialog.m_nProbe;
        c->m_OnOff = dialog.m_nSpeedMode;
        c->m_StopSpeed = dialog.m_dStopSpeed;
        if (c->m_OnOff == 0)
            c->m_FullValue = dialog.m_dFullSpeed;
    }
    return 0;
}

// Over the dialog that called the instrument's editor method (Control
// Properties), else over the control's window; in edit mode and on a live
// page alike.
int runInstrumentEditor(CInstrumentControl& control)
{
    if (!control.Instrument() || !guiThread())
        return 0;
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = WidgetOfKey(control.ParentWindow());
    CInstrumentPropertyEditor editor(parent, *control.Instrument(), appOf(control));
    if (editor.exec() == QDialog::Accepted)
        control.Repaint();
    return 0;
}

// The dialogs by template id: the catalogue's rows name theirs.
struct Row {
    int dialog;
    PropertyDialogRunner runner;
};

constexpr Row kRows[] = {
    {CGageProperties::IDD, runGaugeProperties},
    {CThermProperties::IDD, runThermProperties},
    {CLedProperties::IDD, runLedProperties},
    {CLedSpiralBarProperties::IDD, runLedSpiralBarProperties},
    {CControlProperties::IDD, runControlProperties},
    {CSwSlideProperties::IDD, runSwitchProperties},
    {CRvProperties::IDD, runProbeDialog<CRvProperties>},
    {CSeg7Properties::IDD, runSeg7Properties},
    {COdometerProperties::IDD, runProbeDialog<COdometerProperties>},
    {CMotorProperties::IDD, runMotorProperties},
    {CPipeProperties::IDD, runPipeProperties},
    {CTankProperties::IDD, runProbeDialog<CTankProperties>},
    {CValveProperties::IDD, runProbeDialog<CValveProperties>},
    {CLabelProperties::IDD, runLabelProperties},
    {CHyperlinkProperties::IDD, runHyperlinkProperties},
    {CTogglingTextProperties::IDD, runTogglingTextProperties},
    {CImageControlProperties::IDD, runImageProperties},
    {CPlotterProperties::IDD, runPlotterProperties},
    {CScrollingChartProperties::IDD, runScrollingChartProperties},
};

constexpr bool eachTemplateOnce()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        for (std::size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].dialog == kRows[j].dialog)
                return false;
    return true;
}
static_assert(eachTemplateOnce(), "one runner per dialog template");

}  // namespace

// Linux has no viewer that opens a .chm at a topic: the file opens at its
// start. No help file is shipped: its absence is said at every request (a
// Help button that does nothing looks broken), with the place it is looked
// for (the host's working folder, Dravex's start folder).
void OpenHelpFileOnDesktop(const std::string& file, int)
{
    const QString path = QString::fromStdString(file);
    QWidget* owner = DialogOwner(nullptr, CControlsApp::Instance());
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        plat::ui::messageBox(QStringLiteral("The help file is not installed.\n\nThe display controls look for it "
                                            "at %1.")
                                 .arg(path.isEmpty() ? QStringLiteral("Dravex.chm") : path),
                             QStringLiteral("Help"), plat::ui::Buttons::Ok, plat::ui::Icon::Information, owner);
        return;
    }
    const QPointer<QWidget> over(owner);
    plat::ui::OpenInDesktopViewer(path, [path, over](const QString& why) {
        plat::ui::messageBox(QStringLiteral("Unable to open the help file %1: %2").arg(path, why),
                             QStringLiteral("Help"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, over.data());
    });
}

PropertyDialogRunner PropertyDialogOfTemplate(int templateId)
{
    for (const Row& row : kRows)
        if (row.dialog == templateId)
            return row.runner;
    return nullptr;
}

void InstallPropertyDialogs()
{
    for (const ControlTypeEntry& type : ControlCatalogue())
        SetPropertyDialogRunner(type.type, PropertyDialogOfTemplate(type.propertyDialog));
    SetInstrumentEditorRunner(runInstrumentEditor);
    SetHelpHandler(OpenHelpFileOnDesktop);
}

void RemovePropertyDialogs()
{
    for (const ControlTypeEntry& type : ControlCatalogue())
        SetPropertyDialogRunner(type.type, nullptr);
    SetInstrumentEditorRunner(nullptr);
    SetHelpHandler(nullptr);
}

}  // namespace tsc
