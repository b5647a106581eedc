#pragma once
// The characters of a page's bytes, as a browser reads them: a byte order
// mark first, then the charset the reply's Content-Type names, then the
// page's own declaration within its first 1024 bytes (<meta charset> or
// <meta http-equiv="Content-Type" content="...; charset=...">); a page
// that declares nothing is UTF-8 where its bytes are well-formed UTF-8,
// else windows-1252, the Western code page a logger keeps its names in.
// The names a browser reads as windows-1252 ("iso-8859-1", "us-ascii",
// "latin1"...) are read by the program's one codec of it (Cp1252.h); a
// name neither UTF-8 nor one of those goes to Qt's converters, and one
// they do not know counts as no declaration.

#include <QByteArray>
#include <QString>

// The page's text; html says whether its own declaration is looked for.
QString PageText(const QByteArray& bytes, const QByteArray& contentType, bool html);
