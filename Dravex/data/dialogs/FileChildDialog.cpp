/*
 * Asks for the output file of a download and accepts only a name that passes its checks. The
 * constructor splits the filter into two parallel lists, and Browse() and the type list merely
 * edit the name, folder and default extension shown. Everything is judged in accept(), which
 * completes the ending, refuses names that cannot be written, asks about existing files and only
 * then stores m_Path. Open() reports the outcome once through its callback, after SyncOptions()
 * has copied the option buttons into the public fields.
 */
#include "FileChildDialog.h"

#include "DownloadTexts.h"
#include "SessionList.h"
#include "SessionTranslation.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using plat::ui::withControlId;

CFileChildDialog::CFileChildDialog(bool showNaming, bool showErase, SessionListEntry* entry,
                                   const QString& defaultExtension, const QString& initialPath, const QString& filter,
                                   QWidget* parent)
    : QDialog(parent), m_pEntry(entry), m_DefaultExtension(defaultExtension), m_ShowNaming(showNaming),
      m_ShowErase(showErase)
{
    m_naming = showNaming ? 0 : -1;
    m_eraseAfter = entry ? entry->eraseAfter : 0;
    // "A (*.a)|*.a|B (*.b)|*.b||" splits into six parts, the last two empty, so the loop takes the
    // pairs at 0 and 2 and stops at the empty name at 4. Both lists keep the order of the type
    // list, so one index serves all three.
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        m_FilterNames << parts[i];
        m_FilterPatterns << parts[i + 1];
    }
    const QFileInfo initial(initialPath);
    m_Folder = initial.path();

    m_Name = withControlId(new QLineEdit(initial.fileName()), IDC_FILE_NAME);
    m_Type = withControlId(new QComboBox, IDC_FILE_TYPE);
    m_Type->addItems(m_FilterNames);
    auto* browse = withControlId(new QPushButton(QStringLiteral("Browse...")), IDC_BROWSE);
    m_AppendLabel = withControlId(new QLabel(QStringLiteral("Append:")), IDC_APPEND_LABEL);
    m_DateTime = withControlId(new QRadioButton(QStringLiteral("Date && Time:  yyymmdd_HHMMSS")), IDC_DATE_TIME);
    m_Incrementing = withControlId(new QRadioButton(QStringLiteral("Incrementing Number")), IDC_INCREMENTING);
    m_Erase = withControlId(new QCheckBox(QStringLiteral("ERASE ALL data after  successful transfer")), IDC_ERASE_AFTER);

    auto* folderLabel = new QLabel(QDir::toNativeSeparators(m_Folder));
    folderLabel->setObjectName(QStringLiteral("folder"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_Name, 1);
    nameRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Folder:"), folderLabel);
    form->addRow(QStringLiteral("File name:"), nameRow);
    form->addRow(QStringLiteral("Save as type:"), m_Type);

    auto* options = new QGroupBox;
    auto* optionsLayout = new QVBoxLayout(options);
    auto* appendRow = new QHBoxLayout;
    appendRow->addWidget(m_AppendLabel);
    appendRow->addWidget(m_DateTime);
    appendRow->addWidget(m_Incrementing);
    appendRow->addStretch(1);
    optionsLayout->addLayout(appendRow);
    optionsLayout->addWidget(m_Erase);

    const auto [save, cancel] = plat::ui::MakeDialogButtons(
        this, {plat::ui::OkButton(1).Text(QStringLiteral("Save")), plat::ui::CancelButton(2)},
        plat::ui::ButtonsIn::kLayout);
    // Made in the dialog, so that Save is the dialog's default from the
    // start: Enter in the name saves, rather than pressing Browse..., the
    // first button Qt would otherwise choose.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(save, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(options);
    layout->addWidget(buttons);

    // Set only now that the layouts have given these widgets a parent: one made visible without a
    // parent would open as a window of its own.
    m_AppendLabel->setVisible(showNaming);
    m_DateTime->setVisible(showNaming);
    m_Incrementing->setVisible(showNaming);
    m_Erase->setVisible(showErase);
    options->setVisible(showNaming || showErase);
    // Checked before the signals are connected. Otherwise the first toggle would run SyncOptions()
    // while the erase box is still clear, and an eraseAfter taken from the entry would be lost.
    m_DateTime->setChecked(m_naming == 0);
    m_Incrementing->setChecked(m_naming == 1);
    m_Erase->setChecked(m_eraseAfter != 0);

    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(m_DateTime, &QRadioButton::toggled, this, [this] { SyncOptions(); });
    connect(m_Incrementing, &QRadioButton::toggled, this, [this] { SyncOptions(); });
    connect(m_Erase, &QCheckBox::toggled, this, [this] { SyncOptions(); });
    // The type list picks the extension of a name typed without one, and
    // changes the name shown: a pattern becomes the type's pattern, and a
    // name ending in another type's extension takes this type's, so that
    // the name saved is of the type chosen.
    connect(m_Type, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, or a pattern not of the "*." form, changes nothing. "*.tsv" makes the
        // default extension ".tsv", with its dot.
        const QString pattern = FilterPattern(index);
        if (!pattern.startsWith(QStringLiteral("*.")))
            return;
        m_DefaultExtension = pattern.mid(1);
        m_Name->setText(NameOfType(m_Name->text(), pattern));
    });
    setWindowModality(Qt::WindowModal);
}

