#pragma once
// The step log of a factory page or dialog: a read-only multi-line text that
// is the only record of a run (nothing of it goes to a file).

#include <QString>

class QPlainTextEdit;

// A log control as the factory windows make it: read-only, fixed pitch.
QPlainTextEdit* CreateFactoryLog(int controlId);
// The text and a line end at the end of the log, scrolled into view.
void AppendLogLine(QPlainTextEdit* log, const QString& text);
// Empties the log, leaving one line end.
void ClearLog(QPlainTextEdit* log);
