/*
 * Walks one chosen packed session file through a chain of states kept in m_State, one RunState
 * call for each timer tick. States 1 to 4 make the work folder, find the end of the header, split
 * the file and copy the data in chunks. ChooseByMode then branches to 5 and 6 for validation, to 7
 * to 10 for the plot, or straight to done. A step that returns false goes through Fail, and the
 * next tick reaches Finish. Unpacker, text pull, feed and parser are members because the work of
 * one session spans many ticks.
 */
#include "DataProcessingDialog.h"

#include "DialogChores.h"
#include "DataFilePlotterDialog.h"
#include "DialogHelpers.h"

#include "AppFolders.h"
#include "FileFunctions.h"
#include "FolderSettings.h"

#include "ControlLibrary.h"
#include "plat/Clock.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <climits>

using plat::ui::Buttons;
using plat::ui::ButtonsIn;
using plat::ui::CancelButton;
using plat::ui::HelpButton;
using plat::ui::Icon;
using plat::ui::MakeDialogButtons;
using plat::ui::withControlId;

namespace {

const QString kTitle = QStringLiteral("Data Processing");
const QString kSelectTitle = QStringLiteral("Select Filename");

// The top bit is cleared to give a 31-bit time, the same masking PreparePlot applies to the start
// and stop times of the entry. For example, 0x80000005 becomes 5.
std::uint32_t NowSeconds()
{
    return static_cast<std::uint32_t>(std::chrono::system_clock::to_time_t(plat::clock().wallNow())) & 0x7FFFFFFFu;
}

// Callers append "/" and a name, or hand the path on, so the end must be bare: "/tmp/BKW/A//"
// gives "/tmp/BKW/A". The size test keeps a lone "/" and lets an empty path through unchanged.
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

// The timer is created here but started only by OnInitDialog, once a file is chosen. The library
// is taken as a function, so Binding can ask for the current one at each use instead of keeping a
// pointer.
CDataProcessingDialog::CDataProcessingDialog(int mode, CFolderSettings* folders,
                                             std::function<CControlLibrary*()> library, QWidget* parent)
    : CInitOnceDialog(parent, InitAt::kOnceUp), m_Mode(mode), m_Folders(folders), m_Library(std::move(library)),
      m_Timer(new plat::ui::ClockTimer(this))
{
    plat::ui::InstallHelpKey(this, [this] { OpenHelpFile(this, kHelpContext, windowTitle()); });
    setWindowTitle(kTitle);
    setWindowModality(Qt::WindowModal);
    m_Status = withControlId(new QLabel, IDC_STATUS);
    m_Status->setMinimumWidth(320);
    m_Status->setAlignment(Qt::AlignCenter);
    m_Progress = withControlId(new QProgressBar, IDC_PROGRESS);
    m_Progress->setTextVisible(false);
    const auto [cancel, help] = MakeDialogButtons(
        this,
        {CancelButton(2), HelpButton(IDHELP, [this] { OpenHelpFile(this, kHelpContext, windowTitle()); })
                              .AutoDefault(true)},
        ButtonsIn::kLayout);
    m_Cancel = cancel;

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Status);
    layout->addWidget(m_Progress);
    layout->addLayout(buttons);
    // Both stay hidden until SplitFile shows them; the first states report through the status line
    // alone.
    m_Cancel->setVisible(false);
    m_Progress->setVisible(false);
    connect(m_Timer, &plat::ui::ClockTimer::timeout, this, [this] { OnTimer(kStepTimer); });
}

// The plot window goes here and not with the other Qt children, because the base class would
// delete it only after m_Feed and m_Parser are gone and without detaching it from the library.
CDataProcessingDialog::~CDataProcessingDialog()
{
    m_Timer->stop();
    m_Pull.Close();
    DestroyPlotWindow();
}

void CDataProcessingDialog::OnInitDialog()
{
    // All nonzero results end the dialog alike: SelectPackedFile has already shown its message
    // where there is one, and a cancelled choice needs none. m_Ending is set before done so that
    // OnTimer ignores a late tick.
    if (SelectPackedFile() != 0) {
        m_Ending = true;
        done(QDialog::Rejected);
        return;
    }
    m_Timer->start(kStepMs);
}

