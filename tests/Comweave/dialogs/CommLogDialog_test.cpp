/*
 * Checks the communication log dialog against log files that a real CCommLog writes into a
 * temporary folder. The log is written first, the dialog reads the file on opening, and the tests
 * look at the rows through the list's model and at the note label that tells why rows are missing.
 * Later lines show only after Refresh. A manual clock and a fixed time zone make the stamps
 * predictable, so whole rows can be compared.
 */
#include "dialogs/CommLogDialog.h"
#include "dialogs/CommLogModel.h"
#include "log/CommLog.h"

#include "../../platform/ui/QtTestApp.h"
#include "DialogTestSupport.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace comweave;
using plat::ui::findControl;

namespace {

// The time at which the manual clock starts, read as UTC. No test here advances the clock, so each
// stamped row carries it.
const QString kStamp = "8:00:00.000 1/15/2027";

class CommLogDialogTest : public ::testing::Test {
protected:
    void SetUp() override { qtTestApp(); }

    // Starting the log writes its first line, so a started log has one row before a test adds
    // anything. Tests that need a log without a file leave this call out.
    void startLog() { m_log.SetPrefix((m_dir / "Serial").string()); }

    static QTableView* logList(CCommLogDialog& dialog)
    {
        auto* view = qobject_cast<QTableView*>(findControl(&dialog, 1014));
        EXPECT_NE(nullptr, view);
        return view;
    }
    static QString text(QTableView* view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }
    static QVariant role(QTableView* view, int row, int column, int r)
    {
        return view->model()->index(row, column).data(r);
    }
    // Gives an empty string for a hidden label, so that text left in it does not count as a note.
    // isVisibleTo asks for the label's own state and holds even if the dialog itself is not on
    // screen.
    static QString note(CCommLogDialog& dialog)
    {
        auto* label = qobject_cast<QLabel*>(findControl(&dialog, 1022));
        EXPECT_NE(nullptr, label);
        return label->isVisibleTo(&dialog) ? label->text() : QString();
    }

