#pragma once
// Texts the data downloads share: why no output can be written under a
// path, and the end of a download that left sessions unwritten.

#include <QString>
#include <QStringList>

#include <string>

struct OutputCheck;

// Why no file can be written under path, as check found it: with the
// system's reason, in the user's language, where the system gave one.
QString OutputRefusalText(const std::string& path, const OutputCheck& check);

// "Not written: the data of session A was not saved." (of sessions A, B).
QString NotWrittenText(const QStringList& sessions);
