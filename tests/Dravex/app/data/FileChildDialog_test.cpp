// The download save dialog: the folder browsed through the file dialog
// service, the default extension, the overwrite question and the options.

#include "DataDownloadTestSupport.h"
#include "Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFileInfo>

using plat::ui::Answer;

namespace {

// Each test drives a real CFileChildDialog the way a user would: it opens the dialog with a
// callback, finds the controls by id, edits or presses them, pumps events, then reads the
// callback's result and the path the dialog reports. The fixture's start() comes first. File
// dialog and message box answers come from m_files and m_boxes, so a test scripts an answer before
// the click that needs it.
class FileChildDialogTest : public DataDownloadTest {};

}  // namespace

TEST_F(FileChildDialogTest, BrowsesNamesAndConfirmsOverwriting)
{
    start();
    SessionListEntry entry;
    entry.eraseAfter = 1;
    // The filter alternates label and pattern, separated by bars and closed by a double bar. The
    // request to the file service is expected to carry the labels alone, joined by ";;".
    const QString filter = QStringLiteral("Comma separated (*.csv)|*.csv|Raw data (*.xid)|*.xid||");
    CFileChildDialog dialog(true, true, &entry, QStringLiteral(".csv"),
                            QString::fromStdString(m_out.str() + "/*.csv"), filter, nullptr);
    dialog.setWindowTitle(QStringLiteral("Download File Save"));
    int answers = 0;
    bool accepted = false;
    // Open returns while the dialog is still on show, so the result arrives through the callback.
    // Counting the calls as well as keeping the flag tells a dialog still waiting (0) from one
    // that was answered, and would expose a second call.
    dialog.Open([&](bool ok) {
        ++answers;
        accepted = ok;
    });
    pumpEvents();
    // The erase option starts from the entry.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_ERASE_AFTER))->isChecked());

    m_files.scriptAnswer({QString::fromStdString(Output("picked"))});
    qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_BROWSE))->click();
    // An assertion that ends the test, since the next lines index the first request.
    ASSERT_EQ(m_files.requests().size(), 1u);
    EXPECT_EQ(m_files.requests()[0].mode, plat::ui::FileDialogRequest::Mode::Save);
    EXPECT_EQ(m_files.requests()[0].folder, QString::fromStdString(m_out.str()));
    EXPECT_EQ(m_files.requests()[0].filter, QStringLiteral("Comma separated (*.csv);;Raw data (*.xid)"));
    // The service answered with a full path, but the field shows only the name, still without an
    // extension.
    EXPECT_EQ(qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_FILE_NAME))->text(),
              QStringLiteral("picked"));

    // An existing file is replaced only when the user agrees.
    std::ofstream(Output("picked.csv")) << "old";
    // The name in the field is "picked", yet the question is about picked.csv: the extension is
    // added before the check for an existing file.
    m_boxes.scriptAnswer(Answer::No);
    qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, 1))->click();
    pumpEvents();
    EXPECT_EQ(answers, 0);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("picked.csv already exists.\nDo you want to replace it?"));
    EXPECT_EQ(m_boxes.boxes()[0].defaultButton, Answer::No);
    m_boxes.scriptAnswer(Answer::Yes);
    // Both options are changed after the refused save, so the values read below must come from the
    // press that was accepted. The erase option ends at 0 although the entry started it at 1.
    qobject_cast<QRadioButton*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_INCREMENTING))->click();
    qobject_cast<QCheckBox*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_ERASE_AFTER))->setChecked(false);
    qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, 1))->click();
    pumpEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dialog.GetPathName(), QString::fromStdString(Output("picked.csv")));
    EXPECT_EQ(dialog.GetFileExt(), QStringLiteral("csv"));
    EXPECT_EQ(dialog.m_naming, 1);
    EXPECT_EQ(dialog.m_eraseAfter, 0);
    // Agreeing to replace the file only settles the name; the dialog itself leaves the contents
    // alone.
    EXPECT_EQ(ReadFile(Output("picked.csv")), "old");
}

