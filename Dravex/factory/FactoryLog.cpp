/*
 * Builds a read-only text log and adds to it at its end, through one helper that also moves the
 * view there.
 */
#include "FactoryLog.h"

#include "plat/ui/ControlId.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

void InsertAtEnd(QPlainTextEdit* log, const QString& text)
{
    // A cursor made on the document writes at the end wherever the operator has clicked in the
    // log.
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    log->setTextCursor(cursor);
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

}  // namespace

QPlainTextEdit* CreateFactoryLog(int controlId)
{
    auto* log = new QPlainTextEdit;
    log->setReadOnly(true);
    log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    plat::ui::setControlId(log, controlId);
    return log;
}

void AppendLogLine(QPlainTextEdit* log, const QString& text)
{
    InsertAtEnd(log, text + QLatin1Char('\n'));
}

void ClearLog(QPlainTextEdit* log)
{
    log->clear();
    // The next appended line lands on the second row: "A" gives "\nA\n".
    InsertAtEnd(log, QStringLiteral("\n"));
}
