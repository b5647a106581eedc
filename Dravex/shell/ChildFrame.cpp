/*
 * Switches off closing as soon as the frame is constructed.
 */
#include "ChildFrame.h"

CChildFrame::CChildFrame(QWidget* parent) : plat::ui::MdiChildFrame(parent)
{
    setCloseable(false);
}
