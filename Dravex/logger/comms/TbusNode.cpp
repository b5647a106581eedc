#include "TbusNode.h"

#include "DialogHelpers.h"
#include "DravexView.h"

CTbusNode::CTbusNode(int bitmapId, int commandId, const CRect& home, const TbusModuleRecord& module)
    : CDravexCtrl(0, 1, false, 0, bitmapId, commandId, home), m_Module(module)
{
}

void CTbusNode::OnOpen(CDravexView* view)
{
    ShowNotBuiltYet(QStringLiteral("The module property dialog"), view);
}
