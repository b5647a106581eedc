#pragma once
// The save dialog of the data downloads: a file name, a type from the
// filter, and the download's own options below them (the name suffix for
// several sessions, erasing the sessions after a successful transfer). Our
// own non-native dialog, shown window-modal; the folder is browsed with the
// program's file dialog service. The answer arrives through the callback.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
struct OutputCheck;
struct SessionListEntry;

class CFileChildDialog : public QDialog {
public:
    static constexpr int IDD = 394;
    static constexpr int IDC_FILE_NAME = 1152;
    static constexpr int IDC_FILE_TYPE = 1136;
    static constexpr int IDC_BROWSE = 1153;
    static constexpr int IDC_APPEND_LABEL = 1371;
    static constexpr int IDC_DATE_TIME = 1234;
    static constexpr int IDC_INCREMENTING = 1235;
    static constexpr int IDC_ERASE_AFTER = 1219;

    // filter: "Text (*.txt)|*.txt|...||"; initialPath: a folder and a name
    // or pattern ("/home/u/Data/*.csv").
    CFileChildDialog(bool showNaming, bool showErase, SessionListEntry* entry, const QString& defaultExtension,
                     const QString& initialPath, const QString& filter, QWidget* parent);

    // Shows the dialog window-modal; done(true) after OK with a path chosen.
    void Open(std::function<void(bool)> done);

    // OK refuses a name whose ending (without its dot; empty for a name
    // without one) takes() refuses, in a box naming the filter's types, and
    // the dialog stays for another name.
    void SetEndingCheck(std::function<bool(const QString& ending)> takes) { m_TakesEnding = std::move(takes); }
    // OK then tries each path the download would write for the chosen one
    // (CheckOutputPath) and refuses the name, saying why, when one of them
    // cannot be written, and asks before replacing those of them that exist
    // (without it, the chosen one). A name of a folder is refused whether or
    // not.
    void SetOutputCheck(std::function<std::vector<std::string>(const QString& path)> pathsOf)
    {
        m_OutputPaths = std::move(pathsOf);
    }

    QString GetPathName() const { return m_Path; }
    QString GetFileExt() const;  // without the dot

    int m_naming = -1;      // 0 date and time, 1 incrementing number, -1 hidden
    int m_eraseAfter = 0;

protected:
    void accept() override;

private:
    void Browse();
    void SyncOptions();
    QString FilterPattern(int index) const;
    // The name shown once the type with pattern ("*.xid") is chosen.
    QString NameOfType(const QString& name, const QString& pattern) const;
    // Refuses path in a box saying why no file can be written under it.
    void Refuse(const std::string& path, const OutputCheck& check);

    SessionListEntry* m_pEntry;
    QString m_DefaultExtension;
    QString m_Folder;
    QString m_Path;
    QStringList m_FilterNames;
    QStringList m_FilterPatterns;
    bool m_ShowNaming;
    bool m_ShowErase;
    std::function<void(bool)> m_Done;
    std::function<bool(const QString&)> m_TakesEnding;
    std::function<std::vector<std::string>(const QString&)> m_OutputPaths;

    QLineEdit* m_Name;
    QComboBox* m_Type;
    QLabel* m_AppendLabel;
    QRadioButton* m_DateTime;
    QRadioButton* m_Incrementing;
    QCheckBox* m_Erase;
};
