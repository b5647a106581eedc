/*
 * Translates the net document's questions into the platform layer's file dialog and message boxes,
 * and their results back into plain strings, answers and booleans. It keeps no state between
 * calls, so one instance serves all.
 */
#include "NetFileDialogs.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QFileInfo>

CNetFileDialogs& CNetFileDialogs::Instance()
{
    // Lives until the program ends, so a document can keep the plain pointer a view hands it.
    static CNetFileDialogs dialogs;
    return dialogs;
}

std::string CNetFileDialogs::ChooseNetFile(bool save, const std::string& start, const std::string& selected)
{
    plat::ui::FileDialogRequest request;
    if (save) {
        request.mode = plat::ui::FileDialogRequest::Mode::Save;
        request.defaultSuffix = QStringLiteral("nt2");
        request.selected = QString::fromStdString(selected);
    }
    request.title = save ? QStringLiteral("Save As") : QStringLiteral("Open");
    // Takes the part before the last slash: "/nets/pump.nt2" opens in "/nets". A bare folder needs
    // its trailing slash, or its parent opens.
    request.folder = QFileInfo(QString::fromStdString(start)).path();
    request.filter = QStringLiteral("Net Files (*.nt2)");
    const QStringList chosen = plat::ui::fileDialog(request);
    // An empty string tells the caller that nothing was chosen.
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

INetFilePrompts::Answer CNetFileDialogs::AskSaveChanges(const std::string& text)
{
    switch (plat::ui::messageBox(QString::fromStdString(text), QStringLiteral("Dravex"),
                                 plat::ui::Buttons::YesNoCancel, plat::ui::Icon::Question)) {
    case plat::ui::Answer::Cancel: return Answer::Cancel;
    case plat::ui::Answer::No: return Answer::No;
    default: return Answer::Yes;
    }
}

bool CNetFileDialogs::ConfirmReplace(const std::string& text)
{
    // Enter keeps the files: only a Yes chosen replaces them.
    return plat::ui::messageBox(QString::fromStdString(text), QStringLiteral("Confirm Save As"),
                                plat::ui::Buttons::YesNo, plat::ui::Icon::Warning, nullptr,
                                plat::ui::Answer::No) == plat::ui::Answer::Yes;
}
