#include "TbusNode.h"

#include "DravexView.h"
#include "MainWindowHandle.h"
#include "ModuleDialogs.h"

#include <QString>

#include <cstdio>

CTbusNode::CTbusNode(int bitmapId, int commandId, const CRect& home, const TbusModuleRecord& module)
    : CDravexCtrl(0, 1, false, 0, bitmapId, commandId, home), m_Module(module)
{
}

void CTbusNode::OnOpen(IObjectView* objectView)
{
    // The module's dialogs open over the communications view.
    auto* view = dynamic_cast<CDravexView*>(objectView);
    const int address = m_Module.Address();
    switch (m_Module.Type()) {
    case kTbusIsolatedInput: RunTsim7ModuleDialog(address, view); break;
    case kTbusDigitalIo: RunTsim2ModuleDialog(address, view); break;
    case kTbusWireless: RunTsim3Sheet(QStringLiteral("xyz"), address, view, 0); break;
    default: {
        char text[100];
        std::snprintf(text, sizeof text, "Unknown module type %d at Tbus address %d", m_Module.Type(), address);
        PostNotice(text, kNoticeWarning);
        break;
    }
    }
}
