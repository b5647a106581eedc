// The file dialog shown for real on the offscreen platform, no recorder
// installed: a Save dialog asks before an existing file is taken, unless its
// caller asks itself (and may refuse the file before asking anything).

#include "plat/ui/FileDialog.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

namespace {

TEST(FileDialog, ASaveDialogAsksBeforeAnExistingFileUnlessItsCallerAsksItself)
{
    qtTestApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("page.xml"));
    std::ofstream(existing.toStdString()) << "kept";

    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "the dialog asks" : "its caller asks");
        plat::ui::FileDialogRequest request;
        request.mode = plat::ui::FileDialogRequest::Mode::Save;
        request.title = QStringLiteral("Save As");
        request.folder = folder.path();
        request.selected = QStringLiteral("page.xml");
        request.filter = QStringLiteral("Custom Web Files (*.xml)");
        request.defaultSuffix = QStringLiteral("xml");
        request.confirmOverwrite = confirm;
        QString asked;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            // A question comes while the dialog takes the file.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
            static_cast<QDialog*>(dialog)->accept();
        });
        const QStringList chosen = plat::ui::fileDialog(request);
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown);
        EXPECT_EQ(chosen, QStringList{existing});
        EXPECT_EQ(!asked.isEmpty(), confirm) << asked.toStdString();
    }
}

}  // namespace