int CDataProcessingDialog::SelectPackedFile()
{
    if (!m_Folders) {
        plat::ui::messageBox(QStringLiteral("There was an internal error while preparing to select filename"),
                             kSelectTitle, Buttons::Ok, Icon::Error, this);
        return 1;
    }
    const QFileInfo initial(QString::fromStdString(m_Folders->GetDownloadPath("*.XID")));
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    request.title = QStringLiteral("Open");
    request.folder = initial.path();
    request.filter = QStringLiteral("Raw Data Files (*.xid)");
    request.defaultSuffix = QStringLiteral("XID");
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (chosen.isEmpty())
        return 2;
    const QFileInfo file(chosen.front());
    // The choice is remembered before the suffix is checked, so picking a file of another type
    // still changes where the next file dialog starts.
    m_Folders->SetDownloadFolder(file.filePath().toStdString());
    if (file.suffix().compare(QStringLiteral("xid"), Qt::CaseInsensitive) != 0) {
        plat::ui::messageBox(QStringLiteral("Only XID format files may be selected for this operation"), kSelectTitle,
                             Buttons::Ok, Icon::Error, this);
        return 3;
    }
    m_PackedPath = file.filePath().toStdString();
    // Only the last suffix is dropped: "run.2.xid" gives "run.2". This title names the work folder
    // and is passed to the plot window.
    m_Title = file.completeBaseName().toStdString();
    return 0;
}

void CDataProcessingDialog::OnTimer(int id)
{
    // A message box of a step lets the timer fire again: that tick waits.
    if (id != kStepTimer || m_Busy || m_Ending)
        return;
    // Held for the whole step, since the event loop of a message box would otherwise start the
    // same state a second time, before m_State has moved on.
    m_Busy = true;
    RunState();
    m_Busy = false;
}

void CDataProcessingDialog::RunState()
{
    // In states 4, 6 and 8 a true result does not advance m_State here. Those steps run once a
    // tick, and their helpers set the next state when the data has ended.
    switch (m_State) {
    case 1:
        SetStatus(QStringLiteral("Creating Temporary Folder..."));
        if (!MakeWorkFolder())
            return Fail("Problem Creating Temporary Folder");
        m_State = 2;
        SetStatus(QStringLiteral("Locating Header..."));
        break;
    case 2:
        if (!LocateHeader())
            return Fail("Problem Locating Header");
        m_State = 3;
        SetStatus(QStringLiteral("Analyzing - Please Wait..."));
        break;
    case 3:
        if (!SplitFile())
            return Fail("Problem Analyzing Data");
        m_State = 4;
        SetStatus(QStringLiteral("Copying Data - Please Wait..."));
        break;
    case 4:
        if (!CopyChunk())
            return Fail("Problem Copying Data");
        break;
    case 5:
        if (!StartValidation())
            return Fail("Problem Validating Data");
        m_State = 6;
        // The bar still stands where copying left it; setting the range again puts it back to 0
        // for the second pass over the same total.
        SetProgressRange(m_Total);
        break;
    case 6:
        if (!ValidateStep())
            return Fail("Problem Validating Data");
        break;
    case 7:
        if (!PreparePlot())
            return Fail("Problem Preparing Data");
        m_State = 8;
        SetStatus(QStringLiteral("Processing Plotter Data - Please Wait..."));
        SetProgressRange(m_Total);
        break;
    case 8:
        if (!PlotStep())
            return Fail("Problem Processing Data");
        break;
    case 9:
        ShowPlotWindow();
        break;
    case 10:
        WaitForPlotWindow();
        break;
    case kStateDone:
    case kStateFailed:
        Finish();
        break;
    default:
        break;
    }
}

void CDataProcessingDialog::Fail(const char* status)
{
    // Only marks the failure. The timer keeps running, and the next tick calls Finish, which stops
    // it and offers the button to close.
    SetStatus(QString::fromLatin1(status));
    m_State = kStateFailed;
}

// Done or failed: the dialog offers "Close"; modes 2 and 3 end by
// themselves once done. Nothing is left for the timer.
void CDataProcessingDialog::Finish()
{
    m_Timer->stop();
    ShowClose();
    // A failure in any mode, and a finished verification, leave the dialog open so that the result
    // in the status line can be read.
    if (m_State == kStateDone && (m_Mode == kConvert || m_Mode == kPlot)) {
        m_Ending = true;
        done(QDialog::Accepted);
    }
}

