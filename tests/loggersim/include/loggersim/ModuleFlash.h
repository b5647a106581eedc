#pragma once
// What an input module on the logger's module bus makes of module firmware
// requests (TSM_TBFLASH: module, operation, data), kept per module address.
//
// Operation 4 starts a new image (an earlier one is dropped), 0 is
// acknowledged, 1 adds its block to the image in the order blocks come, 2
// ends the image (the module starts programming itself) and 3 asks how
// programming went: the answer is an error reply whose code is the status,
// 9 (busy) for busyPolls queries, then finalStatus. A block of odd length
// carries the frame's pad byte, which the module cannot tell from data: the
// image then ends with one zero more than was sent.
//
// Faults on command: the first request of an operation after skip more of
// it is answered with an error reply, or not at all; a module silent after
// block N answers nothing at all once it holds N blocks of an image.

#include "loggersim/WireBytes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace loggersim {

struct ModuleFlashFault {
    int skip = 0;  // requests of the operation answered normally first
    bool silent = false;
    std::uint16_t errorCode = 0;
    std::string errorText;
};

struct ModuleFlash {
    // What came, operation by operation.
    std::vector<std::uint8_t> operations;
    Bytes image;
    std::vector<std::size_t> blockSizes;  // as received, pad byte included
    // The image as it was when operation 2 came last; empty before.
    Bytes programmed;
    bool started = false;

    int busyPolls = 0;
    std::uint16_t finalStatus = 0;
    std::string finalText;
    int statusQueries = 0;

    // One fault per operation; used up when it fires.
    std::map<std::uint8_t, ModuleFlashFault> faults;
    // The sequence number of the request last left unanswered.
    std::optional<std::uint16_t> silenced;
    // Blocks taken before the module goes quiet for good; none: it never does.
    std::optional<std::size_t> silentAfterBlock;
};

}  // namespace loggersim
