// Each dialog drawn offscreen, in and outside edit mode, to
// <build>/screenshots for a reader to look at.

#include "AxisProperties.h"
#include "ChannelProperties.h"
#include "ChartColumnProperties.h"
#include "ControlProperties.h"
#include "DialogTestSupport.h"
#include "HyperlinkProperties.h"
#include "ImageControlProperties.h"
#include "Instrument.h"
#include "Screenshot.h"
#include "Seg7Properties.h"

#include <memory>

namespace {

using namespace tsc;

class DialogScreenshots : public dialogtest::DialogTest {};

TEST_F(DialogScreenshots, EveryDialogInAndOutsideEditMode)
{
    RegisterProbes();
    CInstrument sw(*FindInstrumentKind("CiSwitchLedX"));
    CInstrument seg(*FindInstrumentKind("CiSevenSegmentAnalogX"));
    CInstrument label(*FindInstrumentKind("CiLabelX"));
    label.PutProperty(CHyperlinkProperties::kCaption, std::string("Boiler room"));
    label.PutProperty(CHyperlinkProperties::kBackColor, 0x00E0FFFF);
    struct Row {
        const char* name;
        std::function<std::unique_ptr<CPropertyDialog>()> make;
    };
    const Row rows[] = {
        {"control_properties",
         [&] {
             auto d = std::make_unique<CControlProperties>(nullptr, &sw, m_lib);
             d->m_nProbe = 9;
             return d;
         }},
        {"axis_properties",
         [&] {
             auto d = std::make_unique<CAxisProperties>(nullptr, 1, m_lib);
             d->m_dMaximum = 100;
             return d;
         }},
        {"channel_properties",
         [&] {
             auto d = std::make_unique<CChannelProperties>(nullptr, m_lib);
             d->m_nChannel = 2;
             d->m_nProbe = 3;
             d->m_crColor = 0x002068FF;
             return d;
         }},
        {"chart_column_properties",
         [&] {
             auto d = std::make_unique<CChartColumnProperties>(nullptr, m_lib);
             d->m_nProbe = 100002;
             return d;
         }},
        {"hyperlink_properties", [&] { return std::make_unique<CHyperlinkProperties>(nullptr, &label, m_lib); }},
        {"image_properties",
         [&] {
             auto d = std::make_unique<CImageControlProperties>(nullptr, m_lib);
             d->m_strFilename = QStringLiteral("C:\\pictures\\logo.gif");
             return d;
         }},
        {"seg7_properties",
         [&] {
             auto d = std::make_unique<CSeg7Properties>(nullptr, &seg, m_lib);
             d->m_nProbe = 12;
             return d;
         }},
    };
    for (const bool edit : {true, false}) {
        EditMode(edit);
        for (const Row& row : rows) {
            auto dialog = row.make();
            dialog->show();
            const QString name = QString::fromLatin1(row.name) + (edit ? "_edit" : "_live");
            EXPECT_FALSE(SaveScreenshot(*dialog, name).isEmpty()) << row.name;
        }
    }
}

}  // namespace
