#pragma once
// "Plotter Properties": edits the plotter and its plot directly. Channels
// added, edited or deleted, the legend and title switches, the X span and
// the Y range take effect as soon as they are confirmed; the title text and
// the symbols switch when the dialog is closed with "Close" (Esc skips
// them). There is no Cancel.

#include "PropertyDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace tsc {

class CPlotter;

class CPlotterProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2032;
    static constexpr int IDC_CHANNELS = 2044;
    static constexpr int IDC_ADD = 2046;
    static constexpr int IDC_DELETE = 2003;
    static constexpr int IDC_EDIT = 2004;
    static constexpr int IDC_SHOW_LEGEND = 2048;
    static constexpr int IDC_SHOW_SYMBOLS = 2053;
    static constexpr int IDC_DISPLAY_TITLE = 2051;
    static constexpr int IDC_TITLE = 2052;
    static constexpr int IDC_X_SPAN = 2049;
    static constexpr int IDC_Y_RANGE = 2050;
    static constexpr int IDC_CHANGE_X = 2005;
    static constexpr int IDC_CHANGE_Y = 2006;
    // The rows' icon: resource 2004 of the library.
    static constexpr int kChannelIcon = 2004;

    CPlotterProperties(QWidget* parent, CPlotter& plotter, CControlsApp& app);

    // Rebuilds the rows from the plot's channels.
    void FillChannelList();
    // "Close": the title text and the symbols switch, then the dialog ends.
    void OnOK() override;

    CPlotter& Plotter() const { return m_plotter; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onAdd();
    void onDelete();
    void onEdit();
    void onShowLegend();
    void onDisplayTitle();
    void onChangeXSpan();
    void onChangeYRange();
    // The symbols switch on one channel of the plot.
    void applySymbols(int channel);
    // The selected row when exactly one is; -1 otherwise.
    int selectedRow() const;
    void setRow(int row, int number, const QString& name, const QString& probe, int colour);
    void showXSpan();
    void showYRange();

    CPlotter& m_plotter;
    QTreeWidget* m_pChannels;
    QCheckBox* m_pShowLegend;
    QCheckBox* m_pShowSymbols;
    QCheckBox* m_pDisplayTitle;
    QLineEdit* m_pTitle;
    QLabel* m_pXSpan;
    QLabel* m_pYRange;
    bool m_bInitialized = false;
};

}  // namespace tsc
