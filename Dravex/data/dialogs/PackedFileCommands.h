#pragma once
// The communications window's commands on packed session files (.xid):
// "Verify Data File Integrity", "Convert XID File" and "Plot Raw Data (XID)
// File". Each opens "Data Processing" over parent and, once it ends, deletes
// the work folder it unpacked into; a conversion first goes through the
// filtered download of that folder and keeps the folder when cancelled.

#include <functional>

class CControlLibrary;
class CFolderSettings;
class QWidget;

struct PackedFileServices {
    CFolderSettings* folders = nullptr;
    std::function<CControlLibrary*()> controlLibrary;
};

// mode: CDataProcessingDialog::kVerify, kConvert or kPlot.
void RunPackedFileCommand(int mode, const PackedFileServices& services, QWidget* parent);