void CDataProcessingDialog::ShowClose()
{
    m_Progress->setVisible(false);
    m_Cancel->setText(QStringLiteral("Close"));
    m_Cancel->setVisible(true);
}

void CDataProcessingDialog::reject()
{
    // The base class version is not called, since it would end with Rejected, the result kept for
    // "no file chosen". The pull and the plot window are released before done tells the opener
    // that the dialog has ended.
    m_Pull.Close();
    DestroyPlotWindow();
    m_Timer->stop();
    m_Ending = true;
    done(QDialog::Accepted);
}

void CDataProcessingDialog::SetStatus(const QString& text)
{
    m_StatusText = text;
    m_Status->setText(text);
}

void CDataProcessingDialog::SetProgressRange(std::uint64_t total)
{
    m_ProgressShift = 0;
    // QProgressBar counts in int, so large totals are halved until they fit. A total of
    // 5,000,000,000 needs a shift of 2 and gives a range of 1,250,000,000; positions must then use
    // the same shift, which SetProgress takes from m_ProgressShift. A total of 0 gives the range 0
    // to 0, which Qt draws as a busy indicator.
    while ((total >> m_ProgressShift) > static_cast<std::uint64_t>(INT_MAX))
        ++m_ProgressShift;
    m_Progress->setRange(0, static_cast<int>(total >> m_ProgressShift));
    m_Progress->setValue(0);
}

void CDataProcessingDialog::SetProgress(std::uint64_t position)
{
    m_Progress->setValue(static_cast<int>(position >> m_ProgressShift));
}

void CDataProcessingDialog::Box(const QString& text, Icon icon)
{
    plat::ui::messageBox(text, kTitle, Buttons::Ok, icon, this);
}

CControlLibrary* CDataProcessingDialog::Binding() const
{
    // Gives null when there is no provider, no library, or one that is not bound, so callers need
    // a single null test. The answer can change between two ticks and should not be stored.
    CControlLibrary* library = m_Library ? m_Library() : nullptr;
    return library && library->GetStatus() == CControlLibrary::kBound ? library : nullptr;
}

// --- unpacking

bool CDataProcessingDialog::MakeWorkFolder()
{
    std::string temp;
    if (!GetTempFolder(temp))
        return false;
    const std::string base = temp + "BKW";
    // The folder is named as CreateTempSubfolder names it: what is written,
    // handed on and deleted is the folder it made.
    const std::string name = TempSubfolderName(m_Title);
    if (name.empty() || !CreateTempSubfolder(m_Title.c_str())) {
        m_State = kStateFailed;
        plat::ui::messageBox(QStringLiteral("Unable to create directory %1/%2")
                                 .arg(QString::fromStdString(base), QString::fromStdString(m_Title)),
                             QStringLiteral("Create Temporary Folder"), Buttons::Ok, Icon::None, this);
        return false;
    }
    // The members are filled only after the folder exists. Until then m_WorkFolder is empty, and
    // GetTempWorkFolder names nothing that an opener could delete.
    m_WorkFolderName = name;
    m_WorkFolder = base + "/" + name;
    m_HeaderPath = m_WorkFolder + "/" + kPackedHeaderName;
    m_DataPath = m_WorkFolder + "/" + kPackedDataName;
    return true;
}

bool CDataProcessingDialog::LocateHeader()
{
    // m_HeaderEnd is filled by the search and is the point at which SplitFile divides the packed
    // file in the next state.
    switch (FindPackedHeaderEnd(m_PackedPath, m_HeaderEnd)) {
    case PackedHeaderSearch::Found:
        return true;
    case PackedHeaderSearch::CannotOpen:
        Box(QStringLiteral("Unable to open XID file\n\nThe file may be corrupt or in use."),
            Icon::Warning);
        return false;
    case PackedHeaderSearch::NoCheckRecord:
        Box(QStringLiteral("Unable to detect file header\n\nThe file may be corrupt or in use."),
            Icon::Warning);
        return false;
    }
    return false;
}

