#include "DataFilePlotterDialog.h"

#include "DataPlotWidget.h"
#include "PlotDataFile.h"

#include "plat/ui/MessageBox.h"

#include <QResizeEvent>

namespace {

const QString kTitle = QStringLiteral("Data File Plotter");

// 414 x 278 dialog units of an 8-point dialog font.
constexpr int kInitialWidth = 621;
constexpr int kInitialHeight = 452;

}  // namespace

CDataFilePlotterDialog::CDataFilePlotterDialog(std::string path, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      m_Path(std::move(path))
{
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    resize(kInitialWidth, kInitialHeight);
    OnInitDialog();
}

void CDataFilePlotterDialog::OnInitDialog()
{
    PlotData data;
    std::string error;
    if (!ReadPlotDataFile(m_Path, data, error)) {
        plat::ui::messageBox(QString::fromLocal8Bit(error.c_str()), kTitle, plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
        return;
    }
    m_Plot = new DataPlotWidget(this);
    m_Plot->SetData(std::move(data));
    m_Placed = true;
    PlacePlot();
}

void CDataFilePlotterDialog::PlacePlot()
{
    m_Plot->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
}

void CDataFilePlotterDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_Placed)
        PlacePlot();
}
