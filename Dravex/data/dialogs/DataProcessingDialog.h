#pragma once
// "Data Processing": unpacks a packed session file (.xid) the user picks
// into a work folder below the private temporary folder, then, by mode,
// stops there (convert), runs the session through the converter (verify)
// or draws it in the "Data File Plotter" (plot). A step machine on a 5 ms
// timer, one chunk or one block of converter output a tick, so that the
// window keeps painting and Cancel works. It ends with Rejected only when
// no file was chosen; in every other case Accepted, also after a failure.

#include "PackedSession.h"
#include "PlotDataFile.h"
#include "PlotterFeed.h"
#include "SessionList.h"
#include "SessionTextPull.h"

#include "plat/ui/MessageBox.h"

#include "DialogChores.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CControlLibrary;
class CDataFilePlotterDialog;
class CFolderSettings;
class QLabel;
class QProgressBar;
class QPushButton;

namespace plat::ui {
class ClockTimer;
}

class CDataProcessingDialog : public CInitOnceDialog {
public:
    static constexpr int IDD = 485;
    static constexpr int IDC_STATUS = 1412;
    static constexpr int IDC_PROGRESS = 1350;
    static constexpr int IDHELP = 57670;
    static constexpr int kHelpContext = 211;
    static constexpr int kStepTimer = 181;
    static constexpr int kStepMs = 5;

    static constexpr int kVerify = 1;
    static constexpr int kConvert = 2;
    static constexpr int kPlot = 3;

    static constexpr int kStateDone = 101;
    static constexpr int kStateFailed = 102;

    // folders: where the file dialog starts and what it remembers (none:
    // the file cannot be chosen); library: the main window's binding of the
    // display-control library, asked at each use.
    CDataProcessingDialog(int mode, CFolderSettings* folders, std::function<CControlLibrary*()> library,
                          QWidget* parent = nullptr);
    ~CDataProcessingDialog() override;

    // The work folder (empty before it is made) and its name below BKW.
    QString GetWorkFolder() const { return QString::fromStdString(m_WorkFolder); }
    QString GetWorkFolderName() const { return QString::fromStdString(m_WorkFolderName); }
    // The work folder when it lies in the temporary folder; empty otherwise.
    // Openers delete only what this names.
    std::string GetTempWorkFolder() const;
    std::uint32_t GetStopTime() const { return m_Unpacker.StopTime(); }
    // The entry of the unpacked session whose "HEADER" is at headerPath.
    int ReadSessionInfo(SessionListEntry& entry, const std::string& headerPath) const;

    // 0 chosen; 1 no folder settings; 2 cancelled; 3 not an .xid file.
    int SelectPackedFile();
    // One tick of the step machine.
    void OnTimer(int id);

    int GetState() const { return m_State; }
    int GetMode() const { return m_Mode; }
    QString GetStatusText() const { return m_StatusText; }
    CDataFilePlotterDialog* GetPlotWindow() const { return m_pPlotWindow; }

    void reject() override;

private:
    void OnInitDialog() override;
    void RunState();
    bool MakeWorkFolder();
    bool LocateHeader();
    bool SplitFile();
    bool CopyChunk();
    void ChooseByMode();
    bool StartValidation();
    bool ValidateStep();
    bool PreparePlot();
    bool PlotStep();
    int ParsePlotText(std::string_view text);
    void ShowPlotWindow();
    void WaitForPlotWindow();
    void Finish();
    void Fail(const char* status);
    void SetStatus(const QString& text);
    void SetProgressRange(std::uint64_t total);
    void SetProgress(std::uint64_t position);
    void ShowClose();
    void DestroyPlotWindow();
    CControlLibrary* Binding() const;
    void Box(const QString& text, plat::ui::Icon icon);

    int m_Mode;
    CFolderSettings* m_Folders;
    std::function<CControlLibrary*()> m_Library;
    int m_State = 1;
    bool m_Busy = false;
    bool m_Ending = false;

    std::string m_PackedPath;
    std::string m_Title;
    std::string m_WorkFolderName;
    std::string m_WorkFolder;
    std::string m_HeaderPath;
    std::string m_DataPath;
    QString m_StatusText;

    std::uint64_t m_HeaderEnd = 0;
    std::uint64_t m_Total = 0;
    std::uint64_t m_Remaining = 0;
    int m_ProgressShift = 0;  // positions are shifted to fit the bar's int range
    PackedSessionUnpacker m_Unpacker;
    SessionTextPull m_Pull;
    SessionListEntry m_Entry;

    CDataFilePlotterDialog* m_pPlotWindow = nullptr;
    std::optional<PlotterFeed> m_Feed;
    std::optional<PlotTextParser> m_Parser;

    QLabel* m_Status;
    QProgressBar* m_Progress;
    QPushButton* m_Cancel;
    plat::ui::ClockTimer* m_Timer;
};