QString CFileChildDialog::FilterPattern(int index) const
{
    return index >= 0 && index < m_FilterPatterns.size() ? m_FilterPatterns[index] : QString();
}

// Only an ending that belongs to one of the filter's types is replaced. With "*.tsv" chosen,
// "run.csv" keeps its first 4 characters and becomes "run.tsv", while "run.v2" stays as typed
// unless the filter has a type v2. An empty name or one with wildcards becomes the pattern itself.
QString CFileChildDialog::NameOfType(const QString& name, const QString& pattern) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('*')) || trimmed.contains(QLatin1Char('?')))
        return pattern;
    const QString suffix = QFileInfo(trimmed).suffix();
    for (const QString& other : m_FilterPatterns)
        if (other.startsWith(QStringLiteral("*.")) && suffix.compare(other.mid(2), Qt::CaseInsensitive) == 0)
            return trimmed.left(trimmed.size() - suffix.size()) + pattern.mid(2);
    return name;
}

QString CFileChildDialog::GetFileExt() const
{
    // Only what follows the last dot: "a.b.csv" gives "csv". Empty until accept() has stored a
    // path.
    return QFileInfo(m_Path).suffix();
}

void CFileChildDialog::SyncOptions()
{
    // A hidden option is left alone, so m_naming stays -1 and m_eraseAfter keeps the entry's value
    // rather than the state of a box the user cannot see.
    if (m_ShowNaming)
        m_naming = m_Incrementing->isChecked() ? 1 : 0;
    if (m_ShowErase)
        m_eraseAfter = m_Erase->isChecked() ? 1 : 0;
}

void CFileChildDialog::Open(std::function<void(bool)> done)
{
    m_Done = std::move(done);
    // Read from the entry again, as it may have changed since the constructor ran.
    if (m_pEntry)
        m_eraseAfter = m_pEntry->eraseAfter;
    m_Erase->setChecked(m_eraseAfter != 0);
    // finished comes for both Save and Cancel. The connection lasts for one signal and the
    // callback is moved out before it is called, so one Open() gives one answer, and the options
    // are up to date when it arrives.
    connect(this, &QDialog::finished, this, [this](int result) {
        SyncOptions();
        if (auto done = std::move(m_Done))
            done(result == QDialog::Accepted);
    }, Qt::SingleShotConnection);
    open();
}

