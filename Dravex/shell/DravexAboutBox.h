#pragma once
// What Dravex's About box shows of Dravex: its caption and name, its version
// prefix, the build file of the current folder, the blue of its page. F1
// has no help topic there.

#include "AboutDialog.h"

inline AboutBoxProgram DravexAboutBox()
{
    AboutBoxProgram program;
    program.caption = QStringLiteral("About Dravex...");
    program.title = QStringLiteral("Dravex");
    program.versionPrefix = "Dravex_Version_";
    program.buildFiles = {{QStringLiteral("DravexBuild.txt"), QStringLiteral("Dravex ")}};
    program.background = QColor(0x01, 0x48, 0xB2);
    return program;
}
