#include "ChartColumnProperties.h"

#include "ControlsApp.h"
#include "NumberEdit.h"
#include "ScrollingChart.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstdint>
#include <optional>
#include <utility>

using plat::ui::withControlId;

namespace tsc {

CChartColumnProperties::CChartColumnProperties(QWidget* parent, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app)
{
    setWindowTitle(QStringLiteral("Column Properties"));
    Body()->addWidget(new QLabel(QStringLiteral("Probe Point:"), this), 0, 0);
    Body()->addWidget(MakeProbeControls(10), 0, 1);
    Body()->addWidget(new QLabel(QStringLiteral("Column Width (4-25):"), this), 1, 0);
    auto* width = withControlId(new QLineEdit(this), IDC_WIDTH);
    GuardNumberEdit(width, NumberForm::Whole);
    Body()->addWidget(width, 1, 1);
}

void CChartColumnProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        m_strProbe = QString::number(m_nProbe);
        static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_WIDTH))->setText(QString::number(m_nColumnWidth));
        SetUpProbeControls(ProbeFill::NamesOnly, m_nProbe);
        ProbeText()->setText(m_strProbe.left(10));
        QComboBox* list = ProbeList();
        // Adding to an empty list selects nothing here, unlike Qt's own way.
        int selection = list->currentIndex();
        for (const auto& [text, data] : {std::pair{QStringLiteral("[Date/Time]"), CChartColumn::kDateTime},
                                         std::pair{QStringLiteral("[Elapsed Time]"), CChartColumn::kElapsed}}) {
            list->addItem(text, data);
            if (m_nProbe == data)
                selection = list->count() - 1;
        }
        list->setCurrentIndex(selection);
    }
    CPropertyDialog::showEvent(event);
}

void CChartColumnProperties::OnOK()
{
    if (!IsEditMode()) {
        accept();
        return;
    }
    m_strProbe = ProbeText()->text();
    const int s = ProbeList()->currentIndex();
    if (s >= 0 && s < App().GetProbePointCount()) {
        int id = 0;
        int dataType = 0;
        std::string name, units;
        if (App().GetProbePointInfo(s, &id, &name, &dataType, &units) != 0)
            return;
        m_nProbe = id;
        m_strName = QString::fromStdString(name);
        m_nDataType = dataType;
        m_strUnits = QString::fromStdString(units);
    } else {
        m_nProbe = SelectedProbeData(m_nProbe);
        if (m_nProbe == CChartColumn::kDateTime) {
            m_strName = QStringLiteral("Date/Time");
            m_nDataType = CChartColumn::kDateTime;
            m_strUnits = QStringLiteral("mm/dd/yy hh:mm:ss");
        } else if (m_nProbe == CChartColumn::kElapsed) {
            m_strName = QStringLiteral("Elapsed Time");
            m_nDataType = CChartColumn::kElapsed;
            m_strUnits = QStringLiteral("seconds");
        }
    }
    // A width that is no number is never read as its leading digits.
    const std::optional<std::int64_t> width =
        ReadWholeText(static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_WIDTH))->text());
    if (!width || *width < 4 || *width > 25) {
        plat::ui::messageBox(width ? QStringLiteral("Column Width must be between 4 and 25")
                                   : QStringLiteral("Please enter an integer."),
                             QStringLiteral("Invalid Column Width"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             this);
        return;
    }
    m_nColumnWidth = static_cast<int>(*width);
    accept();
}

}  // namespace tsc
