// The download save dialog: the folder browsed through the file dialog
// service, the default extension, the overwrite question and the options.

#include "DataDownloadTestSupport.h"

using plat::ui::Answer;

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class FileChildDialogTest : public DataDownloadTest {};

}  // namespace

// Walks one dialog through browsing, a refused overwrite and an accepted one. The steps build on
// each other: the name picked by browsing is the one accepted later.
TEST_F(FileChildDialogTest, BrowsesNamesAndConfirmsOverwriting)
{
    start();
    SessionListEntry entry;
    entry.eraseAfter = 1;
    const QString filter = QStringLiteral("Comma separated (*.csv)|*.csv|Raw data (*.xid)|*.xid||");
    CFileChildDialog dialog(true, true, &entry, QStringLiteral(".csv"),
                            QString::fromStdString(m_out.str() + "/*.csv"), filter, nullptr);
    dialog.setWindowTitle(QStringLiteral("Download File Save"));
    // Counting the calls tells "not answered yet" from "answered with false", which accepted alone
    // could not.
    int answers = 0;
    bool accepted = false;
    dialog.Open([&](bool ok) {
        ++answers;
        accepted = ok;
    });
    pumpEvents();
    // The erase option starts from the entry.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_ERASE_AFTER))->isChecked());

    // The answer is scripted before the click that asks for it. It has no extension, so that the
    // default one has to be added later.
    m_files.scriptAnswer({QString::fromStdString(Output("picked"))});
    qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_BROWSE))->click();
    ASSERT_EQ(m_files.requests().size(), 1u);
    EXPECT_EQ(m_files.requests()[0].mode, plat::ui::FileDialogRequest::Mode::Save);
    EXPECT_EQ(m_files.requests()[0].folder, QString::fromStdString(m_out.str()));
    // The pairs separated by bars become a list separated by ";;": the description of each pair is
    // kept and its separate pattern dropped.
    EXPECT_EQ(m_files.requests()[0].filter, QStringLiteral("Comma separated (*.csv);;Raw data (*.xid)"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CFileChildDialog::IDC_FILE_NAME))->text(),
              QStringLiteral("picked"));

    // An existing file is replaced only when the user agrees.
    std::ofstream(Output("picked.csv")) << "old";
    // The field holds "picked", yet the question is about picked.csv: the default extension is
    // added before the dialog looks for an existing file.
    m_boxes.scriptAnswer(Answer::No);
    qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, 1))->click();
    pumpEvents();
    // After No the callback has not run and the dialog can still be used, so the same button is
    // pressed again below.
    EXPECT_EQ(answers, 0);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("picked.csv already exists.\nDo you want to replace it?"));
    m_boxes.scriptAnswer(Answer::Yes);
    // Both options change after the refused attempt, so the values checked at the end must be
    // those of the second one.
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
    // Agreeing to replace the file leaves its content alone; the dialog just hands back the path.
    EXPECT_EQ(ReadFile(Output("picked.csv")), "old");
}
