/*
 * Hosts one plotter control that the display-control library draws in this dialog's window. The
 * constructor sizes the window, then attaches it and creates the plotter; later resizes reach the
 * plotter once SetPlaced has been turned on.
 */
#include "DataFilePlotterDialog.h"

#include "ControlLibrary.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

// 414 x 278 dialog units of an 8-point dialog font.
constexpr int kInitialWidth = 621;
// 414 * 6 / 4 = 621 wide and 278 * 13 / 8 = 451.75, rounded to 452, high.
constexpr int kInitialHeight = 452;

}  // namespace

CDataFilePlotterDialog::CDataFilePlotterDialog(std::string title, CControlLibrary* library, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      m_Title(std::move(title)), m_pLibrary(library)
{
    setWindowTitle(QStringLiteral("Data File Plotter"));
    setSizeGripEnabled(true);
    resize(kInitialWidth, kInitialHeight);
    OnInitDialog();
}

void CDataFilePlotterDialog::OnInitDialog()
{
    if (!m_pLibrary)
        return;
    const std::intptr_t key = WindowKey();
    m_pLibrary->AttachWindow(key, kAttachFlags);
    m_pLibrary->RemoveAllProbePoints();
    int control = 0;
    if (m_pLibrary->AddControlToWindow(key, kPlotterType, 1, 1, &control) != 0)
        return;
    // Stored only after success, so a failed add leaves -1 and PlacePlot does nothing.
    m_PlotControl = control;
    m_pLibrary->SetFilename(key, m_PlotControl, m_Title);
    m_pLibrary->SetEditMode(1);
    PlacePlot();
}

void CDataFilePlotterDialog::PlacePlot()
{
    // Starts at 1,1 and gives up two pixels each way; the clamp keeps a tiny window from yielding
    // a negative size.
    if (m_pLibrary && m_PlotControl >= 0)
        m_pLibrary->SetWindowControlLocationAndSize(WindowKey(), m_PlotControl, 1, 1, std::max(0, width() - 2),
                                                    std::max(0, height() - 2));
}

void CDataFilePlotterDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_Placed)
        PlacePlot();
}
