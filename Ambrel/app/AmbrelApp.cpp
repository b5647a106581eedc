#include "AmbrelApp.h"

#include "AmbrelIconColours.h"
#include "MainFrame.h"

#include "AmbrelDoc.h"
#include "AmbrelSettings.h"
#include "FolderContents.h"
#include "ProbeDataStore.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

CAmbrelApp::CAmbrelApp(std::string workFolder)
{
    m_Context.workFolder = std::move(workFolder);
    m_Context.debugLog = [this](std::string_view line) { DebugLog(line); };
}

CAmbrelApp::~CAmbrelApp()
{
    ExitInstance();
    if (m_DebugLog >= 0)
        ::close(m_DebugLog);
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

bool CAmbrelApp::InitInstance()
{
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

    m_pDocument = std::make_unique<CAmbrelDoc>();
    m_pDocument->SetApp(&m_Context);
    m_Context.binding = &m_pDocument->GetControlLibrary();
    m_Context.setLoggerTime = [doc = m_pDocument.get()](std::uint32_t time) { doc->SetLoggerTime(time); };
    m_pMainFrame = std::make_unique<CMainFrame>(m_Context, *m_pDocument);
    m_pMainFrame->SetAboutHandler([this] { OnAppAbout(); });
    m_pMainFrame->OnCreate();
    // A plain start: a new, empty document.
    if (!m_pDocument->onNewDocument())
        return false;
    QApplication::setWindowIcon(AppIcon(AmbrelIconColours()));
    m_pMainFrame->showMaximized();

    OpenDebugLog();
    DebugLog("**Ambrel App Startup**");
    return true;
}

void CAmbrelApp::OpenDebugLog()
{
    const std::string path = (std::filesystem::path(m_Context.workFolder) / "amdebuglog.txt").string();
    m_DebugLog = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void CAmbrelApp::DebugLog(std::string_view text) const
{
    if (m_DebugLog < 0)
        return;
    std::string line(text);
    line += "\r\n";
    [[maybe_unused]] const ssize_t written = ::write(m_DebugLog, line.data(), line.size());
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

void CAmbrelApp::OnAppAbout()
{
    CAboutDialog dialog(AboutBox(m_Context.workFolder), m_pMainFrame.get());
    dialog.exec();
}

int CAmbrelApp::ExitInstance()
{
    if (m_pMainFrame)
        m_pMainFrame->ShutDownComms();
    m_Context.binding = nullptr;
    if (m_pProbeDataStore && m_pDocument)
        m_pProbeDataStore->ForgetLibrary(&m_pDocument->GetControlLibrary());
    m_pMainFrame.reset();
    m_pDocument.reset();
    m_Context.store = nullptr;
    try {
        m_pProbeDataStore.reset();
    } catch (...) {
        // The program ends either way.
    }
    return 0;
}
