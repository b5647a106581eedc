/*
 * Lets the user pick an image control's file and see it in a small preview. On the first show the
 * stored name goes into the field, mapped to the picture cache first when the page is not in edit
 * mode, and LoadPreview draws it. Browsing replaces the name and reloads the preview. OK reads the
 * field back in edit mode only.
 */
#include "ImageControlProperties.h"

#include "AnimatedPicture.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using plat::ui::withControlId;

namespace tsc {

const QString CImageControlProperties::kFilter =
    QStringLiteral("Image Files (*.bmp *.gif *.jpg);;Bitmaps (*.bmp);;GIF Files (*.gif);;JPEG Files (*.jpg);;"
                   "All Files (*)");

CImageControlProperties::CImageControlProperties(QWidget* parent, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app)
{
    setWindowTitle(QStringLiteral("Image Properties"));
    QGridLayout* g = Body();
    g->addWidget(new QLabel(QStringLiteral("Image name or path:"), this), 0, 0, 1, 2);
    auto* file = new QLineEdit(this);
    file->setMinimumWidth(240);
    g->addWidget(withControlId(file, IDC_FILE), 1, 0);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    g->addWidget(withControlId(browse, IDC_BROWSE), 1, 1);
    // The preview, in a frame of 104 x 84 around its 100 x 80 picture.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setFixedSize(104, 84);
    m_pPreview = new CAnimatedPicture(frame);
    withControlId(m_pPreview, IDC_PREVIEW);
    m_pPreview->setGeometry(2, 2, 100, 80);
    // The paint rectangle counts from the preview's own corner, the geometry from the frame's: 2 +
    // 100 + 2 gives the frame's 104, and 2 + 80 + 2 its 84.
    m_pPreview->SetPaintRect(QRect(0, 0, 100, 80));
    m_pPreview->SetStretch(true);
    auto* none = new QLabel(QStringLiteral("No Image"), frame);
    none->setAlignment(Qt::AlignCenter);
    none->setGeometry(2, 2, 100, 80);
    // LoadPreview finds this label by its object name, so both places must use the same string.
    none->setObjectName(QStringLiteral("noImage"));
    g->addWidget(frame, 2, 0, 1, 2, Qt::AlignLeft);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

// The later of the two separators wins: in "C:\pics/logo.gif" they stand at 2 and 7, so the name
// starts at 8 and the result is "FileCache/logo.gif". Without a separator both searches give -1
// and the whole string is kept.
QString CImageControlProperties::CachedPictureName(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return QStringLiteral("FileCache/") + path.mid(cut + 1);
}

void CImageControlProperties::showEvent(QShowEvent* event)
{
    // Filled on the first show only; a later show would overwrite what was typed since.
    if (!m_bInitialized) {
        m_bInitialized = true;
        auto* file = static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_FILE));
        if (!IsEditMode()) {
            plat::ui::findControl(this, IDC_BROWSE)->hide();
            file->setReadOnly(true);
            m_strFilename = CachedPictureName(m_strFilename);
        }
        file->setText(m_strFilename);
        LoadPreview();
    }
    CPropertyDialog::showEvent(event);
}

void CImageControlProperties::LoadPreview()
{
    if (!m_strFilename.isEmpty())
        m_pPreview->LoadFromFile(m_strFilename);
    else
        m_pPreview->Unload();
    // Loading sizes the control to the picture: it goes back to its place.
    m_pPreview->SetPaintRect(QRect(0, 0, 100, 80));
    m_pPreview->setGeometry(2, 2, 100, 80);
    // The label and the preview cover the same rectangle, so one is shown exactly when the other
    // is hidden.
    findChild<QLabel*>(QStringLiteral("noImage"))->setVisible(!m_pPreview->IsLoaded());
    m_pPreview->setEnabled(true);
    m_pPreview->setVisible(m_pPreview->IsLoaded());
    m_pPreview->update();
    m_pPreview->Draw();
}

void CImageControlProperties::OnBrowse()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    request.title = QStringLiteral("Open");
    request.selected = m_strFilename;
    request.filter = kFilter;
    request.defaultSuffix = QStringLiteral("gif");
    const QStringList chosen = plat::ui::fileDialog(request, this);
    // An empty choice leaves the name, the field and the preview as they were.
    if (chosen.isEmpty())
        return;
    m_strFilename = chosen.front();
    static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_FILE))->setText(m_strFilename);
    LoadPreview();
}

void CImageControlProperties::OnOK()
{
    // A path typed by hand is taken as it stands, without passing through LoadPreview. Outside
    // edit mode the name keeps its cache form from showEvent.
    if (IsEditMode())
        m_strFilename = static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_FILE))->text();
    accept();
}

}  // namespace tsc
