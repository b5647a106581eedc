#pragma once
// The help service of a program's dialogs. Each program names its help file
// once at start-up (SetHelpFileSource); a dialog's Help button or F1 then
// calls OpenHelpFile with its topic.

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace plat::ui {

// Where a program keeps its help file. The places are asked at each
// request: a setting changed while the program runs takes effect at once.
struct HelpFileSource {
    QString program;                        // "Dravex": who looks for the file
    std::function<QString()> path;          // the setting's file, else the default
    QString setting;                        // the setting that names another place
    std::function<QString()> settingsFile;  // the file that keeps that setting
};
void SetHelpFileSource(HelpFileSource source);

// Opens the program's help file for a dialog's help topic. Linux has no
// viewer that opens a .chm at a context number, so the file opens at its
// start; the topic stays with the call sites. A missing file is reported at
// every request, titled title (a Help button that does nothing looks
// broken): that it is not installed and where it is looked for. A file
// there that the desktop does not open (OpenInDesktopViewer, its opener's
// failure told once it ends) shows "Unable to open the help file <path>:
// <why>".
void OpenHelpFile(QWidget* window, int topic, const QString& title);

// While one lives (a test's), OpenHelpFile records each topic it is asked
// for instead of opening the file; the previous recorder comes back after.
class HelpRecorder {
public:
    HelpRecorder();
    ~HelpRecorder();
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;
    const std::vector<int>& Topics() const { return m_Topics; }
    void Clear() { m_Topics.clear(); }

private:
    friend void OpenHelpFile(QWidget*, int, const QString&);
    std::vector<int> m_Topics;
    HelpRecorder* m_Previous;
};

}  // namespace plat::ui
