/*
 * Lets the user pick the picture behind a display page, with a preview, and tests a web page's
 * picture against the logger's limits. OnInitDialog fills the controls from the public members and
 * OnOK writes them back, so until OK the caller's values stay as they were. Browsing and typing
 * both end in the path box, from which OnOK takes the path. For a trending page the size and name
 * tests and the stretch option are off.
 */
#include "BackgroundImageDialog.h"

#include "AnimatedPicture.h"
#include "DialogChores.h"
#include "DialogHelpers.h"
#include "LoggerString.h"
#include "WebFileNames.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewWidth = 174;
constexpr int kPreviewHeight = 104;

}  // namespace

bool RefusedAsWebPicture(const QString& path, QWidget* parent)
{
    const std::string file = path.toStdString();
    const char32_t refused = LoggerFileNameOf(file).refused;
    // The length is looked at only when no character was refused, so one reason is told and a
    // refused character comes before a long name.
    const std::optional<std::string> tooLong = refused == 0 ? LoggerFileNameTooLong(file) : std::nullopt;
    if (refused == 0 && !tooLong)
        return false;
    plat::ui::messageBox(QStringLiteral("The picture %1 cannot go to the logger: %2 Rename the picture.")
                             .arg(QFileInfo(path).fileName(),
                                  tooLong ? QString::fromStdString(*tooLong) : LoggerCannotKeepMessage(refused)),
                         tooLong ? QStringLiteral("Picture Name Too Long") : QStringLiteral("Unacceptable Character"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
    return true;
}

// Takes the '|' parts in pairs: "Image Files (*.bmp, *.gif, *.jpg)|*.bmp;*.gif;*.jpg||" has two
// parts and gives "Image Files (*.bmp *.gif *.jpg)". A last name without patterns is left out.
QString QtFileFilter(const QString& windowsFilter)
{
    // Skipping empty parts drops the closing "||"; an empty name in the middle would go as well
    // and shift the pairs after it.
    const QStringList parts = windowsFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        // The name's own list of patterns gives way to the real one.
        const qsizetype open = name.indexOf(QLatin1Char('('));
        if (open >= 0)
            name = name.left(open).trimmed();
        // Qt separates patterns by spaces. Both values go into one arg() call, so a "%2" inside
        // the name is not replaced in turn.
        filters << QStringLiteral("%1 (%2)").arg(name, QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

CBackgroundImageDialog::CBackgroundImageDialog(bool trendingPage, QWidget* parent)
    : CInitOnceDialog(parent, InitAt::kBeforePlacing), m_TrendingPage(trendingPage)
{
    setWindowTitle(QStringLiteral("Insert Background Image "));
    auto* group = new QGroupBox(QStringLiteral("Image Path Filename"), this);
    m_PathEdit = plat::ui::withControlId(new QLineEdit(group), IDC_PATH);
    m_PathEdit->setMinimumWidth(m_PathEdit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    m_BrowseButton = plat::ui::withControlId(new QPushButton(QStringLiteral("&Browse..."), group), IDC_BROWSE);
    m_Note = plat::ui::withControlId(new QLabel(QStringLiteral("(JPG, GIF and BMP images are supported)"), group),
                                     IDC_NOTE);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_PathEdit, 1);
    pathRow->addWidget(m_BrowseButton);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(pathRow);
    groupLayout->addWidget(m_Note);

    m_Preview = plat::ui::withControlId(new CAnimatedPicture(this), IDC_PREVIEW);
    m_Preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_StretchBox = plat::ui::withControlId(new QCheckBox(QStringLiteral("Stretch to fill specified page size"), this),
                                           IDC_STRETCH);
    m_EnabledBox =
        plat::ui::withControlId(new QCheckBox(QStringLiteral("Background Image Enabled"), this), IDC_ENABLED);

    auto* buttons = MakeOkCancelHelpBox(this, IDC_OK, IDC_CANCEL, [this] { OnOK(); }, IDC_HELP,
                                        [this] { OpenHelpFile(this, kDialogHelpContextBase + IDD, windowTitle()); });
    // The clicked signal does not come from setChecked(), so OnInitDialog has to call
    // OnEnabledClicked itself.
    connect(m_EnabledBox, &QCheckBox::clicked, this, &CBackgroundImageDialog::OnEnabledClicked);
    connect(m_BrowseButton, &QPushButton::clicked, this, &CBackgroundImageDialog::OnBrowse);

    auto* left = new QGridLayout;
    left->addWidget(m_EnabledBox, 0, 0, 1, 2);
    left->addWidget(group, 1, 0, 1, 2);
    left->addWidget(m_Preview, 2, 0);
    left->addWidget(m_StretchBox, 2, 1, Qt::AlignTop);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

void CBackgroundImageDialog::OnInitDialog()
{
    m_StretchBox->setChecked(m_Stretch);
    m_PathEdit->setText(m_PathText);
    // The box follows the path, not m_Enabled: an empty path or a single character counts as no
    // picture.
    m_EnabledBox->setChecked(m_PathText.size() >= 2);
    if (m_EnabledBox->isChecked())
        ShowPreview(m_PathText);
    OnEnabledClicked();
}

void CBackgroundImageDialog::ShowPreview(const QString& path)
{
    // Unloaded before the load is tried and repainted after it either way, so a failed load does
    // not keep showing the previous picture.
    m_Preview->Unload();
    if (m_Preview->LoadFromFile(path)) {
        m_Preview->SetPaintRect(QRect(0, 0, kPreviewWidth, kPreviewHeight));
        m_Preview->SetStretch(true);
        m_Preview->Draw();
    }
    m_Preview->update();
}

// Turning the box off keeps the path text, so turning it on again brings the same picture back.
void CBackgroundImageDialog::OnEnabledClicked()
{
    const bool enabled = m_EnabledBox->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{m_StretchBox, m_PathEdit, m_BrowseButton, m_Note})
        control->setEnabled(enabled);
    m_Preview->setVisible(enabled);
    if (m_TrendingPage) {
        // Unchecked as well as hidden, since OnOK reads the box: a trending page returns m_Stretch
        // false even when the caller set it true.
        m_StretchBox->setChecked(false);
        m_StretchBox->hide();
    }
}

void CBackgroundImageDialog::OnBrowse()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    const QFileInfo current(m_PathEdit->text());
    request.folder = current.path();
    request.selected = current.fileName();
    request.filter = QtFileFilter(QString::fromLatin1(kFilter));
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (chosen.isEmpty())
        return;
    const QString path = chosen.front();
    // A web page's pictures go to the logger, whose room is small.
    if (!m_TrendingPage && QFileInfo(path).size() > kMaxWebImageBytes) {
        // A file of exactly 81920 bytes passes, 81921 is refused. Both refusals return before the
        // path box changes, so the earlier choice and its preview stay.
        plat::ui::messageBox(QStringLiteral("Selected file exceeds maximum size limit of %1 bytes. Please choose a "
                                            "smaller image file")
                                 .arg(kMaxWebImageBytes),
                             QString(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    if (!m_TrendingPage && RefusedAsWebPicture(path, this))
        return;
    m_PathEdit->setText(path);
    ShowPreview(path);
}

// A refused name returns before any member is written and without accept(), so the dialog stays
// open for another try.
void CBackgroundImageDialog::OnOK()
{
    // A path typed rather than browsed to.
    if (!m_TrendingPage && m_EnabledBox->isChecked() && RefusedAsWebPicture(m_PathEdit->text(), this))
        return;
    // Stored even with the box off, so the caller has to read m_Enabled along with the path.
    m_PathText = m_PathEdit->text();
    m_Enabled = m_EnabledBox->isChecked();
    m_Stretch = m_StretchBox->isChecked();
    accept();
}