bool CDataProcessingDialog::SplitFile()
{
    m_Progress->setVisible(true);
    m_Cancel->setVisible(true);
    int error = 0;
    const PackedSessionUnpacker::Split split =
        m_Unpacker.SplitHeader(m_PackedPath, m_HeaderPath, m_DataPath, m_HeaderEnd, error);
    // The totals are taken over before the result is examined, so the bar has its range on each
    // path. m_Total stays the measure for the later validation and plot passes as well.
    m_Total = m_Unpacker.Total();
    m_Remaining = m_Unpacker.Remaining();
    SetProgressRange(m_Total);
    if (split == PackedSessionUnpacker::Split::FileError) {
        m_State = kStateFailed;
        Box(QStringLiteral("Could not open XID file into temp directory: error %1").arg(error),
            Icon::Warning);
    }
    return split == PackedSessionUnpacker::Split::Done;
}

bool CDataProcessingDialog::CopyChunk()
{
    switch (m_Unpacker.CopyChunk()) {
    case PackedSessionUnpacker::Copy::Copied:
        // Stays in state 4, so the next tick copies the next chunk. With a total of 1000 and 400
        // remaining, the bar is set to 600.
        m_Remaining = m_Unpacker.Remaining();
        SetProgress(m_Total - m_Remaining);
        return true;
    case PackedSessionUnpacker::Copy::Finished:
        ChooseByMode();
        return true;
    case PackedSessionUnpacker::Copy::WriteFailed:
        Box(QStringLiteral("Problem writing temporary data file\n\nIs the disk full?"), Icon::Error);
        SetStatus(QStringLiteral("Problem Encountered - Processing Terminated"));
        ShowClose();
        return false;
    case PackedSessionUnpacker::Copy::ReadFailed:
        return false;
    }
    return false;
}

void CDataProcessingDialog::ChooseByMode()
{
    // Reached once, when the unpacker reports that nothing is left to copy. The state set here
    // decides the rest of the run; an unknown mode fails although the files are unpacked.
    switch (m_Mode) {
    case kVerify:
        m_State = 5;
        SetStatus(QStringLiteral("Preparing Validation"));
        break;
    case kConvert:
        m_State = kStateDone;
        SetStatus(QStringLiteral("Data Copy Operation Successful"));
        break;
    case kPlot:
        m_State = 7;
        SetStatus(QStringLiteral("Preparing Plotter Data - Please Wait..."));
        break;
    default:
        m_State = kStateFailed;
        SetStatus(QStringLiteral("Internal Error"));
        break;
    }
}

// --- verifying

bool CDataProcessingDialog::StartValidation()
{
    // Verification reads with a start of 0 and an unknown stop time, whereas PreparePlot passes
    // the times from the session's own entry.
    const std::int16_t result = m_Pull.Open(m_WorkFolder, 0, kUnknownStopTime);
    if (result != kSessionOk) {
        Box(QStringLiteral("Problem opening data file\n\nError Code: %1").arg(result), Icon::Error);
        return false;
    }
    SetStatus(QStringLiteral("Validating Data - Please Wait..."));
    m_Remaining = m_Total;
    return true;
}

bool CDataProcessingDialog::ValidateStep()
{
    // A positive result means more text may follow and keeps state 6, zero means the end, and a
    // negative one is an error code shown to the user. The text itself is not used here.
    std::int16_t result = m_Pull.Pull();
    if (result == 0) {
        // A check record that failed shows as a row of the text; the
        // converter reports it when closed, and the file is not sound.
        const std::int16_t closed = m_Pull.Close();
        if (closed == kSessionCheckFailed)
            result = closed;
    }
    if (result < 0) {
        Box(QStringLiteral("Problem Verifying File\n\nThe selected file may be corrupt\n\nError Code %1").arg(result),
            Icon::Warning);
        m_Pull.Close();
        return false;
    }
    if (result == 0) {
        m_State = kStateDone;
        SetStatus(QStringLiteral("Data Validation Successful"));
    }
    // The count of bytes read is capped at the total because the subtraction is unsigned: 1200
    // read of 1000 would otherwise wrap to a huge remainder instead of giving 0.
    m_Remaining = m_Total - std::min<std::uint64_t>(m_Pull.BytesRead(), m_Total);
    SetProgress(m_Total - m_Remaining);
    return true;
}

// --- plotting

int CDataProcessingDialog::ReadSessionInfo(SessionListEntry& entry, const std::string& headerPath) const
{
    return ReadPackedSessionInfo(entry, headerPath, WithoutTrailingSlashes(GetTempWorkFolder()), GetStopTime(),
                                 NowSeconds());
}

