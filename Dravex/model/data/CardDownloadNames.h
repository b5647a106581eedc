#pragma once
// What the card download dialog shows and makes of a listed card session:
// the texts of its row, the kind of output an extension asks for, the
// output file of each of several sessions, and the number of files an
// erase expects. No widgets.

#include "CardFolderEntry.h"
#include "CardMessages.h"

#include <array>
#include <string>
#include <string_view>

constexpr int kCardColumnCount = 6;

// The six columns, as shown (UTF-8): kind, data type, start and stop (local
// time, the user's locale's short date and long time, as QLocale() writes
// them; an unknown stop time is empty), size in KB plus one, name
// (CardSessionNameText). A kind above 2 shows "N/A" in both of the first two
// columns.
std::array<std::string, kCardColumnCount> CardFolderRow(const CCardFolderEntry& entry);

// A session folder's name on the card as shown (UTF-8): the logger names
// the folders it logs to in its own code page, Windows-1252.
std::string CardSessionNameText(std::string_view name);

// "csv" 0, "txt" 1, "xid" 2, in any ASCII letter case, as the download's
// table of formats takes them; -1 for anything else (the card writes no
// .tsv).
int CardOutputKindOf(const std::string& extension);

// "%04d_%02d_%02d_%02d%02d%02d" of the UTC fields of the start time the
// session's name encodes (top bit cleared).
std::string CardTimeStem(const std::string& sessionName);

// The output of the n-th (from 0) of count selected sessions for the chosen
// path: the path itself for one; otherwise the path without its last 4
// characters, then n (naming 1) or the time stem (naming 0), a dot and the
// extension.
std::string CardOutputPath(const std::string& chosenPath, const std::string& extension, int count, int n,
                           int naming, const std::string& sessionName);

// The files an erase of a session expects from its "Size (KB)" text.
int CardExpectedFiles(const std::string& sizeText);
