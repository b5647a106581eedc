#include "AmbrelApp.h"

#include "AmbrelIconColours.h"
#include "MainFrame.h"

#include "AmbrelDoc.h"
#include "BrowserView.h"
#include "AmbrelSettings.h"
#include "FolderContents.h"
#include "ProbeDataStore.h"
#include "ProgramLocale.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/PrintDialog.h"
#include "plat/ui/SdiDocTemplate.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>

namespace {

// The template's resource: menu, accelerators, icon and document string.
constexpr int kAmbrelDocTemplate = 128;

}  // namespace

CAmbrelApp::CAmbrelApp(std::string workFolder, std::uint16_t defaultTcpPort)
{
    m_Context.workFolder = std::move(workFolder);
    m_Context.defaultTcpPort = defaultTcpPort;
    m_Context.debugLog = [this](std::string_view line) { DebugLog(line); };
}

CAmbrelApp::~CAmbrelApp()
{
    ExitInstance();
}

std::string CAmbrelApp::DefaultWorkFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return (std::filesystem::path(data.toStdString()) / "Brackwen" / "Ambrel").string();
}

void CAmbrelApp::CopyStartPage() const
{
    const std::filesystem::path page = std::filesystem::path(m_Context.workFolder) / "index.htm";
    std::error_code ec;
    if (std::filesystem::exists(page, ec))
        return;
    if (QFile::copy(QStringLiteral(":/ambrel/index.htm"), QString::fromStdString(page.string())))
        QFile::setPermissions(QString::fromStdString(page.string()),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
}

bool CAmbrelApp::InitInstance(const AmbrelCommandLine& commandLine)
{
    // Qt took the user's locale for the C library as well; its numbers stay
    // the C locale's, with a point, for everything the program writes.
    decimal::KeepProgramNumbersInTheCLocale();

    std::error_code ec;
    std::filesystem::create_directories(m_Context.workFolder, ec);
    CopyStartPage();
    NameAmbrelHelpFile(m_Context.workFolder);

    const std::string cache = (std::filesystem::path(m_Context.workFolder) / "FileCache").string();
    DeleteFolderContents(cache);
    std::filesystem::create_directories(cache, ec);

    // Idle until the page view arms it.
    m_pProbeDataStore = std::make_unique<CProbeDataStore>();
    m_Context.store = m_pProbeDataStore.get();

    // The one document, its frame and the browser view as the first view.
    m_pDocTemplate = std::make_unique<plat::ui::SdiDocTemplate>(
        kAmbrelDocTemplate, QStringLiteral("Ambrel\n\nAmbrel\n\n\nAmbrel.Document\nAmbrel.Document"),
        [this] {
            auto document = std::make_unique<CAmbrelDoc>();
            document->SetApp(&m_Context);
            m_Context.binding = &document->GetControlLibrary();
            m_Context.setLoggerTime = [doc = document.get()](std::uint32_t time) { doc->SetLoggerTime(time); };
            return document;
        },
        [this](plat::ui::Document& document) {
            auto frame = std::make_unique<CMainFrame>(
                m_Context, static_cast<CAmbrelDoc&>(document),
                [this](const std::string& path) { return OpenPageFile(QString::fromStdString(path)); });
            frame->setAppTarget(this);
            frame->OnCreate(m_bGoHome);
            return frame;
        },
        [](QWidget* parent) { return new CBrowserView(parent); });
    // A plain start: a new, empty document, and the start page in it. A
    // page file named at start is opened into that document as File Open
    // opens one; the start page would replace it a moment later, so the
    // frame does not go there.
    m_bGoHome = commandLine.pageFile.isEmpty();
    if (!m_pDocTemplate->newDocument())
        return false;
    if (!commandLine.pageFile.isEmpty() && !OpenPageFile(commandLine.pageFile))
        return false;
    QApplication::setWindowIcon(AppIcon(AmbrelIconColours()));
    GetMainFrame()->showMaximized();

    m_DebugLog.Open(m_Context.workFolder);
    DebugLog("**Ambrel App Startup**");
    return true;
}

void CAmbrelApp::DebugLog(std::string_view text)
{
    m_DebugLog.Write(text);
}

AboutBoxProgram CAmbrelApp::AboutBox(const std::string& workFolder)
{
    AboutBoxProgram program;
    program.caption = QStringLiteral("About Ambrel");
    program.title = QStringLiteral("Ambrel");
    program.versionPrefix = "Ambrel_Version_";
    program.buildFiles = {{QStringLiteral("DravexBuild.txt"), QStringLiteral("Dravex ")},
                          {QStringLiteral("AmbrelBuild.txt"), QString()}};
    program.workFolder = QString::fromStdString(workFolder);
    program.helpContext = CMainFrame::kAboutHelpContext;
    program.background = QColor(0x0E, 0x5E, 0x52);
    program.picture = PaintAppIcon(256, AmbrelIconColours());
    return program;
}

CMainFrame* CAmbrelApp::GetMainFrame() const
{
    return m_pDocTemplate ? static_cast<CMainFrame*>(m_pDocTemplate->frame()) : nullptr;
}

CAmbrelDoc* CAmbrelApp::GetDocument() const
{
    return m_pDocTemplate ? static_cast<CAmbrelDoc*>(m_pDocTemplate->document()) : nullptr;
}

void CAmbrelApp::OnAppAbout()
{
    CAboutDialog dialog(AboutBox(m_Context.workFolder), GetMainFrame());
    dialog.exec();
}

void CAmbrelApp::OnFileNew()
{
    if (m_pDocTemplate)
        m_pDocTemplate->newDocument();
}

void CAmbrelApp::OnFileOpen()
{
    if (!m_pDocTemplate)
        return;
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    request.filter = QStringLiteral("All Files (*)");
    const QStringList chosen = plat::ui::fileDialog(request, GetMainFrame());
    if (!chosen.isEmpty())
        OpenPageFile(chosen.front());
}

bool CAmbrelApp::OpenPageFile(const QString& path)
{
    CMainFrame* frame = GetMainFrame();
    if (!m_pDocTemplate || !frame)
        return false;
    // The page's controls are made in the page view's window: it is on show first.
    frame->ShowPageView();
    // A file whose trailer is bad was told as corrupted: nothing of it is shown.
    if (!m_pDocTemplate->openDocumentFile(path) || !GetDocument()->WasPageRead())
        return false;
    frame->OnPageFileOpened(path.toStdString());
    return true;
}

void CAmbrelApp::OnFilePrintSetup()
{
    plat::ui::pageSetupDialog(plat::ui::applicationPrinter(), GetMainFrame());
}

bool CAmbrelApp::onCommand(int id)
{
    switch (id) {
    case plat::ui::ID_APP_ABOUT: OnAppAbout(); return true;
    case plat::ui::ID_FILE_NEW: OnFileNew(); return true;
    case plat::ui::ID_FILE_OPEN: OnFileOpen(); return true;
    case plat::ui::ID_FILE_PRINT_SETUP: OnFilePrintSetup(); return true;
    default: return false;
    }
}

bool CAmbrelApp::handlesCommand(int id) const
{
    return id == plat::ui::ID_APP_ABOUT || id == plat::ui::ID_FILE_NEW || id == plat::ui::ID_FILE_OPEN ||
           id == plat::ui::ID_FILE_PRINT_SETUP;
}

int CAmbrelApp::ExitInstance()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->ShutDownComms();
    m_Context.binding = nullptr;
    if (m_pProbeDataStore && GetDocument())
        m_pProbeDataStore->ForgetLibrary(&GetDocument()->GetControlLibrary());
    // The frame with its views, then the document.
    m_pDocTemplate.reset();
    m_Context.store = nullptr;
    try {
        m_pProbeDataStore.reset();
    } catch (...) {
        // The program ends either way.
    }
    return 0;
}
