#include "WebIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "ModalIconDialog.h"
#include "NameEdit.h"
#include "NetDoc.h"
#include "NetView.h"
#include "WebFileNames.h"
#include "WebIcon.h"
#include "WebPageDesign.h"

#include "FileFunctions.h"
#include "FolderSettings.h"
#include "SafeBaseName.h"
#include "MainWindowHandle.h"
#include "ProbePointList.h"
#include "RecentFiles.h"

#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

constexpr const char* kUnassignedHeader = "The following controls were not assigned to receive icon data:\n";
constexpr const char* kMissingHeader = "These controls are assigned to icons that do not exist now:\n";
// The title a page takes from its file name.
constexpr int kTitleNameLimit = 260;

}  // namespace

CWebIconDialog::CWebIconDialog(CWebIcon& icon, QWidget* parent, bool designEnabled)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon), m_DesignEnabled(designEnabled)
{
    setWindowTitle(QStringLiteral("Custom Webpage"));
    SetOptionalFields(false, false, false);
    // The base's name field carries the page name to the icon.
    NameEdit()->hide();

    m_PageNameEdit = plat::ui::withControlId(new QLineEdit(this), IDC_PAGE_NAME);
    LimitLoggerText(m_PageNameEdit,
                    LoggerTextLimits{static_cast<int>(kMaxPageNameChars), QString::fromUtf16(kRefusedPageNameChars),
                                     QStringLiteral("A web page name cannot hold the character %1: the logger keeps "
                                                    "the page under its name, and a web address asks for it by it."),
                                     true});
    m_Design = plat::ui::withControlId(new QPushButton(QStringLiteral("Design"), this), IDC_DESIGN);
    m_Design->setAutoDefault(false);
    connect(m_Design, &QPushButton::clicked, this, &CWebIconDialog::OnDesign);

    m_Components = plat::ui::withControlId(new QGroupBox(QStringLiteral("Filename Page Components"), this),
                                           IDC_PAGE_COMPONENTS);
    m_LayoutEdit = plat::ui::withControlId(new CNameEdit(m_Components), IDC_LAYOUT_FILE);
    m_BackgroundEdit = plat::ui::withControlId(new CNameEdit(m_Components), IDC_BACKGROUND_FILE);
    m_Modified = IdLabel(m_Components, IDC_MODIFIED, QStringLiteral("(Modified)"));
    m_Modified->hide();
    auto* files = new QGridLayout(m_Components);
    files->addWidget(new QLabel(QStringLiteral("Web Page Layout Filename:"), m_Components), 0, 0);
    files->addWidget(m_Modified, 0, 1, Qt::AlignRight);
    files->addWidget(m_LayoutEdit, 1, 0, 1, 2);
    files->addWidget(new QLabel(QStringLiteral("Background Image Filename:"), m_Components), 2, 0);
    files->addWidget(m_BackgroundEdit, 3, 0, 1, 2);

    auto* design = new QHBoxLayout;
    design->addWidget(new QLabel(QStringLiteral("Edit Web Page:"), this));
    design->addStretch();
    design->addWidget(m_Design);

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kDialogHelpContextBase + IDD; });
    layout->addLayout(LabelledRow(this, QStringLiteral("Web page Name:"), m_PageNameEdit));
    layout->addLayout(design);
    layout->addWidget(m_Components);
    layout->addStretch();
    // 230 x 174 dialog units.
    resize(345, 283);
}

IWebPageDesign* CWebIconDialog::Design() const
{
    CNetDoc* net = m_Icon.GetNet();
    return net && net->GetServices().webPageDesign ? net->GetServices().webPageDesign() : nullptr;
}

QString CWebIconDialog::ShownFileName(const std::string& path) const
{
    // A file an older program named in the Windows code page shows its name as meant.
    const std::string shown = LocalPathFromRecord(path);
    const std::string cache = GetNetCachePath();
    if (!cache.empty() && shown.size() > cache.size() && shown.compare(0, cache.size(), cache) == 0)
        return QString::fromStdString(shown.substr(cache.size()));
    return QString::fromStdString(shown);
}

