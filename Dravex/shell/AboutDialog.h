#pragma once
// The About box: the program's version, build and legal notice on the
// About page's blue background, with a Close button.

#include <QDialog>
#include <QString>

#include <string>

class QLabel;

// "Dravex_Version_" and the file version, with every ',' made '.', every
// blank removed and every '_' made a blank: "1, 23, 1, 33" shows as
// "Dravex Version 1.23.1.33".
QString FormatAboutVersionText(const std::string& fileVersion);

// "Dravex " and the first line of the file; empty when the file is missing,
// unreadable or its first line is empty. At most 4095 bytes are read.
QString ReadBuildText(const QString& path);

class CAboutDialog : public QDialog {
public:
    static constexpr char kDefaultVersion[] = "Software Version 1.0";
    static constexpr char kDefaultBuild[] = "Unknown Software Build";
    static constexpr char kDefaultCopyright[] = "Copyright (C) Brackwen. All rights reserved.";

    explicit CAboutDialog(QWidget* parent = nullptr);

    // Loads the texts (version record of the running program, the build file
    // "DravexBuild.txt" of the current folder) into the page.
    void OnInitDialog();

    QString m_strVersion;
    QString m_strBuild;
    QString m_strCopyright;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QLabel* m_Version;
    QLabel* m_Build;
    QLabel* m_Copyright;
};
