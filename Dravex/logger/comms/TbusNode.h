#pragma once
// A module on the logger's module bus, as a node of the logger picture. It
// stays where the picture puts it; a double click opens the module's
// properties.

#include "CommsWindowServices.h"
#include "DravexCtrl.h"
#include "ModuleDialogs.h"
#include "TbusModuleRecord.h"

// What the module windows get of the communications window's services.
ModuleWindowServices ModuleServicesOf(const CommsWindowServices& comms);

class CTbusNode : public CDravexCtrl {
public:
    static constexpr int kCommandId = 18;

    CTbusNode(int bitmapId, int commandId, const CRect& home, const TbusModuleRecord& module);

    void OnOpen(IObjectView* view) override;
    void RestorePosition(IObjectView*) override {}

    const TbusModuleRecord& GetModule() const { return m_Module; }

private:
    TbusModuleRecord m_Module;
};