void CWebIconDialog::OnInitDialog()
{
    m_PageName = m_Icon.GetName();
    CIconDialog::OnInitDialog();

    m_Components->setTitle(QStringLiteral("%1 Page Components").arg(FromLoggerText(m_PageName)));
    std::string layout = m_Icon.GetPageFileName();
    m_Modified->setVisible(m_Icon.IsPageOpen() != 0);

    IWebPageDesign* design = Design();
    std::string background;
    if (m_Icon.GetReturnFromDesign()) {
        // Back from the design window: the picture chosen there is the page's.
        background = design ? design->GetPageBackground() : std::string();
        m_Icon.SetReturnFromDesign(0);
        m_Icon.SetBackgroundPath(background);
        if (CNetDoc* net = m_Icon.GetNet(); net && net->GetServices().recentFiles)
            net->GetServices().recentFiles->ShowRecentFileList(IRecentFiles::List::Nets);
    } else {
        // A design page that is another icon's keeps its picture.
        if (design && !design->GetIconUnderEdit())
            design->SetPageBackground({});
        std::string found = layout;
        if (!m_Icon.FindPageFile(found))
            layout = kNone;
        background = m_Icon.GetBackgroundPath();
    }
    m_LayoutText = layout == kNone ? QString::fromLatin1(kNone) : ShownFileName(layout);
    std::string foundBackground = background;
    m_BackgroundText =
        m_Icon.FindPageFile(foundBackground) ? ShownFileName(foundBackground) : QString::fromLatin1(kNone);

    m_Design->setVisible(m_DesignEnabled);
    m_Design->setEnabled(m_DesignEnabled);
    m_LayoutEdit->setReadOnly(true);
    m_BackgroundEdit->setReadOnly(true);
    UpdateData(false);
}

void CWebIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    ddxLoggerText(dx, IDC_PAGE_NAME, m_PageName);
    plat::ui::ddxText(dx, IDC_BACKGROUND_FILE, m_BackgroundText);
    plat::ui::ddxText(dx, IDC_LAYOUT_FILE, m_LayoutText);
    if (!dx.succeeded())
        NoteExchangeFailed();
}

