/*
 * Builds and paints an about box from the settings in an AboutBoxProgram. The constructor stores
 * default texts, lays out the labels and the close button, and calls OnInitDialog last, which
 * replaces a default only where the program's version data or a build file supplies something. The
 * two free functions prepare those texts, and an empty result from the build reader means the next
 * file is tried. Painting and key handling work from the same stored settings, so these must be in
 * place before the dialog is shown.
 */
#include "AboutDialog.h"

#include "VersionInfo.h"

#include "plat/ui/DialogButtons.h"
#include "plat/ui/HelpFile.h"

#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <utility>

QString FormatAboutVersionText(const std::string& prefix, const std::string& fileVersion)
{
    std::string text = prefix + fileVersion;
    std::string out;
    for (char c : text) {
        if (c == ' ')
            continue;
        out += c == ',' ? '.' : c == '_' ? ' ' : c;
    }
    return QString::fromStdString(out);
}

// Returns the prefix and the first line, or an empty string without the prefix when the file
// cannot be opened or its first line is blank, even if text follows further down.
QString ReadBuildText(const QString& path, const QString& prefix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The limit keeps a large file without line breaks from being read whole.
    QByteArray line = file.readLine(4096);
    while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r')))
        line.chop(1);
    if (line.isEmpty())
        return {};
    return prefix + QString::fromLocal8Bit(line);
}

// The program argument is moved into m_Program, so the body must read the member and not the
// emptied parameter. The labels have this dialog as parent, which deletes them.
CAboutDialog::CAboutDialog(AboutBoxProgram program, QWidget* parent)
    : QDialog(parent),
      m_strVersion(QString::fromLatin1(kDefaultVersion)),
      m_strBuild(QString::fromLatin1(kDefaultBuild)),
      m_strCopyright(QString::fromLatin1(kDefaultCopyright)),
      m_Program(std::move(program)),
      m_Version(new QLabel(this)),
      m_Build(new QLabel(this)),
      m_Copyright(new QLabel(this))
{
    setWindowTitle(m_Program.caption);
    setObjectName(QStringLiteral("AboutDlg"));
    setFixedSize(507, 303);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Makes Qt fill the dialog with the palette's Window colour before paintEvent runs.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, m_Program.background);
    page.setColor(QPalette::WindowText, Qt::white);
    setPalette(page);

    m_Version->setObjectName(QStringLiteral("ID_SOFTWARE_VERSION"));
    m_Build->setObjectName(QStringLiteral("ID_SOFTWARE_BUILD"));
    m_Copyright->setObjectName(QStringLiteral("ID_SOFTWARE_COPYRIGHT"));
    // Matched by position with the labels in the next array.
    const int sizes[] = {8, 10, 8};
    QLabel* labels[] = {m_Version, m_Build, m_Copyright};
    for (int i = 0; i < 3; ++i) {
        QFont font(QStringLiteral("Verdana"));
        font.setPointSize(sizes[i]);
        labels[i]->setFont(font);
        labels[i]->setWordWrap(true);
    }

    auto* title = new QLabel(m_Program.title, this);
    QFont big(QStringLiteral("Verdana"));
    big.setPointSize(24);
    big.setBold(true);
    title->setFont(big);

    auto* close = plat::ui::MakeDialogButton(this, plat::ui::CloseButton(0, [this] { accept(); }));
    // The style sheet below selects the button by this name, so the two must change together.
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setFixedSize(106, 22);
    close->setFlat(true);
    // %1 takes the page colour, so under the mouse the button shows the page colour on white.
    close->setStyleSheet(QStringLiteral("QPushButton#CloseButton { color: white; border: 1px solid white; }"
                                        "QPushButton#CloseButton:hover { color: %1; background: white; }")
                             .arg(m_Program.background.name()));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(title, 0, 0, 1, 2);
    // Rows 1 and 5 share the spare height, which keeps the three texts midway between title and
    // button.
    layout->setRowStretch(1, 1);
    layout->addWidget(m_Version, 2, 0, 1, 2);
    layout->addWidget(m_Build, 3, 0, 1, 2);
    layout->addWidget(m_Copyright, 4, 0, 1, 2);
    layout->setRowStretch(5, 1);
    layout->addWidget(close, 6, 1, Qt::AlignRight);

    OnInitDialog();
}

void CAboutDialog::OnInitDialog()
{
    const CProgramVersionInfo program;
    const CVersionInfo& info = program.GetInfo();
    if (const std::string version = info.GetFileVersion(); !version.empty()) {
        m_strVersion = FormatAboutVersionText(m_Program.versionPrefix, version);
        if (const std::string legal = info.GetLegalCopyright(); !legal.empty())
            m_strCopyright = QString::fromStdString(legal);
    }
    // The list is in order of preference: the first file that yields text wins. With no work
    // folder the name is used as given.
    for (const AboutBoxProgram::BuildFile& file : m_Program.buildFiles) {
        const QString path = m_Program.workFolder.isEmpty() ? file.name : m_Program.workFolder + QLatin1Char('/') + file.name;
        if (const QString build = ReadBuildText(path, file.prefix); !build.isEmpty()) {
            m_strBuild = build;
            break;
        }
    }
    m_Version->setText(m_strVersion);
    m_Build->setText(m_strBuild);
    m_Copyright->setText(m_strCopyright);
}

// F1 without a help topic is swallowed like F5; other keys go on to QDialog, which closes on
// Escape.
void CAboutDialog::keyPressEvent(QKeyEvent* event)
{
    // F5 would reload the page; F1 asks for the program's help topic, if any.
    if (event->key() == Qt::Key_F1 && m_Program.helpContext != 0) {
        event->accept();
        plat::ui::OpenHelpFile(this, m_Program.helpContext, windowTitle());
        return;
    }
    if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_F1) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The release of F5 is swallowed too, to match its press.
void CAboutDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void CAboutDialog::paintEvent(QPaintEvent* event)
{
    // The picture is drawn after the base class; child labels paint after their parent and so end
    // up on top.
    QDialog::paintEvent(event);
    if (m_Program.picture.isNull())
        return;
    // The picture's height is the page's; it stands against the right edge,
    // faint enough that white text over it stays readable.
    const QSize size = m_Program.picture.size().scaled(width(), height(), Qt::KeepAspectRatio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.35);
    // On the 507 by 303 page a 400 by 600 picture becomes 202 by 303 and starts at x = 305. One
    // wider in proportion than the page is limited by the width: 1014 by 404 becomes 507 by 202,
    // centred at y = 50.
    painter.drawImage(QRect(QPoint(width() - size.width(), (height() - size.height()) / 2), size), m_Program.picture);
}
