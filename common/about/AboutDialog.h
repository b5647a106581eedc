#pragma once
// The About box of a program: its version, build and legal notice on the
// About page's background, with a Close button. What differs from program
// to program comes in an AboutBoxProgram.

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

class QLabel;

struct AboutBoxProgram {
    // A build file in the working folder and what goes before its first line.
    struct BuildFile {
        QString name;
        QString prefix;
    };
    QString caption;
    // The program's name, the page's title.
    QString title;
    // Goes before the file version: "Dravex_Version_".
    std::string versionPrefix;
    // Tried in order; the first that gives a line is the build text.
    std::vector<BuildFile> buildFiles;
    // The folder of the build files; empty: the current folder.
    QString workFolder;
    // F1's help topic; 0: F1 is swallowed.
    int helpContext = 0;
    QColor background;
    // Drawn over the background at the page's right, under the texts;
    // none: the plain colour.
    QImage picture;
};

// The prefix and the file version, with every ',' made '.', every blank
// removed and every '_' made a blank: "Dravex_Version_" and "1, 23, 1, 33"
// show as "Dravex Version 1.23.1.33".
QString FormatAboutVersionText(const std::string& prefix, const std::string& fileVersion);

// prefix and the first line of the file; empty when the file is missing,
// unreadable or its first line is empty. At most 4095 bytes are read.
QString ReadBuildText(const QString& path, const QString& prefix);

class CAboutDialog : public QDialog {
public:
    static constexpr char kDefaultVersion[] = "Software Version 1.0";
    static constexpr char kDefaultBuild[] = "Unknown Software Build";
    static constexpr char kDefaultCopyright[] = "Copyright (C) Brackwen. All rights reserved.";

    explicit CAboutDialog(AboutBoxProgram program, QWidget* parent = nullptr);

    // Loads the texts (version record of the running program, the build
    // files) into the page.
    void OnInitDialog();

    QString m_strVersion;
    QString m_strBuild;
    QString m_strCopyright;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AboutBoxProgram m_Program;
    QLabel* m_Version;
    QLabel* m_Build;
    QLabel* m_Copyright;
};
