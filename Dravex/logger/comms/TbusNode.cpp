/*
 * Opens the properties window that fits a bus module when its node in the logger picture is
 * opened. OnOpen picks the window by module type and passes it the module's address, the view it
 * was opened from and the folders and mesh store taken from the communications window.
 */
#include "TbusNode.h"

#include "DravexView.h"
#include "LaunchView.h"
#include "MainWindowHandle.h"
#include "ModuleDialogs.h"

#include <QString>

#include <cstdio>

CTbusNode::CTbusNode(int bitmapId, int commandId, const CRect& home, const TbusModuleRecord& module)
    : CDravexCtrl(0, 1, false, 0, bitmapId, commandId, home), m_Module(module)
{
}

ModuleWindowServices ModuleServicesOf(const CommsWindowServices& comms)
{
    ModuleWindowServices services;
    services.folders = comms.folders;
    services.meshStore = comms.meshStore;
    return services;
}

void CTbusNode::OnOpen(IObjectView* objectView)
{
    // The module's dialogs open over the communications view, with what the
    // program gave that window.
    auto* view = dynamic_cast<CDravexView*>(objectView);
    // The cast gives null when the view is not a CLaunchView; the module window then gets
    // default-constructed services.
    auto* comms = dynamic_cast<CLaunchView*>(objectView);
    const ModuleWindowServices services = comms ? ModuleServicesOf(comms->GetServices()) : ModuleWindowServices{};
    const int address = m_Module.Address();
    switch (m_Module.Type()) {
    case kTbusIsolatedInput: RunTsim7ModuleDialog(address, view, services); break;
    case kTbusDigitalIo: RunTsim2ModuleDialog(address, view, services); break;
    case kTbusWireless: RunTsim3Sheet(QStringLiteral("xyz"), address, view, 0, services); break;
    // A type without a window gives only a warning notice, such as "Unknown module type 99 at Tbus
    // address 5".
    default: {
        char text[100];
        std::snprintf(text, sizeof text, "Unknown module type %d at Tbus address %d", m_Module.Type(), address);
        PostNotice(text, kNoticeWarning);
        break;
    }
    }
}