bool CWebIconDialog::TakeEntries()
{
    CNetDoc* net = m_Icon.GetNet();
    if (!net || !UpdateData(true))
        return false;
    m_PageName = WebPageNameOf(m_PageName);
    std::optional<std::string> refused = PageNameRefusal(m_PageName);
    if (const CDravexIcon* other = refused ? nullptr : net->WebIconWithSamePage(m_PageName, &m_Icon))
        refused = "The web page name " + m_PageName.ToUtf8() + " is the page of the web icon " +
                  other->GetName().ToUtf8() +
                  ": the logger keeps one page per name, whatever its letter case. Choose another name.";
    // A refused name is told alone and leaves the icon as it was.
    if (refused) {
        plat::ui::messageBox(QString::fromStdString(*refused), QStringLiteral("Web Page Name"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
        return false;
    }

    if (m_DesignEnabled) {
        CProbePointList list;
        list.ReadPageProbePoints(m_Icon.GetPageText());
        net->AssignProbePoints(list);
        std::string unassigned = kUnassignedHeader;
        std::string missing = kMissingHeader;
        if (list.CheckAssignments(unassigned, missing) != 0)
            plat::ui::messageBox(QString::fromStdString(unassigned + "\n\n" + missing),
                                 QStringLiteral("Probe Point Assignment Mismatch"), plat::ui::Buttons::Ok,
                                 plat::ui::Icon::Warning, this);
        // The design window's pictures are this icon's only while it shows its page.
        IWebPageDesign* design = Design();
        if (design && m_Icon.IsUnderEdit())
            m_Icon.CollectImages(design->GetPageLibrary(), design->GetPageWindow());
    }
    m_Name = m_PageName;

    std::string layout = m_LayoutText.toStdString();
    // Without a file of its own the page is kept under its name; a file
    // found under an older program's name is named as it is shown.
    m_Icon.SetPageFileName(m_Icon.FindPageFile(layout) ? LocalPathFromRecord(layout)
                                                       : LocalPageFileName(m_PageName));
    UpdateData(false);
    return true;
}

void CWebIconDialog::accept()
{
    if (!TakeEntries())
        return;
    setResult(QDialog::Rejected);
    CIconDialog::accept();
    if (result() != QDialog::Accepted)
        return;
    if (IWebPageDesign* design = Design())
        design->SetIconUnderEdit(nullptr);
}

void CWebIconDialog::OnDesign()
{
    if (!TakeEntries())
        return;
    setResult(QDialog::Rejected);
    CIconDialog::accept();
    if (result() != QDialog::Accepted)
        return;
    CNetDoc* net = m_Icon.GetNet();
    const NetServices& services = net->GetServices();
    IWebPageDesign* design = Design();
    const std::string pageName = m_PageName.ToUtf8();
    m_Icon.SetReturnFromDesign(1);

    std::string pageFile = m_Icon.GetPageFileName();
    const bool found = m_Icon.FindPageFile(pageFile);
    // A new page's file is the one its net gives it where it keeps its
    // pages (named after its icon, numbered past a file another icon holds
    // or keeps naming there): never the file of the page the window showed
    // before. So is a page read from another net's folder (this net renamed
    // or copied in the file manager still names it): it is saved as a copy
    // in the net's own folder, and the other net's file is never written.
    const std::string ownFile = net->NewPageFileOf(m_Icon);
    const bool othersFile = found && !net->IsInOwnPageFolder(pageFile);
    if (found) {
        if (services.folders)
            services.folders->SetWebViewFolder(pageFile);
        if (design && othersFile)
            design->SetNewPageFile(ownFile);
        else if (design)
            design->SetDesignPathName(pageFile);
    } else {
        m_Icon.ClearPageFileName();
        if (design)
            design->SetNewPageFile(ownFile);
    }
    if (services.folders && !m_Icon.GetPageFileName().empty())
        services.folders->SetWebViewFolder(m_Icon.GetPageFileName());
    std::string background = m_BackgroundText.toStdString();
    if (!m_Icon.FindPageFile(background))
        background.clear();

    auto* view = dynamic_cast<CNetView*>(parentWidget());
    if (!view)
        view = dynamic_cast<CNetView*>(net->firstView());
    if (view)
        view->SetReturnIcon(&m_Icon);

    // Taken first: the emptied design page hands its own text to the icon.
    const std::string text = m_Icon.GetPageText();
    if (design) {
        design->RemoveAllProbePoints();
        design->SetIconUnderEdit(&m_Icon);
        // What No on leaving the design window gives back.
        design->RememberIconPage();
        design->ClearDesignPage();
        if (found)
            design->SetDesignPageFolder(pageFile);
        std::string title;
        if (text.empty()) {
            if (!found || m_Icon.IsPageOpen()) {
                design->SetDesignTitle(pageName);
            } else if (design->OpenDesignPage(pageFile) && othersFile) {
                // Opened as the icon's page; saved into the net's own folder.
                design->SetNewPageFile(ownFile);
                design->RememberIconPage();
            }
        } else {
            design->LoadDesignPage(text);
            m_Icon.PointImagesAtSlots(*design);
            if (!found || MakeLoggerFileName(title, LocalPathFromRecord(pageFile), kTitleNameLimit, false) == -1)
                if (MakeLoggerFileName(title, pageName, kTitleNameLimit, false) == -1)
                    title = "web";
            title.resize(std::min(title.size(), title.find('.')));
            design->SetDesignTitle(title);
        }
        // The page's pictures were looked for beside its file; a picture
        // chosen from now on is copied where the page is saved, never into
        // the folder of a page shown before or of another net.
        if (!found || othersFile)
            design->SetDesignPageFolder(ownFile);
        // A page that names no picture of its own takes the icon's.
        if (!background.empty())
            design->SetPageBackground(background);
    }

    // The icon was renamed and its page is being designed.
    net->setModified(true);
    net->updateAllViews(nullptr);
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceWebDesign);
    setResult(QDialog::Rejected);
    if (services.recentFiles)
        services.recentFiles->ShowRecentFileList(IRecentFiles::List::Webs);
}

void RegisterWebIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CWebIconDialog, CWebIcon>(dialogs, CWebIcon::kPaletteTypeId);
}