    // The order of the members matters: zone and clock are in place before the log is made, and
    // the log is gone before the clock and the folder are.
    dialogtest::TempDir m_dir;
    dialogtest::TimeZone m_zone{"UTC0"};
    plat::ManualClock m_clock;
    plat::ScopedClock m_scopedClock{m_clock};
    CCommLog m_log;
};

TEST_F(CommLogDialogTest, ListsTheLogFileWithKindsColoursAndIcons)
{
    startLog();
    m_log.AddEvent("Opening serial port COM3", LOG_DIRECTION_EVENT, LOG_CATEGORY_DEBUG);
    // Eighteen bytes, 'a' to 'r', are two more than a dump line holds. The first 16 fill one row
    // and 71 72 ("qr") go to a continuation row without a time.
    std::vector<std::uint8_t> rx(18);
    for (std::size_t i = 0; i < rx.size(); ++i)
        rx[i] = static_cast<std::uint8_t>('a' + i);
    m_log.AddHexDump(rx.data(), rx.size(), LOG_DIRECTION_RX, LOG_CATEGORY_COMMS);
    const std::uint8_t tx[] = {0x10, 0x02, 0x41, 0x10, 0x03};
    m_log.AddHexDump(tx, sizeof tx, LOG_DIRECTION_TX, LOG_CATEGORY_COMMS);

    CCommLogDialog dialog(m_log);
    dialog.show();
    EXPECT_EQ("Communication Log", dialog.windowTitle());
    EXPECT_EQ("Refresh", qobject_cast<QPushButton*>(findControl(&dialog, 1015))->text());
    EXPECT_EQ("&Close", qobject_cast<QPushButton*>(findControl(&dialog, 1))->text());
    EXPECT_EQ("", note(dialog));

    QTableView* view = logList(dialog);
    ASSERT_NE(nullptr, view);
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(3, model->columnCount());
    EXPECT_EQ("Time of Event", model->headerData(0, Qt::Horizontal).toString());
    EXPECT_EQ("Event Data", model->headerData(1, Qt::Horizontal).toString());
    EXPECT_EQ("ASCII", model->headerData(2, Qt::Horizontal).toString());
    EXPECT_EQ(150, view->columnWidth(0));
    EXPECT_EQ(260, view->columnWidth(1));
    EXPECT_EQ(QAbstractItemView::SelectRows, view->selectionBehavior());

    struct Row {
        unsigned kind;
        QString time, data, ascii;
    };
    // The three records make five rows: the log's own start line, the event, two rows for the
    // received dump and one for the sent dump. The bytes 10, 02 and 03 are not printable and show
    // as dots.
    const std::vector<Row> rows = {
        {0, kStamp, "Communications Library Logging Started", ""},
        {0, kStamp, "Opening serial port COM3", ""},
        {1, kStamp, "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70", "abcdefghijklmnop"},
        {1, "", "71 72", "qr"},
        {2, kStamp, "10 02 41 10 03", "..A.."},
    };
    // An assertion, not an expectation, because the loop below uses the model's row number as an
    // index into rows.
    ASSERT_EQ(static_cast<int>(rows.size()), model->rowCount());
    for (int r = 0; r < model->rowCount(); ++r) {
        SCOPED_TRACE(r);
        const Row& row = rows[static_cast<std::size_t>(r)];
        EXPECT_EQ(row.kind, role(view, r, 0, CommLogModel::KindRole).toUInt());
        EXPECT_EQ(row.time, text(view, r, 0));
        EXPECT_EQ(row.data, text(view, r, 1));
        EXPECT_EQ(row.ascii, text(view, r, 2));
        const QVariant colour = role(view, r, 1, Qt::ForegroundRole);
        switch (row.kind) {
        // Other events set no colour of their own and so keep the list's usual one; received lines
        // are green and sent lines red.
        case 0: EXPECT_FALSE(colour.isValid()); break;
        case 1: EXPECT_EQ(QColor(0, 128, 0), colour.value<QColor>()); break;
        case 2: EXPECT_EQ(QColor(255, 0, 0), colour.value<QColor>()); break;
        }
    }

    // One icon per kind, all different; none on a dump's continuation line.
    auto image = [&](int r) { return role(view, r, 0, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage(); };
    // Rows 0, 2 and 4 are the first rows of the three kinds. The icons are compared as 16 by 16
    // images because QIcon has no comparison of its own.
    const QImage other = image(0), received = image(2), sent = image(4);
    EXPECT_FALSE(other.isNull());
    EXPECT_NE(other, received);
    EXPECT_NE(other, sent);
    EXPECT_NE(received, sent);
    // Two rows of the same kind show the same icon.
    EXPECT_EQ(other, image(1));
    EXPECT_FALSE(role(view, 3, 0, Qt::DecorationRole).isValid());
    EXPECT_TRUE(role(view, 3, 0, CommLogModel::ContinuationRole).toBool());
    // The icon belongs to the time column; the data column of the same row has none.
    EXPECT_FALSE(role(view, 2, 1, Qt::DecorationRole).isValid());
}

TEST_F(CommLogDialogTest, RefreshReadsTheFileAgainAndCloseEndsTheDialog)
{
    startLog();
    CCommLogDialog dialog(m_log);
    dialog.show();
    QTableView* view = logList(dialog);
    EXPECT_EQ(1, view->model()->rowCount());

    m_log.AddEvent("Timeout", LOG_DIRECTION_EVENT, LOG_CATEGORY_COMMS);
    // The model holds what was read on opening and does not follow the file.
    EXPECT_EQ(1, view->model()->rowCount()) << "read only on opening and on Refresh";
    qobject_cast<QPushButton*>(findControl(&dialog, 1015))->click();
    ASSERT_EQ(2, view->model()->rowCount());
    EXPECT_EQ("Timeout", text(view, 1, 1));
    EXPECT_TRUE(dialog.isVisible());

    qobject_cast<QPushButton*>(findControl(&dialog, 1))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
}

TEST_F(CommLogDialogTest, NoFileGivesAnEmptyListAndSaysWhy)
{
    {
        // Nothing logged yet: the log has no file.
        CCommLogDialog dialog(m_log);
        dialog.show();
        EXPECT_EQ(0, logList(dialog)->model()->rowCount());
        EXPECT_EQ("Nothing has been logged yet.", note(dialog));
    }

    startLog();
    // The name is taken while the log has its file, since the note must quote this very path.
    const std::string name = m_log.GetFileName();
    ASSERT_EQ(0, ::unlink(name.c_str()));
    CCommLogDialog dialog(m_log);
    dialog.show();
    EXPECT_EQ(0, logList(dialog)->model()->rowCount());
    EXPECT_EQ(QString("The log file %1 cannot be read.").arg(QString::fromStdString(name)), note(dialog));

    // Once it can be read again, Refresh lists it and the note goes.
    m_log.SetPrefix((m_dir / "Again").string());
    // The log now writes under another prefix, so Refresh has to ask it for its current file
    // rather than read the old path again. The one row is the new file's start line.
    qobject_cast<QPushButton*>(findControl(&dialog, 1015))->click();
    EXPECT_EQ(1, logList(dialog)->model()->rowCount());
    EXPECT_EQ("", note(dialog));
}

TEST_F(CommLogDialogTest, AHugeLogShowsItsLastLinesAndSaysSo)
{
    // Set before the log starts, so that the file has room for all the events and the limit on
    // rows is the one that is met.
    m_log.SetMaxFileSize(100L * 1024 * 1024);
    startLog();
    // With the start line the file has kCommLogMaxLines + 501 lines. The start line and events 1
    // to 500 drop out, so the first row is event 501 and the last is event kCommLogMaxLines + 500.
    const int events = static_cast<int>(kCommLogMaxLines) + 500;
    for (int i = 1; i <= events; ++i)
        m_log.AddEvent("event " + std::to_string(i), LOG_DIRECTION_EVENT, LOG_CATEGORY_DEBUG);

    CCommLogDialog dialog(m_log);
    dialog.show();
    QTableView* view = logList(dialog);
    ASSERT_EQ(static_cast<int>(kCommLogMaxLines), view->model()->rowCount());
    EXPECT_EQ(QString("event %1").arg(events), text(view, view->model()->rowCount() - 1, 1));
    EXPECT_EQ(QString("event %1").arg(events - kCommLogMaxLines + 1), text(view, 0, 1));
    EXPECT_EQ(QString("Only the last %1 lines of the log file are shown.").arg(kCommLogMaxLines), note(dialog));
}

}  // namespace