void CFileChildDialog::Browse()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Save;
    request.title = windowTitle();
    request.folder = m_Folder;
    // A pattern such as "*.csv" is no file to preselect.
    request.selected = m_Name->text().contains(QLatin1Char('*')) ? QString() : m_Name->text();
    QStringList filters;
    for (int i = 0; i < m_FilterNames.size(); ++i)
        filters << m_FilterNames[i];
    request.filter = filters.join(QStringLiteral(";;"));
    // The suffix goes without its dot: ".csv" and "csv" both give "csv".
    request.defaultSuffix = m_DefaultExtension.mid(m_DefaultExtension.startsWith(QLatin1Char('.')) ? 1 : 0);
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (chosen.isEmpty())
        return;
    // The choice only fills in the fields; it still has to pass accept() when Save is pressed.
    const QFileInfo info(chosen.first());
    m_Folder = info.path();
    m_Name->setText(info.fileName());
    if (auto* folder = findChild<QLabel*>(QStringLiteral("folder")))
        folder->setText(QDir::toNativeSeparators(m_Folder));
}

void CFileChildDialog::accept()
{
    // Each return before QDialog::accept() leaves the dialog open with the name as typed, so the
    // user can correct it.
    SyncOptions();
    QString name = m_Name->text().trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return;
    // A name typed with an absolute path wins over m_Folder, since QFileInfo then ignores the
    // directory.
    QFileInfo info(QDir(m_Folder), name);
    // A name ending in a dot asks for no ending, as in the system's save dialog.
    if (info.suffix().isEmpty() && !m_DefaultExtension.isEmpty() && !name.endsWith(QLatin1Char('.')))
        info = QFileInfo(info.filePath() +
                         (m_DefaultExtension.startsWith(QLatin1Char('.')) ? m_DefaultExtension
                                                                           : QLatin1Char('.') + m_DefaultExtension));
    // Refused before the overwrite question: nothing is written under such a name.
    if (m_TakesEnding && !m_TakesEnding(info.suffix())) {
        const QString text =
            QStringLiteral("%1 names no format the download writes.\n\nChoose a name ending in one of these:\n%2")
                .arg(info.fileName(), m_FilterNames.join(QLatin1Char('\n')));
        plat::ui::messageBox(text, windowTitle(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    if (info.isDir()) {
        Refuse(info.absoluteFilePath().toStdString(), {OutputRefusal::Folder});
        return;
    }
    // The files OK writes: with several sessions each takes a name of its
    // own, and the name typed is none of them.
    std::vector<std::string> paths{info.absoluteFilePath().toStdString()};
    // The first path that fails ends the attempt, so the user sees one reason at a time and is not
    // asked about replacing files that could not all be written.
    if (m_OutputPaths) {
        paths = m_OutputPaths(info.absoluteFilePath());
        for (const std::string& path : paths) {
            const OutputCheck check = CheckOutputPath(path);
            if (!check.Passed()) {
                Refuse(path, check);
                return;
            }
        }
    }
    // Gathers the outputs that already exist, so that a single question covers them all.
    QStringList standing;
    for (const std::string& path : paths) {
        const QFileInfo output(QString::fromStdString(path));
        if (output.exists())
            standing << output.fileName();
    }
    if (!standing.isEmpty()) {
        const QString text =
            standing.size() == 1
                ? QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(standing[0])
                : QStringLiteral("These files already exist:\n%1\nDo you want to replace them?")
                      .arg(standing.join(QLatin1Char('\n')));
        // Enter keeps the file: replacing it is a choice of its own.
        if (plat::ui::messageBox(text, windowTitle(), plat::ui::Buttons::YesNo, plat::ui::Icon::Warning, this,
                                 plat::ui::Answer::No) != plat::ui::Answer::Yes)
            return;
    }
    // Stored only after every check, so a cancelled or refused attempt never changes it. This is
    // the name chosen, even where m_OutputPaths derived other names from it.
    m_Path = info.absoluteFilePath();
    QDialog::accept();
}

void CFileChildDialog::Refuse(const std::string& path, const OutputCheck& check)
{
    // Only a folder gets the extra advice; the other refusals are explained by their text alone.
    QString text = OutputRefusalText(path, check);
    if (check.refusal == OutputRefusal::Folder)
        text += QStringLiteral("\n\nChoose the name of a file.");
    plat::ui::messageBox(text, windowTitle(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}
