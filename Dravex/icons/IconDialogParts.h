#pragma once
// Pieces the processing icons' dialogs share: the OK, Cancel and Help row
// (Help and F1 open the topic the dialog names at that moment; a topic of
// 0 opens nothing), and the name of the icon wired to an input entry.

#include <QString>

#include <functional>

class CDravexIcon;
class CIconDialog;
class QHBoxLayout;

QHBoxLayout* MakeIconDialogButtons(CIconDialog& dialog, std::function<int()> helpTopic);

// The icon that feeds input entry index (select input first) of icon; null
// when none does.
CDravexIcon* WiredSource(CDravexIcon& icon, int index);
// Its name; "Unconnected" when none feeds the entry.
QString WiredSourceName(CDravexIcon& icon, int index);
