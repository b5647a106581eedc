#pragma once
// "Communication Log": lists the lines of the current communication log file,
// received lines green, sent lines red, each with its icon. "Refresh" reads
// the file again (the log may have moved on to another file meanwhile).

#include <QDialog>

class QLabel;
class QTableView;

namespace comweave {

class CCommLog;
class CommLogModel;

class CCommLogDialog final : public QDialog {
public:
    enum { IDD = 1001 };
    enum ControlId {
        IDC_CLOSE = 1,
        IDC_LOG_LIST = 1014,
        IDC_REFRESH = 1015,
        IDC_LOG_NOTE = 1022,  // why the list is empty or shortened; hidden otherwise
    };
    // Pixel widths of the list's columns.
    static constexpr int kTimeColumnWidth = 150;
    static constexpr int kDataColumnWidth = 260;
    static constexpr int kAsciiColumnWidth = 100;

    explicit CCommLogDialog(CCommLog& log, QWidget* parent = nullptr);

    // Reads the log's current file into the list (also "Refresh").
    void Load();

private:
    CCommLog& m_Log;
    CommLogModel* m_Model;
    QTableView* m_List;
    QLabel* m_Note;
};

}  // namespace comweave
