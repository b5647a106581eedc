#pragma once
// Small helpers of Dravex's dialogs.

#include "plat/ui/DesktopViewer.h"
#include "plat/ui/HelpFile.h"
#include "plat/ui/PropertySheet.h"

#include <QString>

#include <span>
#include <vector>

class QComboBox;
class QWidget;

// Empties the combo box, then adds strings[first] to strings[last], stopping
// at the first null or empty string or at the end of the array.
void FillComboBox(QComboBox* combo, std::span<const char* const> strings, int first, int last);
// Empties the combo box, then adds the numbers first to last as decimal text.
void FillComboBox(QComboBox* combo, int first, int last);

// The sheet helpers live in the platform layer, which TSControls builds too.
using plat::ui::CreateChildSheet;
using plat::ui::PlaceSheetAtControl;

// The help service lives in the platform layer, which Ambrel builds too;
// Dravex names its file (ReadHelpFilePath) there.
using plat::ui::HelpRecorder;
using plat::ui::OpenHelpFile;

// The file that holds the program's key (Software\Brackwen\Dravex).
QString DravexSettingsPlace();

// The desktop viewer lives in the platform layer, which Ambrel builds too;
// it tells a file no viewer took, and where it is.
using plat::ui::DesktopOpenRecorder;
using plat::ui::OpenInDesktopViewer;

// A dialog without a topic of its own has the context 0x20000 plus its template id.
constexpr int kDialogHelpContextBase = 0x20000;
