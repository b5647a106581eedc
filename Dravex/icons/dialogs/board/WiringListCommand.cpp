// The wiring list as the net view's command shows it: the file asked for,
// written whole or not at all, and opened in the desktop's viewer.

#include "WiringList.h"

#include "DialogHelpers.h"
#include "NetView.h"

#include "plat/AtomicFile.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

void CWiringList::SaveAndShow(QWidget* parent)
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Save As");
    request.filter = QStringLiteral("Wiring List (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    const QStringList chosen = plat::ui::fileDialog(request, parent);
    if (chosen.isEmpty())
        return;
    const QString path = chosen.front();
    const std::string text = GetText();
    if (!plat::writeFileAtomically(path.toStdString(), text.data(), text.size())) {
        plat::ui::messageBox(QStringLiteral("Unable to write to %1.").arg(path), QStringLiteral("Wiring List"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
        return;
    }
    OpenInDesktopViewer(path, QStringLiteral("Wiring List"), parent);
}

void ViewWiringList(CNetDoc& net, QWidget* parent)
{
    CWiringList list(net);
    list.CollectIcons();
    list.BuildModuleListings();
    list.AddFixedEntries();
    list.SaveAndShow(parent);
}

void RegisterWiringListCommand()
{
    CNetView::SetWiringListViewer(ViewWiringList);
}