std::string CDataProcessingDialog::GetTempWorkFolder() const
{
    std::string temp;
    // An empty result covers three cases: no work folder yet, no temporary folder available, or a
    // work folder whose path does not contain it.
    if (m_WorkFolder.empty() || !GetTempFolder(temp) || m_WorkFolder.find(temp) == std::string::npos)
        return {};
    return m_WorkFolder;
}

bool CDataProcessingDialog::PreparePlot()
{
    if (ReadSessionInfo(m_Entry, WithoutTrailingSlashes(m_WorkFolder) + "/" + kPackedHeaderName) != kPackedInfoOk)
        return false;
    // A window from an earlier call is taken down first, while m_Feed and m_Parser still belong to
    // it.
    DestroyPlotWindow();
    CControlLibrary* library = Binding();
    m_pPlotWindow = new CDataFilePlotterDialog(m_Title, library, this);
    m_Parser.reset();
    m_Feed.reset();
    // The order matters: the feed needs the window's key and plot control, and the parser is built
    // on the feed. Without a bound library both stay empty, and the first piece of text then makes
    // ParsePlotText fail the step.
    if (library) {
        m_Feed.emplace(*library, m_pPlotWindow->WindowKey(), m_pPlotWindow->GetPlotControl());
        m_Parser.emplace(*m_Feed);
    }
    const std::uint32_t start = m_Entry.startTime & 0x7FFFFFFFu;
    // A stop time of 0 in the entry means that none is known, so the converter gets
    // kUnknownStopTime instead of an end at time 0.
    const std::uint32_t end = m_Entry.stopTime != 0 ? m_Entry.stopTime & 0x7FFFFFFFu : kUnknownStopTime;
    return m_Pull.Open(m_WorkFolder, start, end) == kSessionOk;
}

bool CDataProcessingDialog::PlotStep()
{
    const std::int16_t result = m_Pull.Pull();
    // Zero and negative results are treated alike, unlike in ValidateStep: both close the pull and
    // move on to showing the window.
    if (result <= 0) {
        // A session the converter stops on shows the rows read so far.
        m_Pull.Close();
        m_State = 9;
        return true;
    }
    m_Remaining = m_Total - std::min<std::uint64_t>(m_Pull.BytesRead(), m_Total);
    SetProgress(m_Total - m_Remaining);
    return ParsePlotText(m_Pull.Piece()) == 0;
}

int CDataProcessingDialog::ParsePlotText(std::string_view text)
{
    // The binding is checked for each piece, since the library may have been unbound since
    // PreparePlot built the parser.
    if (!Binding() || !m_Parser)
        return 1;
    m_Parser->Feed(text);
    return 0;
}

void CDataProcessingDialog::ShowPlotWindow()
{
    hide();
    m_pPlotWindow->SetPlaced(true);
    m_pPlotWindow->show();
    m_State = 10;
    // Nothing to do until the user closes the plot.
    m_Timer->stop();
    // The handler only restarts the timer; the window is deleted by WaitForPlotWindow on a later
    // tick. Deleting it here would destroy the dialog while it is still emitting its own signal.
    connect(m_pPlotWindow, &QDialog::finished, this, [this] { m_Timer->start(kStepMs); });
}

void CDataProcessingDialog::WaitForPlotWindow()
{
    // If a tick arrives while the plot is still open, the timer is stopped again, and the finished
    // signal remains the way to wake the machine.
    if (m_pPlotWindow && m_pPlotWindow->isVisible()) {
        m_Timer->stop();
        return;
    }
    DestroyPlotWindow();
    SetStatus(QStringLiteral("Plotter Dialog Closed"));
    m_State = kStateDone;
}

// The library lets go of the window before it goes.
void CDataProcessingDialog::DestroyPlotWindow()
{
    if (!m_pPlotWindow)
        return;
    // Teardown runs in reverse of PreparePlot: the parser uses the feed, and the feed was built on
    // the window's control. The key must be read for DetachWindow before the window is deleted.
    // Clearing the pointer lets reject, the destructor and the plot states call this repeatedly.
    m_Parser.reset();
    m_Feed.reset();
    if (CControlLibrary* library = Binding())
        library->DetachWindow(m_pPlotWindow->WindowKey());
    delete m_pPlotWindow;
    m_pPlotWindow = nullptr;
}
