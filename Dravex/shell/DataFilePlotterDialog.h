#pragma once
// "Data File Plotter": a resizable window holding one plotter control of the
// display-control library, which its opener fills with channels and rows.
// Its window is attached to the library as one that scans never update; the
// title passed in is the plotter's file name. Closing it hides it: its owner
// detaches it from the library and deletes it. Without the library the
// window stays empty.

#include <QDialog>

#include <cstdint>
#include <string>

class CControlLibrary;

class CDataFilePlotterDialog final : public QDialog {
public:
    enum { IDD = 395 };
    static constexpr int kAttachFlags = 0x4000;
    static constexpr int kPlotterType = 7;

    // library: the program's binding, or none.
    CDataFilePlotterDialog(std::string title, CControlLibrary* library, QWidget* parent = nullptr);

    // The library's key of this window.
    std::intptr_t WindowKey() const { return reinterpret_cast<std::intptr_t>(static_cast<const QWidget*>(this)); }
    // The plotter's number in the window; -1 when there is none.
    int GetPlotControl() const { return m_PlotControl; }
    // From now on the plotter follows the window's size.
    void SetPlaced(bool placed) { m_Placed = placed; }
    bool IsPlaced() const { return m_Placed; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void PlacePlot();

    std::string m_Title;
    CControlLibrary* m_pLibrary;
    int m_PlotControl = -1;
    bool m_Placed = false;
};
