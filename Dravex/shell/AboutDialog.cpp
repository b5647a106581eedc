/*
 * Builds a fixed-size dialog whose three text lines start as built-in defaults and give way to
 * real values where these are found. The constructor makes the labels and the layout, then calls
 * OnInitDialog, which reads the version record and the build file and copies the three strings
 * into the labels. Two free functions turn the raw version and build line into display text.
 */
#include "AboutDialog.h"

#include "VersionInfo.h"

#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

QString FormatAboutVersionText(const std::string& fileVersion)
{
    std::string text = "Dravex_Version_" + fileVersion;
    std::string out;
    for (char c : text) {
        // Blanks are dropped from the input before '_' turns into one, so the blanks made from
        // underscores survive: "1, 2" passes through as "Dravex_Version_1, 2" and ends as "Dravex
        // Version 1.2".
        if (c == ' ')
            continue;
        out += c == ',' ? '.' : c == '_' ? ' ' : c;
    }
    return QString::fromStdString(out);
}

QString ReadBuildText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QByteArray line = file.readLine(4096);
    // A line cut at the read limit has no line end and passes unchanged; a lone line end shrinks
    // to nothing and counts as no build text.
    while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r')))
        line.chop(1);
    if (line.isEmpty())
        return {};
    return QStringLiteral("Dravex ") + QString::fromLocal8Bit(line);
}

CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent),
      m_strVersion(QString::fromLatin1(kDefaultVersion)),
      m_strBuild(QString::fromLatin1(kDefaultBuild)),
      m_strCopyright(QString::fromLatin1(kDefaultCopyright)),
      m_Version(new QLabel(this)),
      m_Build(new QLabel(this)),
      m_Copyright(new QLabel(this))
{
    setWindowTitle(QStringLiteral("About Dravex..."));
    setObjectName(QStringLiteral("AboutDlg"));
    setFixedSize(507, 303);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAutoFillBackground(true);
    // The labels are children of the dialog and take the white text colour from its palette.
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor(0x01, 0x48, 0xB2));
    page.setColor(QPalette::WindowText, Qt::white);
    setPalette(page);

    m_Version->setObjectName(QStringLiteral("ID_SOFTWARE_VERSION"));
    m_Build->setObjectName(QStringLiteral("ID_SOFTWARE_BUILD"));
    m_Copyright->setObjectName(QStringLiteral("ID_SOFTWARE_COPYRIGHT"));
    // Point sizes, matched by index with the labels below.
    const int sizes[] = {8, 10, 8};
    QLabel* labels[] = {m_Version, m_Build, m_Copyright};
    for (int i = 0; i < 3; ++i) {
        QFont font(QStringLiteral("Verdana"));
        font.setPointSize(sizes[i]);
        labels[i]->setFont(font);
        labels[i]->setWordWrap(true);
    }

    auto* title = new QLabel(QStringLiteral("Dravex"), this);
    QFont big(QStringLiteral("Verdana"));
    big.setPointSize(24);
    big.setBold(true);
    title->setFont(big);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setFixedSize(106, 22);
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("QPushButton#CloseButton { color: white; border: 1px solid white; }"
                                        "QPushButton#CloseButton:hover { color: #0148B2; background: white; }"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(title, 0, 0, 1, 2);
    // Rows 1 and 5 share the spare height, which keeps the texts between the title and the button.
    layout->setRowStretch(1, 1);
    layout->addWidget(m_Version, 2, 0, 1, 2);
    layout->addWidget(m_Build, 3, 0, 1, 2);
    layout->addWidget(m_Copyright, 4, 0, 1, 2);
    layout->setRowStretch(5, 1);
    layout->addWidget(close, 6, 1, Qt::AlignRight);

    OnInitDialog();
}

// Needs the labels to exist. A value that can't be found leaves its string as it was, so the
// defaults stay on the first call.
void CAboutDialog::OnInitDialog()
{
    const CProgramVersionInfo program;
    const CVersionInfo& info = program.GetInfo();
    if (const std::string version = info.GetFileVersion(); !version.empty()) {
        m_strVersion = FormatAboutVersionText(version);
        // The legal notice is considered only when the record also gave a file version; otherwise
        // both keep their former text.
        if (const std::string legal = info.GetLegalCopyright(); !legal.empty())
            m_strCopyright = QString::fromStdString(legal);
    }
    if (const QString build = ReadBuildText(QStringLiteral("DravexBuild.txt")); !build.isEmpty())
        m_strBuild = build;
    m_Version->setText(m_strVersion);
    m_Build->setText(m_strBuild);
    m_Copyright->setText(m_strCopyright);
}

// Keys other than these two go on to QDialog, so Escape still closes the box.
void CAboutDialog::keyPressEvent(QKeyEvent* event)
{
    // F5 would reload the page; F1 asks for help, which has no book here.
    if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_F1) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAboutDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}
