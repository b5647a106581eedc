// Installs the program's icon kinds in the net's registry in every program
// that links the icon kinds' library, before its main runs: the net library
// names no kind, and a program that does not know the kinds reads no icon.

#include "IconKindRegistry.h"

namespace {

[[maybe_unused]] const bool g_Installed = [] {
    IconKindRegistry::SetKindRegistration(RegisterIconKinds);
    return true;
}();

}  // namespace
