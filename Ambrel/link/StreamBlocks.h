#pragma once
// The stream blocks the comms thread hands on to the comms window in one
// WM_COMMS_VALUES, in the order the logger sent them: the window is woken
// for a batch of blocks, not for each.

#include "Comweave.h"

#include <memory>
#include <vector>

struct CStreamBlocks {
    std::vector<std::unique_ptr<CReplyMessage>> blocks;
};
