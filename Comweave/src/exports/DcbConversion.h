#pragma once
// The public 28-byte device control block and the serial layer's settings
// record, each to the other. Fields the serial layer does not keep (XON/XOFF
// limits and characters, error and end-of-file characters, abort on error)
// are dropped on the way in and read back as zero.

#include "Comweave.h"

#include "plat/serial/SerialDcb.h"

namespace comweave {

plat::SerialDcb ToSerialDcb(const CxDcb& dcb);
CxDcb ToCxDcb(const plat::SerialDcb& dcb);

}  // namespace comweave
