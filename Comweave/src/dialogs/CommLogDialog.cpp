/*
 * The constructor builds the window once and fills it through Load(), which the Refresh button
 * runs again. Load() asks the log for its current file, has readCommLog parse the tail of it and
 * hands the lines to the model that the table view draws. The log is held by reference and must
 * outlive the dialog; the widgets are its children, and Qt deletes them with it.
 */
#include "dialogs/CommLogDialog.h"

#include "dialogs/CommLogModel.h"
#include "dialogs/CommLogReader.h"
#include "log/CommLog.h"

#include "plat/ui/ControlId.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace comweave {

CCommLogDialog::CCommLogDialog(CCommLog& log, QWidget* parent)
    : QDialog(parent), m_Log(log), m_Model(new CommLogModel(this)), m_List(new QTableView(this)),
      m_Note(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Communication Log"));

    // The model is set first: without its columns the header has no sections, and the column
    // widths below would have no effect.
    m_List->setModel(m_Model);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_List->setShowGrid(false);
    m_List->setWordWrap(false);
    m_List->verticalHeader()->hide();
    // Fixed row heights keep a list of thousands of lines cheap to lay out.
    m_List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_List->horizontalHeader()->setStretchLastSection(true);
    m_List->setColumnWidth(CommLogModel::TimeColumn, kTimeColumnWidth);
    m_List->setColumnWidth(CommLogModel::DataColumn, kDataColumnWidth);
    m_List->setColumnWidth(CommLogModel::AsciiColumn, kAsciiColumnWidth);
    plat::ui::setControlId(m_List, IDC_LOG_LIST);

    m_Note->setWordWrap(true);
    m_Note->hide();
    plat::ui::setControlId(m_Note, IDC_LOG_NOTE);

    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    plat::ui::setControlId(refresh, IDC_REFRESH);
    // Push buttons in a dialog are auto-default, so Enter would press Refresh while it has the
    // focus. With this off, Enter goes to Close.
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, [this] { Load(); });

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    plat::ui::setControlId(close, IDC_CLOSE);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(refresh);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
    layout->addWidget(m_Note);
    layout->addLayout(buttons);
    resize(kTimeColumnWidth + kDataColumnWidth + kAsciiColumnWidth + 160, 360);

    Load();
}

void CCommLogDialog::Load()
{
    // The name is copied once, so the note names the file that was read even if the log moves on
    // meanwhile.
    const std::string fileName = m_Log.GetFileName();
    CommLogContents contents = readCommLog(fileName);

    QString note;
    // An empty name also leaves `opened` false, so it is tested before the read failure.
    if (fileName.empty())
        note = QStringLiteral("Nothing has been logged yet.");
    else if (!contents.opened)
        note = QStringLiteral("The log file %1 cannot be read.").arg(QString::fromStdString(fileName));
    else if (contents.truncated)
        note = QStringLiteral("Only the last %1 lines of the log file are shown.").arg(contents.lines.size());
    m_Note->setText(note);
    m_Note->setVisible(!note.isEmpty());

    // The lines are moved out only now, because the note above needs their count.
    m_Model->setLines(std::move(contents.lines));
    m_List->scrollToBottom();
}

}  // namespace comweave
