// The net view's file commands: save, save as and open of the .nt2 file,
// the import of saved Modbus icons, and printing.

#include "NetView.h"

#include "DravexIcon.h"
#include "IconKindRegistry.h"
#include "ModbusIconFile.h"
#include "NetDoc.h"

#include "FileFunctions.h"
#include "FolderSettings.h"
#include "IconNumberAllocator.h"
#include "ShellMessages.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PrintDialog.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

void CNetView::OnSaveNet(bool saveAs)
{
    if (CNetDoc* doc = GetDocument())
        doc->OnSaveNet(saveAs);
}

void CNetView::OnOpenNet()
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    std::string path;
    // The selections refer to objects of the previous net, so both are dropped once another one is
    // open. If opening does not succeed, they stay as they were.
    if (doc->OpenNet(false, false, path)) {
        ClearSelection();
        ClearConnectorSelection();
        update();
    }
}

// Each chosen file stands on its own: one that cannot be read, or whose record makes no icon, is
// reported and the loop goes on with the next.
void CNetView::OnAddSavedModbusIcons()
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    CFolderSettings* folders = doc->GetServices().folders;
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::OpenMany;
    request.title = QStringLiteral("Open");
    const QString start = folders ? QString::fromStdString(folders->GetModbusPath("*.mbi")) : QString();
    // The settings return a path that ends in the file pattern; taking its path part leaves the
    // folder for the dialog.
    request.folder = QFileInfo(start).path();
    request.filter = QStringLiteral("Modbus Icon Files (*.mbi)");
    const QStringList chosen = plat::ui::fileDialog(request, this);

    for (const QString& file : chosen) {
        const std::string path = file.toStdString();
        std::vector<std::uint8_t> record;
        std::string error;
        if (!ReadModbusIconFile(path, record, error)) {
            plat::ui::messageBox(QString::fromStdString(error), QString(), plat::ui::Buttons::Ok,
                                 plat::ui::Icon::None, this);
            continue;
        }
        std::unique_ptr<CDravexIcon> icon = doc->GetIconKinds().ReadIcon(record);
        if (!icon) {
            plat::ui::messageBox(QString::fromStdString(path + " is damaged: its icon record could not be read."),
                                 QString(), plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
            continue;
        }
        icon->LoadPosition();
        // The number stored in the file may already belong to an icon of this net, for instance
        // when the same file is added twice, so a fresh one is assigned.
        icon->GetRecord().id = CIconNumberAllocator::NextIconNumber();
        icon->TakeFromSavedFile(path);
        icon->LayoutConnectors();
        // The document takes ownership here, so everything that needs the icon has to be done
        // before this line.
        doc->AddObject(std::move(icon));
        doc->setModified(true);
        // Set after each icon that was added, so the folder of the last good file is the one
        // remembered.
        if (folders)
            folders->SetModbusFolder(path);
    }
    update();
}

// Draws the whole net on one page, for both printing and the preview. Nothing is drawn without a
// document or when painting on the printer cannot begin.
void CNetView::PrintNet(QPrinter& printer)
{
    CNetDoc* doc = GetDocument();
    QPainter painter;
    if (!doc || !painter.begin(&printer))
        return;
    // The part of the canvas the net uses, at its size on the screen.
    CRect used{};
    // Keeps the empty starting rectangle out of the union; it would otherwise stretch every extent
    // to the origin. If it is still true after the loop, the net has no objects.
    bool first = true;
    for (const auto& object : doc->GetObjects()) {
        const CRect r = DrawnExtent(*object).Normalized();
        used = first ? r
                     : CRect{std::min(used.left, r.left), std::min(used.top, r.top), std::max(used.right, r.right),
                             std::max(used.bottom, r.bottom)};
        first = false;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Printer dots per screen dot: 600 dpi on a 96 dpi screen gives 6.25. The lower limit of 1
    // prevents a division by zero.
    double scale = static_cast<double>(printer.resolution()) / std::max(1, logicalDpiX());
    // The net is shrunk to fit but not enlarged. A net 1580 wide gets 20 for margins, so a page
    // 4800 dots wide allows 4800 / 1600 = 3, which wins over 6.25.
    if (!first && used.Width() > 0 && used.Height() > 0)
        scale = std::min({scale, page.width() / static_cast<double>(used.Width() + 20),
                          page.height() / static_cast<double>(used.Height() + 20)});
    painter.scale(scale, scale);
    // The shift is in net units because the scale is already set. A net whose left edge is at -50
    // moves by 60, which puts that edge at 10.
    if (!first)
        painter.translate(10 - std::min(used.left, 0), 10 - std::min(used.top, 0));
    doc->Draw(painter, this, true);
    painter.end();
}

void CNetView::OnFilePrint()
{
    // The program's one printer, with what its set-up chose.
    QPrinter& printer = plat::ui::applicationPrinter();
    CNetDoc* doc = GetDocument();
    // Without a printer the dialog offers a PDF file: named after the net,
    // beside its file or in the net folder.
    if (QPrinterInfo::availablePrinters().isEmpty() && doc) {
        CFolderSettings* folders = doc->GetServices().folders;
        const QFileInfo net(doc->pathName());
        QString base = net.completeBaseName();
        if (base.isEmpty())
            base = QStringLiteral("ProgramNet");
        // A bare name such as the one OnQueryConfig sets is not absolute, so the net folder from
        // the settings is used. A net saved as /nets/pump.nt2 is offered as /nets/pump.pdf.
        QString folder = net.isAbsolute() ? net.path() + QLatin1Char('/') : QString();
        if (folder.isEmpty() && folders)
            folder = QString::fromStdString(GetFolderOfPath(folders->GetNetPath("*.*")));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + base + QStringLiteral(".pdf"));
    }
    printer.setDocName(doc ? doc->title() : QString());
    // The whole net is printed whichever range is chosen; the selection
    // is offered all the same.
    if (plat::ui::printDialog(printer, this, QAbstractPrintDialog::PrintSelection))
        PrintNet(printer);
}

void CNetView::OnFilePrintPreview()
{
    // The preview calls back with the printer to draw on, so it shows the same page that PrintNet
    // prints.
    plat::ui::printPreview(plat::ui::applicationPrinter(), [this](QPrinter* p) { PrintNet(*p); }, this);
    // Back to the net workspace, on the net's own canvas.
    if (const NetServices* services = Services(); services && services->showWorkspace)
        services->showWorkspace(static_cast<int>(kWorkspaceNet));
    RestoreCanvas();
}

void CNetView::RestoreCanvas()
{
    // The canvas size is in hundredths of an inch: 1000 units at 96 dpi become 960 pixels.
    // Multiplying before dividing matters, as 96 / 100 alone would be 0 in whole numbers.
    SetScrollSizes(QSize(kCanvasSize * logicalDpiX() / 100, kCanvasSize * logicalDpiY() / 100));
}