// The type chosen decides the name saved: the pattern shown follows it, and
// a name ending in another type's extension takes the chosen type's. A name
// ending in a dot asks for no ending.
TEST_F(FileChildDialogTest, TheTypeChosenChangesTheNameShownAndSaved)
{
    start();
    const QString filter = QStringLiteral(
        "Comma separated (*.csv)|*.csv|Tab separated (*.tsv)|*.tsv|Space justified (*.txt)|*.txt|Raw data "
        "(*.xid)|*.xid||");
    // The type is a zero-based index into the filter: 0 csv, 1 tsv, 2 txt, 3 xid. With type 3,
    // "walk.2026.txt" loses only its last ending and becomes walk.2026.xid, "walk.dat" is kept
    // because no type has that ending, and "walk" gains .xid only when saved. An emptied field
    // shows the type's pattern, and a pattern is refused as a name.
    const struct {
        const char* typed;
        int type;
        const char* shown;
        const char* saved;  // empty: the name is refused
    } cases[] = {
        {"*.csv", 3, "*.xid", ""},
        {"walk.csv", 3, "walk.xid", "walk.xid"},
        {"walk.CSV", 1, "walk.tsv", "walk.tsv"},
        {"walk.tsv", 2, "walk.txt", "walk.txt"},
        {"walk", 3, "walk", "walk.xid"},
        {"walk.", 3, "walk.", "walk."},
        {"walk.dat", 3, "walk.dat", "walk.dat"},
        {"walk.2026.txt", 3, "walk.2026.xid", "walk.2026.xid"},
        {"", 2, "*.txt", ""},
    };
    for (const auto& c : cases) {
        SessionListEntry entry;
        CFileChildDialog dialog(false, true, &entry, QStringLiteral(".csv"),
                                QString::fromStdString(m_out.str() + "/*.csv"), filter, nullptr);
        dialog.setWindowTitle(QStringLiteral("Download File Save"));
        bool accepted = false;
        dialog.Open([&](bool ok) { accepted = ok; });
        pumpEvents();
        auto* name = qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_FILE_NAME));
        auto* type = qobject_cast<QComboBox*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_FILE_TYPE));
        EXPECT_EQ(name->text(), QStringLiteral("*.csv"));
        name->setText(QString::fromLatin1(c.typed));
        // The index is set after the text, because it is the change of type that rewrites what the
        // field holds.
        type->setCurrentIndex(c.type);
        EXPECT_EQ(name->text(), QString::fromLatin1(c.shown)) << c.typed;
        if (std::string(c.typed) == "*.csv")
            SaveScreenshot(dialog, QStringLiteral("download_save_raw_type"));
        qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, 1))->click();
        pumpEvents();
        EXPECT_EQ(accepted, *c.saved != '\0') << c.typed;
        if (accepted) {
            EXPECT_EQ(dialog.GetPathName(), QString::fromStdString(Output(c.saved))) << c.typed;
            // QFileInfo's suffix is the text after the last dot, so "walk." expects an empty
            // extension.
            EXPECT_EQ(dialog.GetFileExt(), QFileInfo(QString::fromLatin1(c.saved)).suffix()) << c.typed;
        } else {
            // A refused name leaves the dialog open, so it is closed here before the next case
            // builds its own.
            dialog.reject();
        }
    }
}

// Enter in the name field saves under the name typed, as the filtered
// download's save dialog is made (no naming, no erase): Browse... is not
// pressed, and no file dialog opens.
TEST_F(FileChildDialogTest, EnterInTheNameFieldSaves)
{
    start();
    SessionListEntry entry;
    CFileChildDialog dialog(false, false, &entry, QStringLiteral(".csv"), QString::fromStdString(m_out.str() + "/*.csv"),
                            QStringLiteral("Comma separated (*.csv)|*.csv|Tab separated (*.tsv)|*.tsv||"), nullptr);
    dialog.setWindowTitle(QStringLiteral("Filtered Data Save"));
    int answers = 0;
    bool accepted = false;
    dialog.Open([&](bool ok) {
        ++answers;
        accepted = ok;
    });
    pumpEvents();
    auto* name = qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_FILE_NAME));
    name->setFocus();
    name->setText(QStringLiteral("hour"));
    // In a QDialog, Enter can click a default button, which need not be the one that saves. Press
    // and release are both sent, directly to the field, so a handler on either one takes part, and
    // the count below proves that the pair saves only once.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(name, &enter);
    }
    pumpEvents();
    EXPECT_TRUE(m_files.requests().empty()) << "Browse... was pressed";
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(accepted);
    // "hour" was typed without an ending and takes .csv.
    EXPECT_EQ(dialog.GetPathName(), QString::fromStdString(Output("hour.csv")));
}
