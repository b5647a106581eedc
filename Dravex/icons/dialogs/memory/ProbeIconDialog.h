#pragma once
// "Probe Point": the probe icon's property dialog, the memory icon's
// (RamIconDialog.h) under its own template and caption.

#include "RamIconDialog.h"

class CProbeIcon;

class CProbeIconDialog final : public CRamIconDialog {
public:
    enum { IDD = 152 };

    explicit CProbeIconDialog(CProbeIcon& icon, QWidget* parent = nullptr);
};

// The dialog a double click on a probe icon opens.
void RegisterProbeIconDialog(IconPropertyDialogs& dialogs);
